#include "platform/qt/DisplayCheck.h"

#include <cstdlib>
#include <cstring>

namespace
{

bool variableSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

} // namespace

bool displayNamed(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return variableSet("DISPLAY") || variableSet("WAYLAND_DISPLAY")
        || variableSet("QT_QPA_PLATFORM");
}

std::string noDisplayMessage(const std::string &programName)
{
    return programName
        + " is a window program and needs a display: start it in a desktop session (or over "
          "ssh -X).";
}
