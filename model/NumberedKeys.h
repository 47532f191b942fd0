#pragma once

// Lists carried in a message: each item under a stem plus its decimal index ("sysModelName0",
// "sysModelName1", ...). A list runs from index 0 up to the first missing index; an entry past
// a gap is not part of it. One row of a list is the set of stems sharing an index.
// These functions only read and write keys; what a row means is the caller's.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

class SocketMsg;

// stem followed by index in decimal: ("sysModelName", 3) -> "sysModelName3".
std::string numberedKey(std::string_view stem, std::size_t index);

// How many items the list under stem holds: stem0, stem1, ... up to the first missing key.
std::size_t numberedCount(const SocketMsg &message, std::string_view stem);

// The values of stem0, stem1, ... up to the first missing key.
std::vector<std::string> readNumbered(const SocketMsg &message, std::string_view stem);

// Sets stem<i> to values[i] for each i; keys past the end of values are left as they are.
void writeNumbered(
    SocketMsg &message, std::string_view stem, const std::vector<std::string> &values);

// One row of a list, read: the value of stem + index for any stem.
class NumberedRow
{
public:
    NumberedRow(const SocketMsg &message, std::size_t index)
        : m_message(message)
        , m_index(index)
    {
    }

    std::size_t index() const { return m_index; }
    // The value under stem + index; the empty text when that key is missing.
    const std::string &value(std::string_view stem) const;
    bool contains(std::string_view stem) const;

private:
    const SocketMsg &m_message;
    std::size_t m_index;
};

// One row of a list, written: sets stem + index for any stem.
class NumberedRowWriter
{
public:
    NumberedRowWriter(SocketMsg &message, std::size_t index)
        : m_message(message)
        , m_index(index)
    {
    }

    NumberedRowWriter &set(std::string_view stem, std::string value);

private:
    SocketMsg &m_message;
    std::size_t m_index;
};

// Reads rows 0, 1, ... for as long as leader + index is present, turning each row into a
// value with read(const NumberedRow &). The leader is the stem every row carries.
template <typename Read>
auto readNumberedRows(const SocketMsg &message, std::string_view leader, Read read)
    -> std::vector<std::invoke_result_t<Read &, const NumberedRow &>>
{
    std::vector<std::invoke_result_t<Read &, const NumberedRow &>> rows;
    std::size_t count = numberedCount(message, leader);
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back(read(NumberedRow(message, i)));
    return rows;
}

// Writes one row per item of items, at indexes 0, 1, ..., with write(NumberedRowWriter &, item).
template <typename Items, typename Write>
void writeNumberedRows(SocketMsg &message, const Items &items, Write write)
{
    std::size_t index = 0;
    for (const auto &item : items) {
        NumberedRowWriter row(message, index++);
        write(row, item);
    }
}
