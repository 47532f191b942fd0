#pragma once

// CachedToolBarStyle: the application's style, except that a tool bar's background is drawn
// once per size and look and copied from then on. The style draws a tool bar's edges as half
// transparent lines, and Qt's raster painter hands every such line longer than about a
// hundred pixels to its thread pool in pieces: a tool bar as wide as the editor costs
// milliseconds on each repaint that way, a copy of its picture microseconds.

#include <QProxyStyle>

class CachedToolBarStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Over a style of the application style's kind (the one the platform or the command line
    // chose), owned by parent.
    explicit CachedToolBarStyle(QObject *parent);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
};
