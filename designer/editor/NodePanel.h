#pragma once

// NodePanel: the captioned panel that shows one node of the current transaction on the
// editor's canvas. It points to its node (its tag) and never owns it; the editor keeps the
// way from node to panel and frees the panels when another tab is shown or the node goes.
// A panel must not outlive its node.
//
// The panel paints its caption bar (rich text, e.g. "<B>name</B>"; a caption that is only a
// bold name is drawn as bold plain text, which looks the same and costs far less to lay out),
// its close button and its icon. It moves when dragged by the caption bar and resizes from its borders while allowed;
// presses, moves and releases anywhere else, double clicks, the context menu, the close button
// and every move and resize are reported by signals for the editor to handle.

#include <QLabel>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

class TConnectableObject;
class QMouseEvent;

class NodePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MinimumWidth = 150;
    static constexpr int MinimumHeight = 52;

    // Where a panel's parts sit, in pixels from its top left corner. The caption bar is on
    // top; its text starts a little in, its close button is a square at its right end.
    static constexpr int CaptionHeight = 16;
    static constexpr int CaptionTextLeft = 3;
    static constexpr int CloseButtonInset = 1;
    static constexpr int CloseCrossInset = 4;
    // The client area (icon, label, pin, memo) starts below the caption bar and keeps margins
    // to the right and bottom borders.
    static constexpr int ClientTop = CaptionHeight + 2;
    static constexpr int ClientRightMargin = 4;
    static constexpr int ClientBottomMargin = 14;
    // What the caption bar and the client margins take of a panel's height.
    static constexpr int ClientHeightMargins = ClientTop + ClientBottomMargin;
    static constexpr int IconLeft = 2;
    // A new panel's label starts nearer the icon than that of a panel shown from a file.
    static constexpr int NewLabelLeft = 34;
    static constexpr int ShownLabelLeft = 36;
    // A text note: its pin below the caption, its memo beside the pin; a pinned note has no
    // caption bar and both sit near the top.
    static constexpr int PinLeft = IconLeft;
    static constexpr int PinTop = ClientTop + 3;
    static constexpr int PinSize = 16;
    static constexpr int MemoLeft = 15;
    static constexpr int PinnedMemoLeft = MemoLeft + 3;
    static constexpr int PinnedTop = 3;
    static constexpr int PinnedMemoBottomMargin = 4;

    // A panel on canvas showing node; the editor gives it its object name.
    NodePanel(TConnectableObject &node, QWidget *canvas);

    TConnectableObject &node() const { return *m_node; }

    // Writes the panel's place and size (its full height) back into the node.
    void storeGeometry() const;

    void setCaption(const QString &richText);
    QString caption() const { return m_captionMarkup; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setCaptionColor(const QColor &color);
    QColor captionColor() const { return m_captionColor; }
    // A hidden caption bar has no height: the client area starts at the top.
    void setCaptionVisible(bool visible);
    bool captionVisible() const { return m_captionVisible; }
    void setCanMove(bool canMove) { m_canMove = canMove; }
    bool canMove() const { return m_canMove; }
    void setCanSize(bool canSize) { m_canSize = canSize; }
    bool canSize() const { return m_canSize; }
    void setRaisedBevel(bool raised);
    bool raisedBevel() const { return m_raisedBevel; }
    void setIcon(const QPixmap &icon);
    QRect closeButtonRect() const;

Q_SIGNALS:
    void bodyPressed(NodePanel *panel, QMouseEvent *event);
    void bodyMoved(NodePanel *panel, QMouseEvent *event);
    void bodyReleased(NodePanel *panel, QMouseEvent *event);
    void doubleClicked(NodePanel *panel);
    void contextMenuRequested(NodePanel *panel, const QPoint &globalPos);
    void closeRequested(NodePanel *panel);
    void moved(NodePanel *panel);
    void resized(NodePanel *panel);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Drag { None, Body, Move, Resize, Close };
    Qt::Edges edgesAt(QPoint point) const;
    void resizeBy(QPoint globalPos);
    void paintCaption(QPainter &painter);

    TConnectableObject *m_node; // not owned
    QString m_captionMarkup;
    QStaticText m_caption; // the markup, or the bold name as plain text
    bool m_boldPlainCaption = false;
    QFont m_captionFont; // the font the plain caption was laid out in
    QColor m_color;
    QColor m_captionColor;
    QPixmap m_icon;
    bool m_captionVisible = true;
    bool m_canMove = true;
    bool m_canSize = true;
    bool m_raisedBevel = true;
    Drag m_drag = Drag::None;
    Qt::Edges m_edges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
};

// The label of a business object or conditional object panel. Presses on it do nothing (they
// do not reach the panel); a double click reaches the panel only when routed.
class PanelLabel : public QLabel
{
    Q_OBJECT

public:
    PanelLabel(NodePanel *panel, bool routeDoubleClick);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    NodePanel *m_panel; // the parent
    bool m_routeDoubleClick;
};
