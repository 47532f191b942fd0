#pragma once

// One message of the engine protocol: an ordered map from key to value, 8-bit strings,
// walked in ascending byte order of the keys. Reading a missing key gives the empty text
// and inserts nothing. The wire form lives beside it (encodeMessage, WireStringReader), so
// the client and the stand-in engine frame messages with the same code.
//
// Wire form: for each entry in key order, key 00 value 00; then the end mark 04 00.
// A key or value is cut at its first 00 byte; there is no escaping, length or header.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class SocketMsg
{
public:
    // Looked up by any text, without making a string of it first.
    using Entries = std::map<std::string, std::string, std::less<>>;

    SocketMsg() = default;
    SocketMsg(std::initializer_list<Entries::value_type> entries)
        : m_entries(entries)
    {
    }

    // Sets or replaces the value under key.
    std::string &operator[](const std::string &key) { return m_entries[key]; }
    // Sets key to value; cheapest when keys come in ascending order, as they do on the wire.
    void set(std::string key, std::string value);

    // The value under key; the empty text when the key is missing.
    const std::string &value(std::string_view key) const;
    bool contains(std::string_view key) const { return m_entries.find(key) != m_entries.end(); }

    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    const Entries &entries() const { return m_entries; }
    Entries::const_iterator begin() const { return m_entries.begin(); }
    Entries::const_iterator end() const { return m_entries.end(); }

    bool operator==(const SocketMsg &other) const = default;

private:
    Entries m_entries;
};

// The two bytes that end every message.
inline constexpr std::string_view EndMark { "\x04\x00", 2 };

// Appends text's wire form: its bytes up to the first 00, then one 00.
void appendWireString(std::string &out, const std::string &text);

// The whole wire form of a message, end mark included.
std::string encodeMessage(const SocketMsg &message);
// The length of encodeMessage(message) at most: a text holding a 00 byte is cut there.
std::size_t encodedLengthAtMost(const SocketMsg &message);

// Stores strings read from the wire into message, in pairs (key, value) in the order read,
// so a repeated key keeps its last value. An empty list or an odd count stores nothing and
// returns false. afterEachPair, when given, runs after each pair is stored.
// The strings are moved from.
bool storePairs(std::vector<std::string> &&strings, SocketMsg &message,
    const std::function<void()> &afterEachPair = {});

// Splits incoming bytes into the 00-terminated strings of one message, up to the end mark.
// Bytes after the end mark are not consumed. The client (SocketObj) and the stand-in engine
// both read through it.
class WireStringReader
{
public:
    // Takes bytes until the end mark; returns how many of them were consumed.
    std::size_t feed(std::string_view bytes);
    // Ends the pending string as its 00 would (the client's rule for a read that brings no
    // byte); a pending 04 alone is then the end mark.
    void breakString();
    bool complete() const { return m_complete; }
    // The strings read so far, the end mark excluded.
    const std::vector<std::string> &strings() const { return m_strings; }
    // Moves the strings read so far out; the reader then holds none.
    std::vector<std::string> takeStrings() { return std::move(m_strings); }
    // Bytes of a string that has not met its 00 yet.
    const std::string &pending() const { return m_current; }
    std::size_t bytesConsumed() const { return m_consumed; }
    void reset();

private:
    void endString();

    std::vector<std::string> m_strings;
    std::string m_current;
    std::size_t m_consumed = 0;
    bool m_complete = false;
};
