/*
 * Implements the node panel and its label. A press picks one drag mode (close, resize, move or
 * body) from where it lands, later moves and the release act on that mode, and presses outside the
 * caption bar, borders and close button go out as signals. Painting lays the caption out once per
 * text and font, drawing a bold name as plain text when boldName finds the markup is only that.
 */
#include "designer/editor/NodePanel.h"

#include "model/OBJConnectableObject.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace
{

// Pixels from each border within which a left press resizes the panel.
constexpr int BorderGrip = 4;
const QColor CloseButtonColor(128, 0, 0);

// The name shown by markup of the form "<B>name</B>" when a bold plain text of it looks the
// same: no further markup, only the entities escaping writes, and single spaces between
// words (rich text would fold other white space).
std::optional<QString> boldName(const QString &markup)
{
    static const QString open = QStringLiteral("<B>");
    static const QString close = QStringLiteral("</B>");
    static const std::pair<QString, QChar> entities[] = { { QStringLiteral("&amp;"), u'&' },
        { QStringLiteral("&lt;"), u'<' }, { QStringLiteral("&gt;"), u'>' },
        { QStringLiteral("&quot;"), u'"' } };
    // The markup must be longer than "<B></B>", so an empty name is refused and the rich text is
    // kept.
    if (markup.size() <= open.size() + close.size() || !markup.startsWith(open)
        || !markup.endsWith(close))
        return std::nullopt;
    QStringView inner = QStringView(markup).mid(open.size(), markup.size() - open.size() - close.size());
    QString name;
    for (qsizetype i = 0; i < inner.size();) {
        QChar c = inner[i];
        // Other markup, and any white space but a plain space, make the caption stay rich text.
        if (c == u'<' || c == u'>' || (c.isSpace() && c != u' '))
            return std::nullopt;
        // A space at either end or followed by another space is refused: rich text would collapse
        // it and the plain text would not.
        if (c == u' ' && (i == 0 || i + 1 == inner.size() || inner[i + 1] == u' '))
            return std::nullopt;
        if (c != u'&') {
            name.append(c);
            ++i;
            continue;
        }
        // An ampersand must open one of the four entities; for "<B>a &amp; b</B>" the result is "a
        // & b".
        auto entity = std::find_if(std::begin(entities), std::end(entities),
            [&](const auto &known) { return inner.mid(i).startsWith(known.first); });
        if (entity == std::end(entities))
            return std::nullopt;
        name.append(entity->second);
        i += entity->first.size();
    }
    return name;
}

} // namespace

NodePanel::NodePanel(TConnectableObject &node, QWidget *canvas)
    : QWidget(canvas)
    , m_node(&node)
{
    setMinimumSize(MinimumWidth, MinimumHeight);
    // Tracking delivers moves with no button held, which mouseMoveEvent needs to set the border
    // cursors and report hovering.
    setMouseTracking(true);
}

void NodePanel::storeGeometry() const
{
    m_node->setTop(y());
    m_node->setLeft(x());
    m_node->setWidth(width());
    m_node->setHeight(height());
}

void NodePanel::setCaption(const QString &richText)
{
    m_captionMarkup = richText;
    std::optional<QString> name = boldName(richText);
    m_boldPlainCaption = name.has_value();
    m_caption.setTextFormat(m_boldPlainCaption ? Qt::PlainText : Qt::RichText);
    m_caption.setText(name.value_or(richText));
    // Clears the font the old text was laid out in, so the next paint prepares the new text.
    m_captionFont = QFont();
    update();
}

void NodePanel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void NodePanel::setCaptionColor(const QColor &color)
{
    m_captionColor = color;
    update();
}

void NodePanel::setCaptionVisible(bool visible)
{
    m_captionVisible = visible;
    update();
}

void NodePanel::setRaisedBevel(bool raised)
{
    m_raisedBevel = raised;
    update();
}

void NodePanel::setIcon(const QPixmap &icon)
{
    m_icon = icon;
    update();
}

QRect NodePanel::closeButtonRect() const
{
    // With a width of 150 this is QRect(134, 1, 14, 14); hidden, it is empty, so no press or
    // release can choose the close button.
    return m_captionVisible
        ? QRect(width() - CaptionHeight, CloseButtonInset, CaptionHeight - 2 * CloseButtonInset,
              CaptionHeight - 2 * CloseButtonInset)
        : QRect();
}

void NodePanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    if (!m_icon.isNull())
        painter.drawPixmap(IconLeft, ClientTop, m_icon);
    if (m_captionVisible)
        paintCaption(painter);
    // The bevel is drawn last so it lies over the caption bar: lighter top and left lines, darker
    // right and bottom ones.
    if (m_raisedBevel) {
        painter.setPen(m_color.lighter(150));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.drawLine(0, 0, 0, height() - 1);
        painter.setPen(m_color.darker(160));
        painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
        painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
}

void NodePanel::paintCaption(QPainter &painter)
{
    painter.fillRect(QRect(0, 0, width(), CaptionHeight), m_captionColor);
    painter.setPen(Qt::black);
    // Saved so that the clip and bold font end before the close button is drawn.
    painter.save();
    // The text stops a pixel before the close button.
    int closeLeft = width() - CaptionHeight;
    // With a width of 150 the clip spans x 3 to 132 and the button starts at 134.
    painter.setClipRect(
        QRect(CaptionTextLeft, 0, closeLeft - CloseButtonInset - CaptionTextLeft, CaptionHeight));
    if (m_boldPlainCaption) {
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        // The caption is laid out again only when the bold font differs from the one it was last
        // prepared in.
        if (bold != m_captionFont) {
            m_caption.prepare(QTransform(), bold); // its size is measured in the bold font
            m_captionFont = bold;
        }
    }
    QSizeF text = m_caption.size();
    painter.drawStaticText(
        QPointF(CaptionTextLeft, (CaptionHeight - text.height()) / 2), m_caption);
    painter.restore();
    QRect close = closeButtonRect();
    painter.fillRect(close, CloseButtonColor);
    painter.setPen(QPen(Qt::white, 1.5));
    // Inset by 4 within the 14-pixel square, the cross runs from (138, 5) to (143, 10) at width
    // 150.
    QRect cross
        = close.adjusted(CloseCrossInset, CloseCrossInset, -CloseCrossInset, -CloseCrossInset);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

Qt::Edges NodePanel::edgesAt(QPoint point) const
{
    Qt::Edges edges;
    // A panel that may not be sized has no grip, so its borders act as body.
    if (!m_canSize)
        return edges;
    if (point.x() < BorderGrip)
        edges |= Qt::LeftEdge;
    if (point.x() >= width() - BorderGrip)
        edges |= Qt::RightEdge;
    if (point.y() < BorderGrip)
        edges |= Qt::TopEdge;
    if (point.y() >= height() - BorderGrip)
        edges |= Qt::BottomEdge;
    return edges;
}

void NodePanel::mousePressEvent(QMouseEvent *event)
{
    QPoint point = event->position().toPoint();
    m_pressGlobal = event->globalPosition().toPoint();
    m_pressGeometry = geometry();
    m_edges = event->button() == Qt::LeftButton ? edgesAt(point) : Qt::Edges();
    // The close button is tested first: it overlaps the right and top grips, and a press there
    // closes instead of resizing.
    if (event->button() == Qt::LeftButton && closeButtonRect().contains(point))
        m_drag = Drag::Close;
    else if (m_edges)
        m_drag = Drag::Resize;
    else if (event->button() == Qt::LeftButton && m_captionVisible && point.y() < CaptionHeight)
        m_drag = m_canMove ? Drag::Move : Drag::None;
    else {
        // Any other press, including every non-left press, belongs to the editor.
        m_drag = Drag::Body;
        Q_EMIT bodyPressed(this, event);
    }
}

void NodePanel::mouseMoveEvent(QMouseEvent *event)
{
    QPoint global = event->globalPosition().toPoint();
    switch (m_drag) {
    case Drag::Move:
        // The new place is the press geometry plus the whole distance since the press, not a sum
        // of single steps.
        move(m_pressGeometry.topLeft() + global - m_pressGlobal);
        return;
    case Drag::Resize:
        resizeBy(global);
        return;
    case Drag::Close:
        return;
    case Drag::Body:
        Q_EMIT bodyMoved(this, event);
        return;
    case Drag::None:
        break;
    }
    // Without a drag, only the cursor follows the border under the mouse: corners get diagonal
    // cursors, top-left and bottom-right one way, the others the other.
    Qt::Edges edges = edgesAt(event->position().toPoint());
    if ((edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge)))
        setCursor(edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)
                ? Qt::SizeFDiagCursor
                : Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    // Reported only while hovering, so a refused caption drag sends no moves.
    if (event->buttons() == Qt::NoButton)
        Q_EMIT bodyMoved(this, event);
}

void NodePanel::resizeBy(QPoint globalPos)
{
    QPoint delta = globalPos - m_pressGlobal;
    QRect target = m_pressGeometry;
    if (m_edges & Qt::LeftEdge)
        target.setLeft(std::min(target.left() + delta.x(), target.right() + 1 - minimumWidth()));
    if (m_edges & Qt::RightEdge)
        target.setRight(target.right() + delta.x());
    if (m_edges & Qt::TopEdge)
        target.setTop(std::min(target.top() + delta.y(), target.bottom() + 1 - minimumHeight()));
    if (m_edges & Qt::BottomEdge)
        target.setBottom(target.bottom() + delta.y());
    // Right and bottom drags are capped here instead, growing from the kept left and top.
    target.setWidth(std::max(target.width(), minimumWidth()));
    target.setHeight(std::max(target.height(), minimumHeight()));
    setGeometry(target);
}

void NodePanel::mouseReleaseEvent(QMouseEvent *event)
{
    Drag drag = m_drag;
    // Cleared first, so the handlers already see no drag.
    m_drag = Drag::None;
    // Releasing off the button cancels the close.
    if (drag == Drag::Close && closeButtonRect().contains(event->position().toPoint()))
        Q_EMIT closeRequested(this);
    else if (drag == Drag::Body)
        Q_EMIT bodyReleased(this, event);
}

void NodePanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPoint point = event->position().toPoint();
    // Double clicks on the caption bar are ignored.
    if (m_captionVisible && point.y() < CaptionHeight)
        return;
    Q_EMIT doubleClicked(this);
}

void NodePanel::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT contextMenuRequested(this, event->globalPos());
}

void NodePanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Sent for every change of place, including those made by code, such as resizeBy.
    Q_EMIT moved(this);
}

void NodePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Q_EMIT resized(this);
}

PanelLabel::PanelLabel(NodePanel *panel, bool routeDoubleClick)
    : QLabel(panel)
    , m_panel(panel)
    , m_routeDoubleClick(routeDoubleClick)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // One font and one palette for every label of a canvas that may hold hundreds of them.
    // The font is never freed: freed after the application, it would reach for the font
    // cache that ended with it.
    static const QFont &small = *[] {
        auto *font = new QFont(QStringLiteral("Sans Serif"));
        font->setPointSize(7);
        return font;
    }();
    static const QPalette blueText = [] {
        QPalette palette;
        palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
        return palette;
    }();
    setFont(small);
    setPalette(blueText);
}

void PanelLabel::mousePressEvent(QMouseEvent *event)
{
    // Accepted so the press does not reach the panel and start a body drag.
    event->accept();
}

void PanelLabel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void PanelLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    // Sends the panel's own signal, so the editor treats it as a double click on the panel.
    if (m_routeDoubleClick)
        Q_EMIT m_panel->doubleClicked(m_panel);
}
