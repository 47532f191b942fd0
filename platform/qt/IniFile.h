#pragma once

// One settings file in the INI layout, read and written with SimpleIni, bytes kept as they
// are (no text conversion). Values with blanks at either end are written in double quotes
// and read back without them, so "    " survives a round trip.
// A file that does not exist reads as empty. A file that exists but cannot be read is never
// written over: save() then raises FileError, so the sections of other windows are not lost.

#include <memory>
#include <optional>
#include <string>

class IniFile
{
public:
    explicit IniFile(std::string path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const std::string &path() const { return m_path; }

    // Empty optional when the section or key is missing; an empty value is "".
    std::optional<std::string> value(const std::string &section, const std::string &key) const;
    void setValue(const std::string &section, const std::string &key, const std::string &value);

    // Writes the whole file, creating its folder when needed. Raises FileError on failure;
    // the previous file stays intact then (it is replaced only by a complete new one).
    void save() const;

private:
    struct Store;
    std::string m_path;
    std::unique_ptr<Store> m_store;
    bool m_unreadable = false;
};
