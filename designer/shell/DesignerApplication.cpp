#include "designer/shell/DesignerApplication.h"

#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>

#include <array>
#include <memory>

namespace
{

// The hint colour 0xA6FFFF is stored blue, green, red.
const QColor HintColour(255, 255, 166);
const QColor HintBorderColour(128, 128, 128);
constexpr int HintCornerRadius = 4;

// An eighth of a circle, in degrees as QPainter::drawArc counts them.
struct BorderArc {
    QRectF box;
    int start;
    int span;
};

// A side of the border: its straight part, one pixel thick, and the arcs that round it off
// at its two corners.
struct BorderSide {
    QRect line;
    BorderArc first;
    BorderArc second;
};

// The sides in the order they are laid: bottom, right, left, top. Each corner is the two
// arcs its sides end in, drawn with square caps, so they overlap on its diagonal.
std::array<BorderSide, 4> borderSides(const QRect &r)
{
    constexpr int radius = HintCornerRadius;
    const qreal diameter = 2 * radius - 1; // of the pen's centre line, half a pixel inside
    const qreal left = r.left() + 0.5;
    const qreal top = r.top() + 0.5;
    const qreal right = r.right() + 1.5 - 2 * radius;
    const qreal bottom = r.bottom() + 1.5 - 2 * radius;
    const QRectF topLeft(left, top, diameter, diameter);
    const QRectF topRight(right, top, diameter, diameter);
    const QRectF bottomLeft(left, bottom, diameter, diameter);
    const QRectF bottomRight(right, bottom, diameter, diameter);
    const int across = r.width() - 2 * radius;
    const int down = r.height() - 2 * radius;
    return { {
        { QRect(r.left() + radius, r.bottom(), across, 1), { bottomLeft, -90, -45 },
            { bottomRight, -90, 45 } },
        { QRect(r.right(), r.top() + radius, 1, down), { topRight, 45, -45 },
            { bottomRight, 315, 45 } },
        { QRect(r.left(), r.top() + radius, 1, down), { topLeft, 135, 45 },
            { bottomLeft, 180, 45 } },
        { QRect(r.left() + radius, r.top(), across, 1), { topLeft, 135, -45 },
            { topRight, 45, 45 } },
    } };
}

void drawHintBorder(QPainter &painter, const QRect &r)
{
    for (const BorderSide &side : borderSides(r)) {
        painter.fillRect(side.line, HintBorderColour);
        painter.setPen(QPen(HintBorderColour, 1, Qt::SolidLine, Qt::SquareCap));
        painter.setBrush(Qt::NoBrush);
        for (const BorderArc &arc : { side.first, side.second })
            painter.drawArc(arc.box, arc.start * 16, arc.span * 16);
    }
}

// The application's style (the one the platform or the command line chose), except that the
// hint window's panel is pale yellow with a rounded grey border.
class HintWindowStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override
    {
        if (element != PE_PanelTipLabel) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QRect &r = option->rect;
        const QBrush &panel = option->palette.brush(QPalette::ToolTipBase);
        painter->save();
        painter->fillRect(r, panel);
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath inside;
        const qreal inner = HintCornerRadius - 0.5;
        inside.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), inner, inner);
        // The panel and its border are laid twice, the second time over the first: that is
        // how the designer's hints have always been drawn (a style sheet drew them so), and
        // the half-covered pixels of the corners show it.
        for (int pass = 0; pass < 2; ++pass) {
            painter->fillPath(inside, panel);
            drawHintBorder(*painter, r);
        }
        painter->restore();
    }
};

void giveHintsTheirLook(QApplication &application)
{
    application.setStyle(new HintWindowStyle); // owned by the application from here on
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, HintColour);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
    QFont font = QToolTip::font();
    font.setFamilies({ QStringLiteral("Tahoma") });
    QToolTip::setFont(font);
}

} // namespace

void setUpDesignerApplication(QApplication &application)
{
    setApplicationTitle(QStringLiteral("Zarnith Orvanel"));
    installPrompter(std::make_unique<QtPrompter>());
    giveHintsTheirLook(application);
}
