#pragma once

// Where the designer puts its windows when the settings file has no placement for them:
// the main bar at the top of the screen, the transaction editor just below it. Plain
// geometry, so it is tested without windows. Geometries are in screen pixels; a "frame" is
// the window manager's decoration around a window's client area.

#include <QMargins>
#include <QRect>
#include <QSize>

// The top left corner of the main bar's frame.
QPoint mainBarPosition(const QRect &available);

// The editor's client area: below the bar's frame, left-aligned with it as far as the
// screen allows, no larger than preferred and inside the available area (its frame
// included). When there is too little room below the bar, the editor starts at the top of
// the available area instead.
QRect editorGeometry(
    const QRect &barFrame, const QRect &available, const QSize &preferred, const QMargins &frame);
