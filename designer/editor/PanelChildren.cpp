/*
 * Builds the child widgets a node panel carries and keeps them in step with the node: a label for
 * business objects and conditionals, and a pin button and memo for notes. The children are found
 * again by object name ("Memo1", "PinButton") or by type, so later calls reach them through
 * noteMemo, pinButton or findChild rather than stored pointers. Whether a note is pinned lives in
 * the note itself; the pinned look is applied from it when the children are made and on each
 * toggle. Pinning and unpinning move the panel by ClientTop and change its height by
 * ClientHeightMargins, so the memo's text stays where it was on screen. Memo text flows back into
 * the note through copyMemoToNote, which fitChildren also calls after a resize.
 */
#include "designer/editor/PanelChildren.h"

#include "designer/editor/CanvasPictures.h"
#include "designer/editor/NodeKind.h"
#include "designer/editor/NodePanel.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJTextObject.h"
#include "platform/qt/Latin1Text.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

namespace
{

// The panel colour unpin restores; a pinned note is white instead.
const QColor UnpinnedNoteColor(180, 220, 180);

// Normal gets the picture made with false as second argument, while Active and Selected share the
// one made with true, so hovering or selecting the button shows the other picture.
void setPinPictures(QToolButton *button, bool pinned)
{
    QIcon icon;
    icon.addPixmap(pinPicture(pinned, false), QIcon::Normal);
    icon.addPixmap(pinPicture(pinned, true), QIcon::Active);
    icon.addPixmap(pinPicture(pinned, true), QIcon::Selected);
    button->setIcon(icon);
}

// While a note is pinned its memo hands the focus on to the tab bar.
class FocusHandOver : public QObject
{
public:
    FocusHandOver(QObject *parent, QWidget *target)
        : QObject(parent)
        , m_target(target)
    {
        // unpin finds this filter among the memo's children by this name and deletes it.
        setObjectName(QStringLiteral("FocusHandOver"));
    }

protected:
    // Returning false lets the memo still receive its FocusIn; the target then takes the focus
    // from it. Once the target is gone, the QPointer is null and the filter does nothing.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && m_target)
            m_target->setFocus();
        return false;
    }

private:
    QPointer<QWidget> m_target;
};

// A new node's label sits at NewLabelLeft and a shown one at ShownLabelLeft; either way it fills
// the rest of the width up to ClientRightMargin. Only a conditional gets text here; a business
// object's label starts empty and grows through appendToLabel.
void addLabel(NodePanel &panel, bool newNode)
{
    auto *label = new PanelLabel(&panel, newNode); // owned by the panel
    label->setObjectName(QStringLiteral("Label1"));
    int left = newNode ? NodePanel::NewLabelLeft : NodePanel::ShownLabelLeft;
    label->setGeometry(left, NodePanel::ClientTop,
        panel.width() - left - NodePanel::ClientRightMargin,
        panel.height() - NodePanel::ClientHeightMargins);
    if (auto *conditional = dynamic_cast<TConditionalObject *>(&panel.node()))
        label->setText(conditionText(*conditional));
    label->show();
}

// The pinned look, without moving or sizing the panel: a note shown again keeps its place.
void applyPinnedLook(NodePanel &panel, QWidget *focusTarget)
{
    // Expects the pin and memo to exist: addNoteChildren calls it right after making them, and
    // togglePin calls it only after its null checks.
    QToolButton *pin = pinButton(panel);
    QPlainTextEdit *memo = noteMemo(panel);
    setPinPictures(pin, true);
    panel.setColor(Qt::white);
    panel.setCanSize(false);
    panel.setCanMove(false);
    panel.setCaptionVisible(false);
    panel.setRaisedBevel(false);
    panel.setMinimumHeight(NodePanel::MinimumHeight - NodePanel::ClientHeightMargins);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->move(NodePanel::PinnedMemoLeft, NodePanel::PinnedTop);
    pin->move(pin->x(), NodePanel::PinnedTop);
    // The filter is a child of the memo, so it goes when the memo goes; unpin removes it again by
    // name.
    memo->installEventFilter(new FocusHandOver(memo, focusTarget));
}

// A new note's memo starts empty; a shown one gets the note's lines joined with '\n'. Only a shown
// note can come up pinned, and its stored geometry is already the pinned one, so nothing is moved.
void addNoteChildren(NodePanel &panel, TTextObject &note, bool newNode, QWidget *focusTarget)
{
    auto *pin = new QToolButton(&panel); // owned by the panel
    pin->setObjectName(QStringLiteral("PinButton"));
    pin->setGeometry(NodePanel::PinLeft, NodePanel::PinTop, NodePanel::PinSize, NodePanel::PinSize);
    pin->setAutoRaise(true);
    setPinPictures(pin, false);
    auto *memo = new QPlainTextEdit(&panel); // owned by the panel
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setGeometry(NodePanel::MemoLeft, NodePanel::ClientTop,
        panel.width() - NodePanel::MemoLeft - NodePanel::ClientRightMargin,
        panel.height() - NodePanel::ClientHeightMargins);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList lines;
    for (std::size_t i = 0; i < note.getLines().count(); ++i)
        lines.append(toQString(note.getLines().string(i)));
    if (!newNode)
        memo->setPlainText(lines.join(QLatin1Char('\n')));
    pin->show();
    memo->show();
    if (!newNode && note.getPinned())
        applyPinnedLook(panel, focusTarget);
}

// Undoes togglePin's pinning step. The panel moves up by ClientTop and grows by
// ClientHeightMargins to make room for the caption bar again. The memo returns to MemoLeft and
// ClientTop, and the pin moves down by ClientTop so it keeps its place on screen.
void unpin(NodePanel &panel, QToolButton *pin, QPlainTextEdit *memo)
{
    setPinPictures(pin, false);
    panel.setColor(UnpinnedNoteColor);
    panel.setCanSize(true);
    panel.setCanMove(true);
    panel.setCaptionVisible(true);
    panel.setRaisedBevel(true);
    panel.setGeometry(panel.x(), panel.y() - NodePanel::ClientTop, panel.width(),
        panel.height() + NodePanel::ClientHeightMargins);
    panel.setMinimumHeight(NodePanel::MinimumHeight);
    memo->setFrameShape(QFrame::StyledPanel);
    memo->setReadOnly(false);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->move(NodePanel::MemoLeft, NodePanel::ClientTop);
    pin->move(pin->x(), pin->y() + NodePanel::ClientTop);
    // With no filter, findChild returns null and deleting null does nothing.
    delete memo->findChild<QObject *>(QStringLiteral("FocusHandOver"));
}

} // namespace

QString boldCaption(const std::string &text)
{
    // The name is HTML-escaped, so "a<b" becomes "<B>a&lt;b</B>" and shows literally.
    return QStringLiteral("<B>") + toQString(text).toHtmlEscaped() + QStringLiteral("</B>");
}

// One condition line per text line; a condition with no lines gives an empty string.
QString conditionText(const TConditionalObject &object)
{
    QStringList lines;
    for (std::size_t i = 0; i < object.getCondition().count(); ++i)
        lines.append(toQString(object.getCondition().string(i)));
    return lines.join(QLatin1Char('\n'));
}

QPlainTextEdit *noteMemo(NodePanel &panel)
{
    return panel.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
}

QToolButton *pinButton(NodePanel &panel)
{
    return panel.findChild<QToolButton *>(QStringLiteral("PinButton"));
}

void addNodeChildren(NodePanel &panel, bool newNode, QWidget *focusTarget)
{
    TConnectableObject &node = panel.node();
    // A node of unknown kind is handled as a Connector, which gets no children unless it is a
    // note: notes are recognised by type, not by kind.
    NodeKind kind = nodeKindOf(node).value_or(NodeKind::Connector);
    if (kind == NodeKind::BusinessObject || kind == NodeKind::Conditional) {
        // A business object takes connector objects dragged from an inspector.
        panel.setAcceptDrops(kind == NodeKind::BusinessObject);
        addLabel(panel, newNode);
        return;
    }
    if (auto *note = dynamic_cast<TTextObject *>(&node))
        addNoteChildren(panel, *note, newNode, focusTarget);
}

// Does nothing unless the panel belongs to a note and both of its children exist. The note's
// pinned flag is changed only after the look has changed.
void togglePin(NodePanel &panel, QWidget *focusTarget)
{
    auto *note = dynamic_cast<TTextObject *>(&panel.node());
    QToolButton *pin = pinButton(panel);
    QPlainTextEdit *memo = noteMemo(panel);
    if (!note || !pin || !memo)
        return;
    if (note->getPinned()) {
        unpin(panel, pin, memo);
        note->setPinned(false);
        return;
    }
    // The note keeps its client area where it was, without the caption bar and margins.
    panel.setMinimumHeight(NodePanel::MinimumHeight - NodePanel::ClientHeightMargins);
    panel.setGeometry(panel.x(), panel.y() + NodePanel::ClientTop, panel.width(),
        panel.height() - NodePanel::ClientHeightMargins);
    memo->move(NodePanel::PinnedMemoLeft, memo->y());
    applyPinnedLook(panel, focusTarget);
    note->setPinned(true);
    // The panel takes the focus, so it does not stay in the memo, which is now read-only.
    panel.setFocus();
}

void copyMemoToNote(NodePanel &panel)
{
    auto *note = dynamic_cast<TTextObject *>(&panel.node());
    QPlainTextEdit *memo = noteMemo(panel);
    if (!note || !memo)
        return;
    note->getLines().clear();
    const QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    // split of an empty text yields one empty string, so this check stops an empty memo from
    // giving the note one blank line. "a\nb" gives two lines and "a\n" gives "a" and "".
    if (!memo->toPlainText().isEmpty()) {
        for (const QString &line : lines)
            note->getLines().add(toStdString(line));
    }
}

void fitChildren(NodePanel &panel)
{
    if (QPlainTextEdit *memo = noteMemo(panel)) {
        // With the caption visible (unpinned), the full ClientHeightMargins is taken off the
        // height; pinned, only PinnedMemoBottomMargin is.
        int height = panel.height()
            - (panel.captionVisible() ? NodePanel::ClientHeightMargins
                                      : NodePanel::PinnedMemoBottomMargin);
        memo->resize(panel.width() - NodePanel::MemoLeft - NodePanel::ClientRightMargin, height);
        copyMemoToNote(panel);
    }
    // The label is sized from NewLabelLeft whether it was placed at NewLabelLeft or
    // ShownLabelLeft.
    if (auto *label = panel.findChild<PanelLabel *>())
        label->resize(panel.width() - NodePanel::NewLabelLeft - NodePanel::ClientRightMargin,
            panel.height() - NodePanel::ClientHeightMargins);
}

void showNodeText(NodePanel &panel, const TPersistentEx &object)
{
    panel.setCaption(boldCaption(object.getName()));
    auto *conditional = dynamic_cast<const TConditionalObject *>(&object);
    auto *label = panel.findChild<PanelLabel *>();
    if (conditional && label)
        label->setText(conditionText(*conditional));
}

void appendToLabel(NodePanel &panel, const std::string &name)
{
    if (auto *label = panel.findChild<PanelLabel *>()) {
        QString text = label->text();
        // Names are separated by ", ": an empty label plus "A" gives "A", then adding "B" gives
        // "A, B".
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        label->setText(text + toQString(name));
    }
}
