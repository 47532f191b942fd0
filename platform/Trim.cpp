/*
 * Strips bytes up to 0x20 from both ends, comparing them unsigned so bytes above 127 stay.
 */
#include "platform/Trim.h"

std::string Trim(const std::string &text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ')
        --last;
    return text.substr(first, last - first);
}
