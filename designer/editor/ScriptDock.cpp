#include "designer/editor/ScriptDock.h"

#include "designer/editor/Knurlycontrol.h"
#include "designer/script/TfrmCommandScriptViewer.h"
#include "model/OBJTransaction.h"
#include "platform/qt/NamedWidget.h"

#include <QDockWidget>
#include <QMainWindow>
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

ScriptDock::ScriptDock(
    QMainWindow &window, ShellServices services, std::function<void()> saveChoice)
    : m_window(window)
    , m_services(std::move(services))
    , m_saveChoice(std::move(saveChoice))
{
    window.setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    window.setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    m_dock = named<QDockWidget>(&window, "Panel4");
    m_dock->setAllowedAreas(Qt::BottomDockWidgetArea);
    auto *content = new QWidget(m_dock); // owned by the dock
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createGrip(content);
    m_dock->setWidget(content);
    window.addDockWidget(Qt::BottomDockWidgetArea, m_dock);
    m_dock->hide();
    m_dock->installEventFilter(new ViewerDockClose(m_dock, [this] {
        if (m_viewer)
            m_viewer->close();
    }));
}

void ScriptDock::createGrip(QWidget *content)
{
    m_gripStrip = named<QWidget>(content, "Panel5");
    m_gripStrip->setFixedHeight(11);
    auto *gripLayout = new QVBoxLayout(m_gripStrip);
    gripLayout->setContentsMargins(0, 0, 0, 0);
    m_grip = named<TKnurlyControl>(m_gripStrip, "KnurlyControl1");
    m_grip->setKnurlOrientation(TKnurlOrientation::koHorizontal);
    m_grip->setShowArrow(true);
    m_grip->setArrowDirection(TArrowDirection::adUp);
    m_grip->setCursor(Qt::SplitVCursor);
    gripLayout->addWidget(m_grip);
    content->layout()->addWidget(m_gripStrip);
    m_gripStrip->hide();
}

// Every generation names the transaction it was made for, so a registration sends the script
// under the name of the transaction it came from.
void ScriptDock::showScript(TTransaction &transaction, const TStringList &lines, bool fromMenu)
{
    m_generatedScript = lines;
    m_scriptTransaction = &transaction;
    TfrmCommandScriptViewer *viewer = getCommandScriptViewer(&m_window, &transaction, m_services);
    frmCommandScriptViewer() = viewer;
    viewer->loadScript(&transaction, lines);
    setViewer(viewer);
    if (!fromMenu)
        return;
    if (m_dockScriptViewer)
        showViewerDocked();
    else
        showViewerFloating();
    m_viewer->show();
}

// The viewer window goes in the dock below the grip; it may float with it.
void ScriptDock::setViewer(TfrmCommandScriptViewer *viewer)
{
    if (viewer == m_viewer)
        return;
    m_viewer = viewer;
    viewer->dockInto(m_dock->widget());
    m_dock->setWindowTitle(viewer->windowTitle());
    // The grip folds the docked viewer to a strip of its own choosing.
    viewer->setMinimumHeight(1);
    QObject::connect(viewer, &QObject::destroyed, &m_window, [this] { hide(); });
}

void ScriptDock::freeViewer()
{
    delete m_viewer.data();
    m_scriptTransaction = nullptr;
}

// A dock docked already is left as it is (docking it again would hide and show it).
void ScriptDock::showViewerDocked()
{
    if (m_dock->isFloating())
        m_dock->setFloating(false);
    m_dock->show();
    viewerDocked();
}

// A viewer floating already keeps the place and size the user gave it: floating it again
// would hide it, drop that place and let the window system put it anywhere.
void ScriptDock::showViewerFloating()
{
    if (!m_dock->isFloating()) {
        m_dock->setFloating(true);
        m_dock->resize(517, 367);
    }
    m_dock->show();
    tellViewerDocked(false);
}

// The choice is written at once, so it outlives a program that ends without closing the
// editor.
void ScriptDock::viewerDocked()
{
    m_gripStrip->show();
    tellViewerDocked(true);
    m_dockScriptViewer = true;
    m_saveChoice();
}

void ScriptDock::viewerUndocked()
{
    m_gripStrip->hide();
    tellViewerDocked(false);
    m_dockScriptViewer = false;
    m_saveChoice();
}

// The viewer shows its own status bar only while it floats.
void ScriptDock::tellViewerDocked(bool docked)
{
    if (m_viewer)
        m_viewer->FormEndDock(docked);
}

void ScriptDock::hide()
{
    m_gripStrip->hide();
    m_dock->hide();
}

void ScriptDock::focusViewer()
{
    if (m_viewer)
        focusAsLeft(m_viewer);
}

int ScriptDock::viewerHeight() const
{
    return m_viewer ? m_viewer->height() : 0;
}

// The dock takes the viewer's height plus what it draws around it (title, grip).
void ScriptDock::setViewerHeight(int height)
{
    int around = m_dock->height() - viewerHeight();
    m_window.resizeDocks({ m_dock }, { height + around }, Qt::Vertical);
}

void ScriptDock::gripPressed(QPoint at)
{
    m_resizing = true;
    m_lastY = m_grip->mapTo(&m_window, at).y();
}

void ScriptDock::gripMoved(QPoint at)
{
    int y = m_grip->mapTo(&m_window, at).y();
    if (m_resizing && y != m_lastY) {
        setViewerHeight(viewerHeight() + m_lastY - y);
        m_lastY = y;
        m_dragged = true;
        return;
    }
    int middle = m_grip->width() / 2;
    bool onArrow = at.x() >= middle - 8 && at.x() <= middle + 8;
    m_grip->setCursor(onArrow ? Qt::PointingHandCursor : Qt::SplitVCursor);
}

// The arrow shows what the next click does.
void ScriptDock::gripClicked(int openHeight)
{
    if (m_dragged) {
        m_dragged = false;
        return;
    }
    if (m_grip->ArrowDirection() == TArrowDirection::adUp) {
        setViewerHeight(openHeight);
        m_grip->setArrowDirection(TArrowDirection::adDown);
    } else {
        setViewerHeight(FoldedViewerHeight);
        m_grip->setArrowDirection(TArrowDirection::adUp);
    }
}
