/*
 * Fills a combo box with the standard colours, storing each TColor as its item's data, so the
 * value is read straight from the selected item. A value not in the list becomes an extra "Custom"
 * item.
 */
#include "widgets/ColorComboBox.h"

#include <QPixmap>

namespace
{

struct NamedColor {
    TColor color;
    const char *name;
};

constexpr NamedColor StandardColors[] = {
    { 0x000000, "Black" },
    { 0x000080, "Maroon" },
    { 0x008000, "Green" },
    { 0x008080, "Olive" },
    { 0x800000, "Navy" },
    { 0x800080, "Purple" },
    { 0x808000, "Teal" },
    { 0x808080, "Gray" },
    { 0xC0C0C0, "Silver" },
    { 0x0000FF, "Red" },
    { 0x00FF00, "Lime" },
    { 0x00FFFF, "Yellow" },
    { 0xFF0000, "Blue" },
    { 0xFF00FF, "Fuchsia" },
    { 0xFFFF00, "Aqua" },
    { 0xFFFFFF, "White" },
};

QPixmap swatch(TColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(colorFromTColor(color));
    return pixmap;
}

} // namespace

ColorComboBox::ColorComboBox(QWidget *parent)
    : QComboBox(parent)
{
    for (const NamedColor &named : StandardColors)
        addColor(named.color, QLatin1String(named.name));
    // Selected before the connection below exists, so building the box emits no colorChanged.
    setColor(clWhite);
    connect(
        this, &QComboBox::currentIndexChanged, this, [this](int) { Q_EMIT colorChanged(color()); });
}

TColor ColorComboBox::color() const
{
    return currentData().toInt();
}

void ColorComboBox::setColor(TColor color)
{
    // A custom colour added once is found here the next time. Example: setColor(0x123456) called
    // twice leaves one "Custom" item.
    int index = findData(color);
    if (index < 0) {
        addColor(color, QStringLiteral("Custom"));
        index = count() - 1;
    }
    setCurrentIndex(index);
}

void ColorComboBox::addColor(TColor color, const QString &name)
{
    addItem(QIcon(swatch(color)), name, color);
}
