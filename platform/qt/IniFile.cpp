#include "platform/qt/IniFile.h"

#include "platform/LibraryError.h"

// Bytes are kept as they are: no UTF-8 conversion or check.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION // the template bodies, instantiated here for char only
#include <SimpleIni.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace
{

// The file is read here rather than by SimpleIni, which trusts the size a seek reports and
// cannot tell a folder or a device from a file.
std::optional<std::string> readWholeFile(const std::string &path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    if (in.bad())
        return {};
    return text;
}

} // namespace

struct IniFile::Store {
    CSimpleIniA ini { false, false, false };
};

IniFile::IniFile(std::string path)
    : m_path(std::move(path))
    , m_store(std::make_unique<Store>())
{
    m_store->ini.SetQuotes(true);
    m_store->ini.SetSpaces(false);
    std::error_code error;
    if (!std::filesystem::exists(m_path, error) && !error)
        return;
    std::optional<std::string> text = readWholeFile(m_path);
    m_unreadable = !text || m_store->ini.LoadData(text->data(), text->size()) < 0;
}

IniFile::~IniFile() = default;

std::optional<std::string> IniFile::value(const std::string &section, const std::string &key) const
{
    const char *found = m_store->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!found)
        return {};
    return std::string(found);
}

void IniFile::setValue(const std::string &section, const std::string &key, const std::string &value)
{
    m_store->ini.SetValue(section.c_str(), key.c_str(), value.c_str());
}

void IniFile::save() const
{
    if (m_unreadable)
        throw FileError("Cannot read the settings file ", m_path, "; it was left unchanged.");
    std::filesystem::path target(m_path);
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    std::string temporary = m_path + ".new";
    if (m_store->ini.SaveFile(temporary.c_str(), false) < 0) {
        std::remove(temporary.c_str());
        throw FileError("Cannot write the settings file ", m_path, ".");
    }
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::remove(temporary.c_str());
        throw FileError("Cannot write the settings file ", m_path, ": " + error.message());
    }
}
