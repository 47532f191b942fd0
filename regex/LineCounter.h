#pragma once

// Line numbers of matches found in order through one text. The counter only moves forward, so
// a whole grep costs one pass over the text instead of one rescan from the start per match.
// The text must outlive the counter.

#include <cstddef>
#include <cstring>

class LineCounter
{
public:
    LineCounter(const char *text, std::size_t length)
        : m_text(text)
        , m_length(length)
    {
    }

    // Counts the newlines before offset. An offset behind the last one restarts from the top.
    void advanceTo(std::size_t offset)
    {
        if (offset < m_scanned) {
            m_scanned = 0;
            m_lineIndex = 1;
            m_startOfLine = 0;
        }
        if (offset > m_length)
            offset = m_length;
        const char *end = m_text + offset;
        const char *at = m_text + m_scanned;
        while (at < end) {
            const void *found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            if (!found)
                break;
            at = static_cast<const char *>(found) + 1;
            ++m_lineIndex;
            m_startOfLine = static_cast<std::size_t>(at - m_text);
        }
        m_scanned = offset;
    }

    // 1-based number of the line holding the last offset given.
    unsigned lineIndex() const { return m_lineIndex; }
    // 0-based offset of the first character of that line.
    std::size_t startOfLine() const { return m_startOfLine; }

private:
    const char *m_text = nullptr;
    std::size_t m_length = 0;
    std::size_t m_scanned = 0;
    unsigned m_lineIndex = 1;
    std::size_t m_startOfLine = 0;
};
