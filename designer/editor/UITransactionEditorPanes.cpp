// The transaction editor's panes: the palette docked on the left, the Generate Command Script
// driver, the script viewer's dock at the bottom with the grip above it, and the grip's
// resizing and folding of the viewer.

#include "designer/editor/UITransactionEditor.h"

#include "designer/shell/DesignerMessages.h"
#include "designer/editor/Knurlycontrol.h"
#include "designer/inspector/OpenInspectors.h"
#include "designer/script/TfrmCommandScriptViewer.h"
#include "designer/editor/UIObjectToolBar.h"
#include "model/OBJTransaction.h"
#include "platform/qt/FormStorage.h"
#include "platform/qt/NamedWidget.h"
#include "platform/qt/SlotGuard.h"

#include <QDockWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace
{

constexpr int FoldedViewerHeight = 30;

// The dock's close button closes the viewer it holds, which frees itself.
class ViewerDockClose : public QObject
{
public:
    ViewerDockClose(QObject *parent, std::function<void()> close)
        : QObject(parent)
        , m_close(std::move(close))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            m_close();
        return false;
    }

private:
    std::function<void()> m_close;
};

// The control that takes the focus when form is given it: the one inside form that had it
// last, else the first that takes it from the keyboard, else form itself.
QWidget *controlToFocus(QWidget *form)
{
    QWidget *last = form->focusWidget();
    if (last && last != form && form->isAncestorOf(last))
        return last;
    for (QWidget *child : form->findChildren<QWidget *>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(form) && child->isEnabled())
            return child;
    }
    return form;
}

// Giving a form the focus activates the window that holds it and returns the focus to the
// control that had it, caret and all.
void focusAsLeft(QWidget *form)
{
    if (!form->isActiveWindow())
        form->window()->activateWindow();
    controlToFocus(form)->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

// Read whenever a tool is needed: a palette the user closed is made again, Select pressed.
TfrmObjectToolbar *TfrmTransactionEditor::palette()
{
    return getObjectToolbar(this);
}

// The left site holds nothing but the palette, so it is empty exactly when the palette is
// new or floating: then the palette is docked into it.
void TfrmTransactionEditor::showPalette()
{
    TfrmObjectToolbar *tools = palette();
    if (tools->isFloating())
        tools->setFloating(false);
    if (dockWidgetArea(tools) != Qt::LeftDockWidgetArea)
        addDockWidget(Qt::LeftDockWidgetArea, tools);
    // The viewer opened over the window covers the left site as well.
    tools->setCutShortWhenDocked(true);
    tools->show();
}

void TfrmTransactionEditor::WMShowToolbar(const WindowMessageEvent &message)
{
    if (message.wParam() != 0)
        showPalette();
}

void TfrmTransactionEditor::createScriptDock()
{
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    Panel4 = named<QDockWidget>(this, "Panel4");
    Panel4->setAllowedAreas(Qt::BottomDockWidgetArea);
    auto *content = new QWidget(Panel4); // owned by the dock
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel5 = named<QWidget>(content, "Panel5");
    Panel5->setFixedHeight(11);
    auto *gripLayout = new QVBoxLayout(Panel5);
    gripLayout->setContentsMargins(0, 0, 0, 0);
    KnurlyControl1 = named<TKnurlyControl>(Panel5, "KnurlyControl1");
    KnurlyControl1->setKnurlOrientation(TKnurlOrientation::koHorizontal);
    KnurlyControl1->setShowArrow(true);
    KnurlyControl1->setArrowDirection(TArrowDirection::adUp);
    KnurlyControl1->setCursor(Qt::SplitVCursor);
    gripLayout->addWidget(KnurlyControl1);
    layout->addWidget(Panel5);
    Panel5->hide();
    Panel4->setWidget(content);
    addDockWidget(Qt::BottomDockWidgetArea, Panel4);
    Panel4->hide();
    Panel4->installEventFilter(new ViewerDockClose(Panel4, [this] {
        if (m_scriptViewer)
            m_scriptViewer->close();
    }));
    connect(Panel4, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        guardSlot([this, floating] { floating ? Panel4UnDock() : Panel4DockDrop(); });
    });
    auto guarded = [this](void (TfrmTransactionEditor::*handler)(QMouseEvent *)) {
        return [this, handler](QMouseEvent *event) {
            guardSlot([this, handler, event] { (this->*handler)(event); });
        };
    };
    connect(KnurlyControl1, &TKnurlyControl::mousePressed, this,
        guarded(&TfrmTransactionEditor::KnurlyControl1MouseDown));
    connect(KnurlyControl1, &TKnurlyControl::mouseMoved, this,
        guarded(&TfrmTransactionEditor::KnurlyControl1MouseMove));
    connect(KnurlyControl1, &TKnurlyControl::mouseReleased, this,
        guarded(&TfrmTransactionEditor::KnurlyControl1MouseUp));
    connect(KnurlyControl1, &TKnurlyControl::clicked, this,
        [this] { guardSlot([this] { KnurlyControl1Click(); }); });
}

void TfrmTransactionEditor::setScriptViewer(QWidget *viewer)
{
    if (viewer == m_scriptViewer)
        return;
    m_scriptViewer = viewer;
    if (!viewer) {
        Panel4->hide();
        Panel5->hide();
        return;
    }
    QWidget *content = Panel4->widget();
    if (auto *scriptViewer = qobject_cast<TfrmCommandScriptViewer *>(viewer)) {
        scriptViewer->dockInto(content);
    } else {
        viewer->setParent(content, Qt::Widget);
        content->layout()->addWidget(viewer);
    }
    Panel4->setWindowTitle(viewer->windowTitle());
    // The grip folds the docked viewer to a strip of its own choosing.
    viewer->setMinimumHeight(1);
    connect(viewer, &QObject::destroyed, this, [this] {
        Panel4->hide();
        Panel5->hide();
    });
}

void TfrmTransactionEditor::GenerateCommandScript1Click(bool fromMenu)
{
    TTransaction *transaction = currentTransaction();
    if (!transaction)
        return;
    TStringList lines;
    generateCommandScript(*transaction, lines);
    showGeneratedScript(*transaction, lines, fromMenu);
}

// Every generation names the transaction it was made for, so a registration sends the script
// under the name of the transaction it came from.
void TfrmTransactionEditor::showGeneratedScript(
    TTransaction &transaction, const TStringList &lines, bool fromMenu)
{
    m_generatedScript = lines;
    m_scriptTransaction = &transaction;
    TfrmCommandScriptViewer *viewer = getCommandScriptViewer(this, &transaction);
    frmCommandScriptViewer() = viewer;
    viewer->loadScript(&transaction, lines);
    setScriptViewer(viewer);
    if (!fromMenu)
        return;
    if (m_dockScriptViewer)
        showViewerDocked();
    else
        showViewerFloating();
    m_scriptViewer->show();
}

// A dock docked already is left as it is (docking it again would hide and show it).
void TfrmTransactionEditor::showViewerDocked()
{
    if (Panel4->isFloating())
        Panel4->setFloating(false);
    Panel4->show();
    Panel4DockDrop();
}

// A viewer floating already keeps the place and size the user gave it: floating it again
// would hide it, drop that place and let the window system put it anywhere.
void TfrmTransactionEditor::showViewerFloating()
{
    if (!Panel4->isFloating()) {
        Panel4->setFloating(true);
        Panel4->resize(517, 367);
    }
    Panel4->show();
    tellViewerDocked(false);
}

void TfrmTransactionEditor::regenerateScript()
{
    if (m_scriptViewer)
        GenerateCommandScript1Click(false);
}

void TfrmTransactionEditor::Panel4DockDrop()
{
    Panel5->show();
    tellViewerDocked(true);
    setDockScriptViewer(true);
}

void TfrmTransactionEditor::Panel4UnDock()
{
    Panel5->hide();
    tellViewerDocked(false);
    setDockScriptViewer(false);
}

// The viewer shows its own status bar only while it floats.
void TfrmTransactionEditor::tellViewerDocked(bool docked)
{
    if (auto *viewer = qobject_cast<TfrmCommandScriptViewer *>(m_scriptViewer.data()))
        viewer->FormEndDock(docked);
}

// Written at once, so the choice outlives a program that ends without closing the editor.
void TfrmTransactionEditor::setDockScriptViewer(bool dock)
{
    m_dockScriptViewer = dock;
    FormStorage1->save();
}

void TfrmTransactionEditor::WMScriptViewerClosed(const WindowMessageEvent &)
{
    Panel5->hide();
    Panel4->hide();
}

// Every open inspector is told to show its object's values again. The viewer then gets the
// focus back as a window does: its text editor keeps the focus and the caret, so the next key
// of a word being typed lands there too.
void TfrmTransactionEditor::WMScriptLineEdited(const WindowMessageEvent &message)
{
    m_inspectors->relay(WM_REFRESHFIELDVALUES, message.wParam(), message.lParam());
    if (m_scriptViewer)
        focusAsLeft(m_scriptViewer);
}

int TfrmTransactionEditor::viewerHeight() const
{
    return m_scriptViewer ? m_scriptViewer->height() : 0;
}

// The dock takes the viewer's height plus what it draws around it (title, grip).
void TfrmTransactionEditor::setViewerHeight(int height)
{
    int around = Panel4->height() - viewerHeight();
    resizeDocks({ Panel4 }, { height + around }, Qt::Vertical);
}

void TfrmTransactionEditor::KnurlyControl1MouseDown(QMouseEvent *event)
{
    m_resizing = true;
    m_lastY = KnurlyControl1->mapTo(this, event->position().toPoint()).y();
}

void TfrmTransactionEditor::KnurlyControl1MouseMove(QMouseEvent *event)
{
    QPoint point = event->position().toPoint();
    int y = KnurlyControl1->mapTo(this, point).y();
    if (m_resizing && y != m_lastY) {
        setViewerHeight(viewerHeight() + m_lastY - y);
        m_lastY = y;
        m_dragged = true;
        return;
    }
    int middle = KnurlyControl1->width() / 2;
    bool onArrow = point.x() >= middle - 8 && point.x() <= middle + 8;
    KnurlyControl1->setCursor(onArrow ? Qt::PointingHandCursor : Qt::SplitVCursor);
}

void TfrmTransactionEditor::KnurlyControl1MouseUp(QMouseEvent *)
{
    m_resizing = false;
}

// A click after a drag only ends the drag; otherwise it opens the viewer over the window or
// folds it to a strip, the arrow showing what the next click does.
void TfrmTransactionEditor::KnurlyControl1Click()
{
    if (m_dragged) {
        m_dragged = false;
        return;
    }
    if (KnurlyControl1->ArrowDirection() == TArrowDirection::adUp) {
        setViewerHeight(height() - Panel5->height() - TabControl1->height() - StatusBar1->height());
        KnurlyControl1->setArrowDirection(TArrowDirection::adDown);
    } else {
        setViewerHeight(FoldedViewerHeight);
        KnurlyControl1->setArrowDirection(TArrowDirection::adUp);
    }
}
