#pragma once

// The model's colours (a node's fill, a connection's pen) as the canvas paints them.

#include "model/RgbColor.h"

#include <QColor>

inline QColor toQColor(RgbColor color)
{
    return QColor(color.red, color.green, color.blue);
}
