#pragma once

// A colour as red, green and blue components from 0 to 255: the fill of a node's panel or the
// pen of a connection's line.

#include <cstdint>

struct RgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const RgbColor &) const = default;
};

namespace NodeColors
{
inline constexpr RgbColor Red { 255, 0, 0 };
inline constexpr RgbColor Silver { 192, 192, 192 };
} // namespace NodeColors
