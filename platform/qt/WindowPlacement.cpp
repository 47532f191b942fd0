/*
 * Writes and reads the text form of a placement rectangle, with strict parsing so that a damaged
 * settings value gives nothing rather than a wrong window position.
 */
#include "platform/qt/WindowPlacement.h"

#include <array>
#include <charconv>
#include <cstdio>

std::string formatPlacementRect(const PlacementRect &rect)
{
    // 64 bytes hold four ints of at most 11 characters each plus three commas and the terminator.
    char buffer[64];
    std::snprintf(
        buffer, sizeof buffer, "%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    return buffer;
}

std::optional<PlacementRect> parsePlacementRect(const std::string &text)
{
    std::array<int, 4> numbers {};
    const char *position = text.data();
    const char *end = text.data() + text.size();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) {
            if (position == end || *position != ',')
                return {};
            ++position;
        }
        // from_chars takes an optional minus sign but no plus or spaces, and fails when the value
        // does not fit an int: "0,0,800,600" parses, while "0, 0,800,600" does not.
        auto [next, error] = std::from_chars(position, end, numbers[i]);
        if (error != std::errc())
            return {};
        position = next;
    }
    // Anything after the fourth number rejects the whole text, as in "1,2,3,4,".
    if (position != end)
        return {};
    PlacementRect rect { numbers[0], numbers[1], numbers[2], numbers[3] };
    // Edges are exclusive, so "10,10,10,50" has zero width and is rejected.
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return {};
    return rect;
}
