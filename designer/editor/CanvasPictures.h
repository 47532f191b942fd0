#pragma once

// The designer's own pictures for the canvas: the palette's tool icons, the node kinds' icons
// and the text note's pin. They are drawn here, once, with QPainter.

#include "designer/editor/NodeKind.h"

#include <QPixmap>

// The palette's images, 32 x 32, by image index: 0 select, 2 connection, 3 business object,
// 4 connector, 5 text, 6 conditional, 7 transformer (1 is an unused blank).
QPixmap toolPicture(int imageIndex);

// The icon a node panel shows; a null pixmap for text notes, which have none.
QPixmap nodeIcon(NodeKind kind);

// The pin button's 16 x 16 pictures: open or closed, blue normally, red under the mouse.
QPixmap pinPicture(bool pinned, bool hot);
