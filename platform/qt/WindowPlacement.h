#pragma once

// A window's placement as the settings file keeps it, under the keys "Flags", "ShowCmd",
// "PixelsPerInch", "MinMaxPos" and "NormPos". The two positions are written "%d,%d,%d,%d"
// (left, top, right, bottom, the right and bottom edges exclusive). Minimised and maximised
// positions mean nothing here: MinMaxPos is always written "-1,-1,-1,-1" and never read.
// Plain values and text functions only, so the layout is tested without a window.

#include <optional>
#include <string>

struct PlacementRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const PlacementRect &) const = default;
};

enum class PlacementShow { Normal = 1, Minimized = 2, Maximized = 3 };

struct WindowPlacement {
    int flags = 0;
    PlacementShow showCmd = PlacementShow::Normal;
    int pixelsPerInch = 96;
    PlacementRect normalPosition;

    bool operator==(const WindowPlacement &) const = default;
};

std::string formatPlacementRect(const PlacementRect &rect);
// Four whole numbers separated by commas, with a positive width and height; else nothing.
std::optional<PlacementRect> parsePlacementRect(const std::string &text);
