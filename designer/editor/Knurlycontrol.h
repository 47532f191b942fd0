#pragma once

// TKnurlyControl: a small bar painted pixel by pixel with knurled ribs and an optional arrow,
// the grip above the docked script viewer. It only paints and reports the mouse: the resizing
// and folding are its owner's handlers. On every mouse move it delivers WM_RESETCOLOR to
// each control of its parent (itself included); receiving it repaints the grip.

#include "platform/qt/WindowMessage.h"

#include <QWidget>

enum class TArrowDirection { adLeft, adRight, adUp, adDown };
enum class TKnurlLayout { klBeforeArrow, klAfterArrow, klBoth };
enum class TKnurlOrientation { koHorizontal, koVertical };

class TKnurlyControl : public QWidget
{
    Q_OBJECT

public:
    explicit TKnurlyControl(QWidget *parent);

    bool ShowArrow() const { return m_showArrow; }
    void setShowArrow(bool show);
    TArrowDirection ArrowDirection() const { return m_arrowDirection; }
    void setArrowDirection(TArrowDirection direction);
    TKnurlLayout KnurlLayout() const { return m_layout; }
    void setKnurlLayout(TKnurlLayout layout);
    TKnurlOrientation KnurlOrientation() const { return m_orientation; }
    void setKnurlOrientation(TKnurlOrientation orientation);

    // Paint events received so far; the properties repaint only when a value changes.
    int paintCount() const { return m_paintCount; }

Q_SIGNALS:
    void clicked();
    void mousePressed(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);
    void mouseReleased(QMouseEvent *event);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int arrowPosition() const;
    void drawKnurl(QPainter &painter, int i) const;
    void drawArrow(QPainter &painter, int s) const;

    MessageMap m_messages;
    bool m_showArrow = false;
    TArrowDirection m_arrowDirection = TArrowDirection::adLeft;
    TKnurlLayout m_layout = TKnurlLayout::klBoth;
    TKnurlOrientation m_orientation = TKnurlOrientation::koVertical;
    bool m_pressed = false;
    int m_paintCount = 0;
};
