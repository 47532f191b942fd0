/*
 * Paints the designer's icons with QPainter on transparent square pixmaps. drawn gives each
 * drawing a blank antialiased canvas. The draw functions fill a 32 x 32 tool picture in that
 * picture's own coordinates. toolPicture chooses the drawing by image index and keeps each result
 * as a QImage, and nodeIcon maps a node kind onto those images. pinPicture draws its 16 x 16
 * pictures again on each call.
 */
#include "designer/editor/CanvasPictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <functional>
#include <map>

namespace
{

// The pixmap starts fully transparent, so only the shapes the draw function paints show.
QPixmap drawn(int size, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return pixmap;
}

void drawPointer(QPainter &painter)
{
    // The polygon's points trace an arrow pointer in the 32 x 32 picture.
    QPolygon arrow(
        { { 9, 4 }, { 9, 26 }, { 14, 21 }, { 18, 29 }, { 21, 27 }, { 17, 20 }, { 24, 20 } });
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow);
}

void drawBox(QPainter &painter, QColor fill)
{
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(fill);
    // A rounded box filled with the given colour, with a darker strip over its top 5 pixels like a
    // title bar.
    painter.drawRoundedRect(QRectF(4, 7, 24, 18), 3, 3);
    painter.setBrush(fill.darker(130));
    // The strip's fill is the given colour darkened by 130 percent in QColor's terms.
    painter.drawRect(QRectF(4, 7, 24, 5));
}

void drawPlug(QPainter &painter)
{
    // A yellow body with one lead on the left and two on the right.
    painter.setPen(QPen(QColor(60, 60, 20), 1.5));
    painter.setBrush(QColor(236, 236, 120));
    painter.drawRoundedRect(QRectF(10, 10, 14, 12), 2, 2);
    painter.drawLine(QPointF(4, 16), QPointF(10, 16));
    painter.drawLine(QPointF(24, 13), QPointF(29, 13));
    painter.drawLine(QPointF(24, 19), QPointF(29, 19));
}

void drawGears(QPainter &painter)
{
    // Two orange circles of radius 7 and 6, each with a small white hole.
    painter.setPen(QPen(QColor(90, 50, 10), 1.5));
    painter.setBrush(QColor(255, 176, 86));
    painter.drawEllipse(QPointF(12, 14), 7, 7);
    painter.drawEllipse(QPointF(22, 21), 6, 6);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(12, 14), 2.5, 2.5);
    painter.drawEllipse(QPointF(22, 21), 2, 2);
}

void drawDiamond(QPainter &painter)
{
    painter.setPen(QPen(QColor(110, 60, 20), 1.5));
    painter.setBrush(QColor(255, 204, 153));
    // The diamond touches the middle of each edge of the 32 x 32 picture, and a "?" is centred
    // inside it.
    painter.drawPolygon(QPolygonF({ { 16, 3 }, { 29, 16 }, { 16, 29 }, { 3, 16 } }));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
}

void drawNote(QPainter &painter)
{
    painter.setPen(QPen(QColor(50, 90, 40), 1.5));
    painter.setBrush(QColor(160, 220, 140));
    // A page with one corner cut off, crossed by three lines at y 11, 16 and 21.
    painter.drawPolygon(QPolygonF({ { 6, 4 }, { 22, 4 }, { 27, 9 }, { 27, 28 }, { 6, 28 } }));
    for (int y : { 11, 16, 21 })
        painter.drawLine(QPointF(10, y), QPointF(23, y));
}

void drawLink(QPainter &painter)
{
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    painter.setBrush(QColor(175, 215, 255));
    // Two small boxes with a line joining them and a filled arrowhead where the line meets the
    // lower box.
    painter.drawRect(QRectF(3, 3, 9, 8));
    painter.drawRect(QRectF(20, 21, 9, 8));
    painter.drawLine(QPointF(12, 7), QPointF(24, 21));
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygonF({ { 24, 21 }, { 18, 19 }, { 22, 15 } }));
}

QPixmap drawnToolPicture(int imageIndex)
{
    return drawn(32, [imageIndex](QPainter &painter) {
        // Index 1 and any index outside 0 to 7 reach default, which paints nothing and leaves the
        // 32 x 32 picture transparent.
        switch (imageIndex) {
        case 0:
            return drawPointer(painter);
        case 2:
            return drawLink(painter);
        case 3:
            return drawBox(painter, QColor(175, 215, 255));
        case 4:
            return drawPlug(painter);
        case 5:
            return drawNote(painter);
        case 6:
            return drawDiamond(painter);
        case 7:
            return drawGears(painter);
        default:
            return;
        }
    });
}

} // namespace

QPixmap toolPicture(int imageIndex)
{
    // Each picture is drawn once: every panel of a kind carries the same icon, and a canvas
    // holds hundreds of panels. Kept as images, which need no running application.
    static std::map<int, QImage> pictures;
    auto found = pictures.find(imageIndex);
    if (found == pictures.end())
        found = pictures.emplace(imageIndex, drawnToolPicture(imageIndex).toImage()).first;
    // Each call turns the kept image into a new pixmap.
    return QPixmap::fromImage(found->second);
}

QPixmap nodeIcon(NodeKind kind)
{
    // The kinds use the palette's pictures for their tools: 3, 4, 7 and 6.
    switch (kind) {
    case NodeKind::BusinessObject:
        return toolPicture(3);
    case NodeKind::Connector:
        return toolPicture(4);
    case NodeKind::Transformer:
        return toolPicture(7);
    case NodeKind::Conditional:
        return toolPicture(6);
    case NodeKind::Text:
        break;
    }
    // Text, and any kind value the switch does not name, gives a null pixmap.
    return {};
}

QPixmap pinPicture(bool pinned, bool hot)
{
    return drawn(16, [pinned, hot](QPainter &painter) {
        // The head is red when hot and blue otherwise.
        QColor head = hot ? QColor(220, 30, 30) : QColor(40, 80, 220);
        painter.setPen(QPen(QColor(60, 60, 60), 1.2));
        // Pinned gives an upright needle under a centred head; unpinned gives a slanted needle
        // under a head moved right.
        if (pinned) {
            painter.drawLine(QPointF(8, 9), QPointF(8, 15));
            painter.setBrush(head);
            painter.drawEllipse(QPointF(8, 6), 4.5, 4.5);
        } else {
            painter.drawLine(QPointF(3, 13), QPointF(8, 8));
            painter.setBrush(head);
            painter.drawEllipse(QPointF(10, 6), 4, 4);
        }
    });
}
