#include "model/SocketMsg.h"

#include <cstring>

const std::string &SocketMsg::value(std::string_view key) const
{
    static const std::string empty;
    auto found = m_entries.find(key);
    return found == m_entries.end() ? empty : found->second;
}

void appendWireString(std::string &out, const std::string &text)
{
    // A string holding a 00 byte is cut there: the peer would read the 00 as its end.
    out.append(text.c_str(), std::strlen(text.c_str()));
    out.push_back('\0');
}

std::size_t encodedLengthAtMost(const SocketMsg &message)
{
    std::size_t total = EndMark.size();
    for (const auto &[key, value] : message)
        total += key.size() + value.size() + 2;
    return total;
}

std::string encodeMessage(const SocketMsg &message)
{
    std::string out;
    out.reserve(encodedLengthAtMost(message));
    for (const auto &[key, value] : message) {
        appendWireString(out, key);
        appendWireString(out, value);
    }
    out.append(EndMark);
    return out;
}

void SocketMsg::set(std::string key, std::string value)
{
    // Hinted at the end: a key past the last one goes there after a single comparison, rather
    // than a walk down the tree, where the keys share long beginnings ("sys...").
    m_entries.insert_or_assign(m_entries.end(), std::move(key), std::move(value));
}

bool storePairs(std::vector<std::string> &&strings, SocketMsg &message,
    const std::function<void()> &afterEachPair)
{
    if (strings.empty() || strings.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < strings.size(); i += 2) {
        message.set(std::move(strings[i]), std::move(strings[i + 1]));
        if (afterEachPair)
            afterEachPair();
    }
    return true;
}

std::size_t WireStringReader::feed(std::string_view bytes)
{
    std::size_t used = 0;
    while (used < bytes.size() && !m_complete) {
        const char *start = bytes.data() + used;
        const void *zero = std::memchr(start, '\0', bytes.size() - used);
        if (!zero) {
            m_current.append(start, bytes.size() - used);
            used = bytes.size();
            break;
        }
        std::size_t length = static_cast<const char *>(zero) - start;
        m_current.append(start, length);
        used += length + 1;
        endString();
    }
    m_consumed += used;
    return used;
}

void WireStringReader::breakString()
{
    if (!m_complete)
        endString();
}

void WireStringReader::endString()
{
    if (m_current == "\x04") {
        m_complete = true;
    } else {
        if (m_strings.empty())
            m_strings.reserve(8); // a request's usual keys and values, grown once
        m_strings.push_back(std::move(m_current));
    }
    m_current.clear();
}

void WireStringReader::reset()
{
    *this = WireStringReader();
}
