#pragma once

// The class library's string list: lines of 8-bit text in order, each with an optional attached
// object. The list never owns the attached objects; whoever attached them keeps them alive for
// as long as the list is read. Indexes are checked: an index out of range raises
// LibraryError("List index out of bounds (n)").

#include <cstddef>
#include <string>
#include <vector>

class TObject;

class TStringList
{
public:
    struct Line {
        std::string text;
        TObject *object = nullptr; // not owned
        bool operator==(const Line &) const = default;
    };

    // Appends a line and returns its index.
    std::size_t add(std::string text, TObject *object = nullptr);
    std::size_t addObject(std::string text, TObject *object)
    {
        return add(std::move(text), object);
    }
    void insert(std::size_t index, std::string text, TObject *object = nullptr);
    void remove(std::size_t index);
    void clear() { m_lines.clear(); }
    // Appends every line of other, attached objects included.
    void addStrings(const TStringList &other);

    std::size_t count() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    const std::string &string(std::size_t index) const;
    void setString(std::size_t index, std::string text);
    TObject *object(std::size_t index) const;
    void setObject(std::size_t index, TObject *object);
    const Line &line(std::size_t index) const;
    const std::vector<Line> &lines() const { return m_lines; }
    // The index of the first line equal to text (byte by byte), or -1.
    long indexOf(const std::string &text) const;

    // Every line followed by CR LF.
    std::string text() const;
    // Replaces the lines by those of text, split at CR LF, LF or CR; no objects attached.
    void setText(const std::string &text);

    std::vector<Line>::const_iterator begin() const { return m_lines.begin(); }
    std::vector<Line>::const_iterator end() const { return m_lines.end(); }

    bool operator==(const TStringList &) const = default;

private:
    void checkIndex(std::size_t index, std::size_t limit) const;

    std::vector<Line> m_lines;
};
