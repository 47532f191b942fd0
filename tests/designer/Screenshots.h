#pragma once

// What the screenshot tests share: keeping a window's picture as a PNG file in
// ORVANEL_SCREENSHOT_DIR when that is set (so a person can look at what the tests saw), and
// finding, counting and comparing pixels in pictures.

#include "tests/support/qt/Screenshots.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

inline void keepScreenshot(const QPixmap &picture, const char *name)
{
    keepScreenshot(picture, "ORVANEL_SCREENSHOT_DIR", name);
}

// Where a widget lies in the picture of the window that holds it.
inline QRect areaOf(const QWidget *widget, const QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

inline int countPixels(
    const QImage &picture, const QRect &area, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(picture.pixel(x, y)) ? 1 : 0;
    return count;
}

// How many pixels of two pictures of one size differ.
inline int differingPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return count;
}
