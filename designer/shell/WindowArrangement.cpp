/*
 * Computes default placements from plain rectangles, without windows: the bar at the available
 * area's corner and the editor's client rectangle below the bar.
 */
#include "designer/shell/WindowArrangement.h"

#include <algorithm>

namespace
{

// Below this the editor would be a strip: it goes over the bar instead.
constexpr int SmallestEditorHeight = 200;

} // namespace

QPoint mainBarPosition(const QRect &available)
{
    return available.topLeft();
}

QRect editorGeometry(
    const QRect &barFrame, const QRect &available, const QSize &preferred, const QMargins &frame)
{
    QRect inside = available.marginsRemoved(frame);
    int width = std::min(preferred.width(), inside.width());
    int left
        = std::clamp(barFrame.left() + frame.left(), inside.left(), inside.right() + 1 - width);
    // Example: with the bar frame's bottom at 79 and a frame top of 30, top is 110. On an
    // available area from 0 to 799 with no other margins, 690 rows remain, which is at least 200,
    // so top stays 110 and height is min(preferred, 690).
    int top = barFrame.bottom() + 1 + frame.top();
    if (inside.bottom() + 1 - top < std::min(SmallestEditorHeight, preferred.height())
        || top < inside.top())
        top = inside.top();
    int height = std::min(preferred.height(), inside.bottom() + 1 - top);
    return { left, top, width, height };
}
