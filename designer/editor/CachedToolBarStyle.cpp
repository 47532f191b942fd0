/*
 * Draws the style's tool bar backgrounds through a pixmap cache and hands every other element to
 * the style it wraps. drawControl renders a tool bar once into a transparent picture the size of
 * the bar, keyed by pictureKey, and keeps it in QPixmapCache. Each later paint of a bar with the
 * same key only copies that picture into place.
 */
#include "designer/editor/CachedToolBarStyle.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyleOptionToolBar>

namespace
{

// Everything the style's tool bar background depends on.
QString pictureKey(const QStyle &style, const QStyleOptionToolBar &bar, qreal ratio)
{
    // Any change in the style, size, pixel ratio, palette, state, direction, area, line position,
    // features or line width gives a new key and so a fresh drawing.
    return QStringLiteral("CachedToolBarStyle/%1/%2x%3@%4/%5/%6/%7/%8/%9/%10/%11/%12")
        .arg(style.name())
        .arg(bar.rect.width())
        .arg(bar.rect.height())
        .arg(ratio)
        .arg(bar.palette.cacheKey())
        .arg(int(bar.state))
        .arg(int(bar.direction))
        .arg(int(bar.toolBarArea))
        .arg(int(bar.positionOfLine))
        .arg(int(bar.positionWithinLine))
        .arg(int(bar.features))
        .arg(bar.lineWidth);
}

} // namespace

CachedToolBarStyle::CachedToolBarStyle(QObject *parent)
    : QProxyStyle()
{
    // Being a child of parent, the style is freed along with it.
    setParent(parent);
}

void CachedToolBarStyle::drawControl(ControlElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionToolBar *>(option);
    // Only a non-empty tool bar is cached; an empty rect would give a null picture.
    if (element != CE_ToolBar || !bar || bar->rect.isEmpty()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    qreal ratio = painter->device()->devicePixelRatio();
    QString key = pictureKey(*baseStyle(), *bar, ratio);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        // The picture has device pixels: a 1200 x 30 bar at ratio 2 gets a 2400 x 60 pixmap, which
        // paints back at 1200 x 30.
        picture = QPixmap(bar->rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QStyleOptionToolBar atOrigin = *bar;
        // The picture's own origin is (0, 0), so the bar is drawn there and placed at its real
        // corner afterwards.
        atOrigin.rect.moveTo(0, 0);
        QPainter onPicture(&picture);
        QProxyStyle::drawControl(element, &atOrigin, &onPicture, widget);
        // Painting is finished before the picture is stored or copied.
        onPicture.end();
        QPixmapCache::insert(key, picture);
    }
    painter->drawPixmap(bar->rect.topLeft(), picture);
}
