/*
 * Implements the string list over a vector of text and object pairs. Every indexed access passes
 * through checkIndex, which raises for an index at or beyond its limit. text and setText convert
 * between the lines and one string with line breaks.
 */
#include "TStringList.h"

#include "platform/LibraryError.h"

std::size_t TStringList::add(std::string text, TObject *object)
{
    m_lines.push_back({ std::move(text), object });
    return m_lines.size() - 1;
}

void TStringList::insert(std::size_t index, std::string text, TObject *object)
{
    // Insertion allows an index equal to the count, which appends: with 3 lines, index 3 is
    // accepted and 4 raises.
    checkIndex(index, m_lines.size() + 1);
    m_lines.insert(
        m_lines.begin() + static_cast<std::ptrdiff_t>(index), { std::move(text), object });
}

void TStringList::remove(std::size_t index)
{
    checkIndex(index, m_lines.size());
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(index));
}

void TStringList::addStrings(const TStringList &other)
{
    // Object pointers are copied as they are, so both lists then point at the same objects.
    m_lines.insert(m_lines.end(), other.m_lines.begin(), other.m_lines.end());
}

const std::string &TStringList::string(std::size_t index) const
{
    return line(index).text;
}

void TStringList::setString(std::size_t index, std::string text)
{
    checkIndex(index, m_lines.size());
    m_lines[index].text = std::move(text);
}

TObject *TStringList::object(std::size_t index) const
{
    return line(index).object;
}

void TStringList::setObject(std::size_t index, TObject *object)
{
    checkIndex(index, m_lines.size());
    m_lines[index].object = object;
}

const TStringList::Line &TStringList::line(std::size_t index) const
{
    checkIndex(index, m_lines.size());
    return m_lines[index];
}

long TStringList::indexOf(const std::string &text) const
{
    // A linear scan from the start; an empty list or no match gives -1.
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].text == text)
            return static_cast<long>(i);
    }
    return -1;
}

std::string TStringList::text() const
{
    std::string result;
    for (const Line &line : m_lines) {
        result += line.text;
        // The last line gets CR LF too, so an empty list gives an empty string.
        result += "\r\n";
    }
    return result;
}

void TStringList::setText(const std::string &text)
{
    m_lines.clear();
    std::size_t start = 0;
    // A break at the very end adds no empty line: "a\r\nb\r\n" gives "a" and "b", and empty text
    // gives no lines.
    while (start < text.size()) {
        std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == std::string::npos) {
            m_lines.push_back({ text.substr(start), nullptr });
            break;
        }
        m_lines.push_back({ text.substr(start, stop - start), nullptr });
        start = stop + 1;
        // CR followed by LF counts as one break, but LF then CR counts as two: "a\n\rb" gives "a",
        // "", "b".
        if (text[stop] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

void TStringList::checkIndex(std::size_t index, std::size_t limit) const
{
    // The message names the index that failed, not the limit.
    if (index >= limit)
        throw LibraryError("List index out of bounds (" + std::to_string(index) + ")");
}
