#include "platform/qt/IniFile.h"

#include "platform/LibraryError.h"
#include "platform/qt/FileNameBytes.h"
#include "platform/qt/Latin1Text.h"

// Bytes are kept as they are: no UTF-8 conversion or check.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION // the template bodies, instantiated here for char only
#include <SimpleIni.h>

#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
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

// A byte no text file holds: a file with one is binary, whatever it is, and not settings.
// Tab, the line breaks, vertical tab, form feed and escape occur in text.
bool isBinaryByte(char byte)
{
    auto code = static_cast<unsigned char>(byte);
    return code < 0x20 && code != '\t' && code != '\n' && code != '\v' && code != '\f'
        && code != '\r' && code != 0x1b;
}

bool isText(const std::string &text)
{
    return std::none_of(text.begin(), text.end(), isBinaryByte);
}

// The editor below reads lines by SimpleIni's rules, so that the line it changes is the one
// the reader takes the value from: blanks are space, tab and the line breaks; names compare
// without regard to ASCII case; after leading blanks a line opening with ';' or '#' is a
// comment and one opening with '[' a section header when ']' closes it on that line;
// "key=value" with a key that is not empty is an entry; any other line is skipped.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view left, std::string_view right)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return left.size() == right.size()
        && std::equal(left.begin(), left.end(), right.begin(),
            [&](char a, char b) { return lower(a) == lower(b); });
}

struct Line {
    std::string content;
    std::string ending; // "\r\n", "\n", "\r", or empty on a last line without one
};

// Breaks at CR LF, LF or a lone CR, as SimpleIni does.
std::vector<Line> splitLines(const std::string &text)
{
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back({ text.substr(start), {} });
            break;
        }
        std::size_t length = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
        lines.push_back({ text.substr(start, end - start), text.substr(end, length) });
        start = end + length;
    }
    return lines;
}

struct ParsedLine {
    enum class Kind { Skipped, Header, Entry } kind = Kind::Skipped;
    std::string_view name; // the section's or the key's
    std::size_t valueStart = 0; // an entry's value runs from here to the end of the line
};

// A UTF-8 byte order mark at the start of the file is no part of the first line's text.
ParsedLine parseLine(std::string_view content, bool firstLine)
{
    std::size_t start = firstLine && content.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (start < content.size() && isBlank(content[start]))
        ++start;
    if (start == content.size() || content[start] == ';' || content[start] == '#')
        return {};
    if (content[start] == '[') {
        std::size_t close = content.find(']', start);
        if (close == std::string_view::npos)
            return {};
        return { ParsedLine::Kind::Header, trimmed(content.substr(start + 1, close - start - 1)) };
    }
    std::size_t equals = content.find('=', start);
    std::string_view key
        = trimmed(content.substr(start, equals == std::string_view::npos ? 0 : equals - start));
    if (key.empty())
        return {};
    std::size_t valueStart = equals + 1;
    while (valueStart < content.size() && isBlank(content[valueStart]))
        ++valueStart;
    return { ParsedLine::Kind::Entry, key, valueStart };
}

// The reader drops blanks at either end of a value and one pair of double quotes around it:
// such a value keeps them inside quotes.
std::string encodedValue(const std::string &value)
{
    bool quoted = !value.empty()
        && (isBlank(value.front()) || isBlank(value.back())
            || (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
    return quoted ? '"' + value + '"' : value;
}

std::string oneLine(std::string value)
{
    for (char &c : value)
        if (c == '\r' || c == '\n' || isBinaryByte(c))
            c = ' ';
    return value;
}

struct SectionSearch {
    std::optional<std::size_t> keyLine; // the key's last entry: the one the reader takes
    std::size_t valueStart = 0;
    std::optional<std::size_t> lastLine; // the section's last header or entry
};

SectionSearch findKey(
    const std::vector<Line> &lines, const std::string &section, const std::string &key)
{
    SectionSearch found;
    std::string_view current; // keys before any header belong to the unnamed section
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ParsedLine parsed = parseLine(lines[i].content, i == 0);
        if (parsed.kind == ParsedLine::Kind::Header)
            current = parsed.name;
        if (parsed.kind == ParsedLine::Kind::Skipped || !sameName(current, section))
            continue;
        found.lastLine = i;
        if (parsed.kind == ParsedLine::Kind::Entry && sameName(parsed.name, key)) {
            found.keyLine = i;
            found.valueStart = parsed.valueStart;
        }
    }
    return found;
}

void writeValue(std::vector<Line> &lines, const std::string &section, const std::string &key,
    const std::string &value, const std::string &ending)
{
    SectionSearch found = findKey(lines, section, key);
    if (found.keyLine) {
        lines[*found.keyLine].content.replace(found.valueStart, std::string::npos, value);
        return;
    }
    std::size_t at = found.lastLine ? *found.lastLine + 1 : lines.size();
    if (at > 0 && lines[at - 1].ending.empty())
        lines[at - 1].ending = ending;
    std::vector<Line> added;
    if (!found.lastLine) {
        if (!lines.empty() && !trimmed(lines.back().content).empty())
            added.push_back({ {}, ending });
        added.push_back({ '[' + section + ']', ending });
    }
    added.push_back({ key + '=' + value, ending });
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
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
    std::error_code error;
    if (!std::filesystem::exists(m_path, error) && !error)
        return;
    std::optional<std::string> text = readWholeFile(m_path);
    m_unreadable = !text || !isText(*text);
    if (m_unreadable)
        return;
    m_text = std::move(*text);
    m_unreadable = m_store->ini.LoadData(m_text.data(), m_text.size()) < 0;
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
    std::string line = oneLine(value);
    m_store->ini.SetValue(section.c_str(), key.c_str(), line.c_str());
    m_changes.push_back({ section, key, std::move(line) });
}

// New lines end like the file's first line, so a file kept with CR LF stays that way.
std::string IniFile::editedText() const
{
    std::vector<Line> lines = splitLines(m_text);
    auto withEnding = std::find_if(
        lines.begin(), lines.end(), [](const Line &line) { return !line.ending.empty(); });
    std::string ending = withEnding == lines.end() ? "\n" : withEnding->ending;
    for (const Change &change : m_changes)
        writeValue(lines, change.section, change.key, encodedValue(change.value), ending);
    std::string text;
    for (const Line &line : lines)
        text += line.content + line.ending;
    return text;
}

void IniFile::save() const
{
    if (m_unreadable)
        throw FileError("Cannot read the settings file ", m_path, "; it was left unchanged.");
    std::string text = editedText();
    std::filesystem::path target(m_path);
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    // QSaveFile writes a temporary file beside the target and renames it over the target,
    // with the target's mode; the flush is checked because commit() would replace the target
    // even when only the final flush failed.
    QSaveFile file(fileNameFromBytes(m_path));
    bool written = file.open(QIODevice::WriteOnly)
        && file.write(text.data(), static_cast<qint64>(text.size()))
            == static_cast<qint64>(text.size())
        && file.flush();
    if (!written || !file.commit())
        throw FileError(
            "Cannot write the settings file ", m_path, ": " + toStdString(file.errorString()));
}
