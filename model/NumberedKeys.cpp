/*
 * Builds and probes the indexed keys of message lists: each helper forms stem plus decimal index
 * with numberedKey and then asks or sets the message, so counting and reading stop at the first
 * index the message lacks.
 */
#include "model/NumberedKeys.h"

#include "model/SocketMsg.h"

std::string numberedKey(std::string_view stem, std::size_t index)
{
    std::string key(stem);
    key += std::to_string(index);
    return key;
}

std::size_t numberedCount(const SocketMsg &message, std::string_view stem)
{
    std::size_t count = 0;
    // Probes index 0, 1, 2 and so on, one key at a time; with keys stem0, stem1 and stem3 present,
    // the count is 2.
    while (message.contains(numberedKey(stem, count)))
        ++count;
    return count;
}

std::vector<std::string> readNumbered(const SocketMsg &message, std::string_view stem)
{
    std::vector<std::string> values;
    // The next key comes from values.size(), so the index always equals the number of values taken
    // so far.
    for (std::string key = numberedKey(stem, 0); message.contains(key);
         key = numberedKey(stem, values.size()))
        values.push_back(message.value(key));
    return values;
}

void writeNumbered(
    SocketMsg &message, std::string_view stem, const std::vector<std::string> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        message.set(numberedKey(stem, i), values[i]);
}

const std::string &NumberedRow::value(std::string_view stem) const
{
    return m_message.value(numberedKey(stem, m_index));
}

bool NumberedRow::contains(std::string_view stem) const
{
    return m_message.contains(numberedKey(stem, m_index));
}

NumberedRowWriter &NumberedRowWriter::set(std::string_view stem, std::string value)
{
    m_message.set(numberedKey(stem, m_index), std::move(value));
    return *this;
}
