/*
 * Works out the settings file path again at each call from the environment. The override variable
 * wins when it is set and not empty, then an absolute XDG_CONFIG_HOME, then the .config folder
 * under HOME.
 */
#include "platform/qt/SettingsLocation.h"

#include <cstdlib>

namespace
{

std::string environment(const std::string &name)
{
    const char *value = std::getenv(name.c_str());
    // An unset variable reads as empty, so an unset override and an empty one are treated alike.
    return value ? std::string(value) : std::string();
}

} // namespace

std::string SettingsLocation::path() const
{
    std::string overridden = environment(overrideVariable);
    if (!overridden.empty())
        return overridden;
    std::string fileName = programName + ".INI";
    // A relative XDG_CONFIG_HOME is invalid and must be ignored.
    std::string configHome = environment("XDG_CONFIG_HOME");
    if (!configHome.empty() && configHome.front() == '/')
        return configHome + "/" + fileName;
    return environment("HOME") + "/.config/" + fileName;
}
