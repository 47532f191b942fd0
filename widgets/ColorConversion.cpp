/*
 * Moves bytes between the 0x00BBGGRR layout and QColor; for example, 0x0000FF becomes red 255,
 * green 0, blue 0.
 */
#include "widgets/ColorConversion.h"

QColor colorFromTColor(TColor color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor tColorFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}
