#pragma once

// The designer passes colours as TColor values: 0x00BBGGRR, blue in the high byte, as the
// class library has always stored them. These turn them into QColor and back.

#include <QColor>

using TColor = int;

inline constexpr TColor clWhite = 0xFFFFFF;

QColor colorFromTColor(TColor color);
TColor tColorFromColor(const QColor &color);
