/*
 * Paints a fixed sample diagram into a pixmap of the header's size: four rounded boxes in a row,
 * each with a bold title and a plain second line, arrows between neighbouring boxes, a heading
 * above and a dashed frame around the row. drawArrow and drawNode only paint with the painter's
 * current state, and sampleSchemaPicture sets the pen, brush and font before each step, so the
 * drawing order decides what covers what.
 */
#include "monitor/recovery/SchemaPicture.h"

#include <QPainter>
#include <QPolygonF>

namespace
{

struct SchemaNode {
    QRectF box;
    const char *title;
    const char *kind;
};

void drawArrow(QPainter &painter, QPointF from, QPointF to)
{
    painter.drawLine(from, to);
    // The line runs from the tip back to the start, so turning copies of it 25 degrees either way
    // gives two points 10 px behind the tip; these form the head's triangle, filled in the pen
    // colour.
    QLineF line(to, from);
    QLineF left = line;
    left.setLength(10);
    left.setAngle(line.angle() + 25);
    QLineF right = line;
    right.setLength(10);
    right.setAngle(line.angle() - 25);
    painter.setBrush(painter.pen().color());
    painter.drawPolygon(QPolygonF({ to, left.p2(), right.p2() }));
}

void drawNode(QPainter &painter, const SchemaNode &node)
{
    // The fill is set here because drawArrow leaves the brush in the line colour.
    painter.setBrush(QColor::fromRgb(SchemaColours::NodeFill));
    painter.drawRoundedRect(node.box, 6, 6);
    QFont bold = painter.font();
    bold.setBold(true);
    painter.setFont(bold);
    // The title sits at the box's top and the kind at its bottom, each inset 4 px at the sides and
    // 8 px from its edge.
    painter.drawText(
        node.box.adjusted(4, 8, -4, 0), Qt::AlignHCenter | Qt::AlignTop, QLatin1String(node.title));
    QFont plain = bold;
    plain.setBold(false);
    painter.setFont(plain);
    painter.drawText(node.box.adjusted(4, 0, -4, -8), Qt::AlignHCenter | Qt::AlignBottom,
        QLatin1String(node.kind));
}

} // namespace

QPixmap sampleSchemaPicture()
{
    QPixmap picture(SchemaPictureWidth, SchemaPictureHeight);
    picture.fill(QColor::fromRgb(SchemaColours::Background));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(SchemaColours::Line), 2));
    const SchemaNode nodes[] = {
        { QRectF(20, 106, 110, 60), "Start", "phase 0" },
        { QRectF(175, 106, 120, 60), "Transform", "phase 1" },
        { QRectF(340, 106, 120, 60), "Connector", "phase 2" },
        { QRectF(505, 106, 105, 60), "End", "reply" },
    };
    // Three arrows for four nodes, each from one box's right edge to the next box's left edge at y
    // 136, for example from (130, 136) to (175, 136).
    for (std::size_t i = 0; i + 1 < std::size(nodes); ++i)
        drawArrow(painter, QPointF(nodes[i].box.right(), nodes[i].box.center().y()),
            QPointF(nodes[i + 1].box.left(), nodes[i + 1].box.center().y()));
    // Nodes are drawn after the arrows, so their fill covers the arrow ends at the box edges.
    for (const SchemaNode &node : nodes)
        drawNode(painter, node);
    // The heading gets its own bold font, since drawNode leaves the painter's font plain.
    painter.setFont(QFont(painter.font().family(), 10, QFont::Bold));
    painter.drawText(QRectF(0, 20, SchemaPictureWidth, 30), Qt::AlignHCenter,
        QStringLiteral("Sample transaction"));
    painter.setPen(QPen(QColor::fromRgb(SchemaColours::Line), 1, Qt::DashLine));
    // With no brush, the frame drawn last leaves the boxes visible; it spans y 80 to 192 around
    // boxes at 106 to 166.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(8, 80, SchemaPictureWidth - 16, 112));
    return picture;
}
