#pragma once

// One settings file in the INI layout, bytes kept as they are (no text conversion). Values
// are read with SimpleIni; values with blanks at either end are written in double quotes and
// read back without them, so "    " survives a round trip.
// Saving changes only the lines of the keys set here and keeps every other byte of the file:
// comments, lines it cannot parse, other programs' sections and the line endings.
// A file that does not exist reads as empty. A file that exists but cannot be read as text
// (binary bytes, a folder, a device) is never written over: save() then raises FileError.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IniFile
{
public:
    explicit IniFile(std::string path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    const std::string &path() const { return m_path; }
    // False when the file exists but cannot be read as text; save() then raises FileError.
    bool readable() const { return !m_unreadable; }

    // Empty optional when the section or key is missing; an empty value is "".
    std::optional<std::string> value(const std::string &section, const std::string &key) const;
    // A line holds one value: line breaks and other control characters in value become
    // blanks (tabs stay).
    void setValue(const std::string &section, const std::string &key, const std::string &value);

    // Writes the keys set since the file was read, creating its folder when needed: a key
    // that exists is changed on its line, a new key goes at the end of its section and a new
    // section at the end of the file. Raises FileError on failure; the previous file stays
    // intact then (it is replaced only by a complete new one, with the same mode).
    void save() const;

private:
    struct Store;
    struct Change {
        std::string section;
        std::string key;
        std::string value;
    };

    std::string editedText() const;

    std::string m_path;
    std::unique_ptr<Store> m_store;
    std::string m_text; // the file as read
    std::vector<Change> m_changes;
    bool m_unreadable = false;
};
