#include "monitor/console/BusyDisplay.h"

#include "monitor/console/RuntimeConsole.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/BusyAnimation.h"

#include <QApplication>
#include <QEvent>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QWindow>

#include <utility>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

constexpr const char *BusyText = "  Loading data from Engine...";
// Between exchanges the console is painted at this pace at most: twice per frame of the
// animation, the only thing that moves while the display is up.
constexpr std::chrono::milliseconds FrameTime { BusyAnimation::FrameInterval / 2 };

bool isOperatorInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Whether the window the receiver lies in is still on screen.
bool onShownWindow(QObject *receiver)
{
    if (auto *widget = qobject_cast<QWidget *>(receiver))
        return widget->window()->isVisible();
    if (auto *window = qobject_cast<QWindow *>(receiver))
        return window->isVisible();
    return true;
}

} // namespace

// Watches the operator's input for the whole program while an action's display is up.
// Holding: input that reaches the program then (the platform keeps most of it queued while
// an exchange is waited for) is kept, with the control it was aimed at, for the end of the
// action. Screening: input for a window no longer shown is dropped.
class BusyDisplay::InputGate : public QObject
{
public:
    enum class Mode { Open, Holding, Screening };

    explicit InputGate(BusyDisplay &display)
        : m_display(display)
    {
    }

    void setMode(Mode mode)
    {
        if (mode != Mode::Open && m_mode == Mode::Open)
            QCoreApplication::instance()->installEventFilter(this);
        else if (mode == Mode::Open && m_mode != Mode::Open)
            QCoreApplication::instance()->removeEventFilter(this);
        m_mode = mode;
    }

    // Hands the held input over, oldest first, and keeps none.
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> takeHeld()
    {
        return std::exchange(m_held, {});
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (!isOperatorInput(event))
            return false;
        // Input handled outside an exchange's wait comes from an event loop that runs after
        // the action's last exchange (a box's, or the console's own): the action is over.
        // What the platform kept queued until then comes to a window first; it was made
        // while the controls were greyed, so it goes out with the held input, before they
        // come back. Input sent straight to a control is the program's own, sent now.
        if (m_mode == Mode::Holding && !m_display.m_inExchange) {
            if (qobject_cast<QWindow *>(receiver)) {
                m_held.emplace_back(receiver, event->clone());
                m_display.settle();
                return true;
            }
            m_display.settle();
        }
        if (m_mode == Mode::Holding) {
            m_held.emplace_back(receiver, event->clone());
            return true;
        }
        return m_mode == Mode::Screening && !onShownWindow(receiver);
    }

private:
    BusyDisplay &m_display;
    Mode m_mode = Mode::Open;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_held;
};

BusyDisplay::BusyDisplay(TPagesDlg &dialog)
    : m_dialog(dialog)
    , m_gate(std::make_unique<InputGate>(*this))
{
}

BusyDisplay::~BusyDisplay()
{
    if (QCoreApplication::instance())
        m_gate->setMode(InputGate::Mode::Open);
}

std::chrono::milliseconds BusyDisplay::exchangeStarting()
{
    if (!m_actionOpen)
        openAction();
    m_inExchange = true;
    auto taken = Clock::now() - m_actionStart;
    if (taken < Delay)
        return std::chrono::duration_cast<std::chrono::milliseconds>(Delay - taken);
    show();
    return std::chrono::milliseconds(0);
}

void BusyDisplay::openAction()
{
    m_actionOpen = true;
    m_shownInAction = false;
    m_idleDue = false;
    m_actionStart = Clock::now();
    m_focusBeforeAction = QApplication::focusWidget();
    postEndCheck();
}

// Posted, the check runs when the console's event loop next gets control: after the
// handler that made the exchanges has returned, or inside a box it shows.
void BusyDisplay::postEndCheck()
{
    if (m_endPosted || !QCoreApplication::instance())
        return;
    m_endPosted = true;
    QMetaObject::invokeMethod(
        &m_dialog, [this] { endCheck(); }, Qt::QueuedConnection);
}

void BusyDisplay::endCheck()
{
    m_endPosted = false;
    // The wait of an exchange runs the event loop too; the exchange posts the check again.
    if (!m_inExchange)
        settle();
}

void BusyDisplay::show()
{
    if (!m_shownInAction && m_actionOpen) {
        m_shownInAction = true;
        m_gate->setMode(InputGate::Mode::Holding);
    }
    putUp();
    keepDrawing();
}

void BusyDisplay::putUp()
{
    // Once up, each further exchange of the action finds it as it was left.
    if (m_shown && m_greyed)
        return;
    m_shown = true;
    m_dialog.Animator1->show();
    m_dialog.StatusBar1->showMessage(toQString(BusyText));
    setWorkingControls(false);
}

// The counterpart of putUp, but for the working controls, which each caller leaves as it must.
void BusyDisplay::takeDown()
{
    m_shown = false;
    m_dialog.Animator1->hide();
    m_dialog.StatusBar1->clearMessage();
}

// Painting and the animation's timer run in the slices of an exchange's wait; what the
// display puts up is painted at once, and a chain of exchanges that end within the spin of
// that wait is given a frame here.
void BusyDisplay::keepDrawing()
{
    auto now = Clock::now();
    if (now - m_lastDrawn < FrameTime)
        return;
    m_lastDrawn = now;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyDisplay::exchangeEnded(bool completed)
{
    m_inExchange = false;
    m_idleDue = completed;
    if (!completed)
        putUp();
    else if (!m_shownInAction)
        showIdle();
    if (m_actionOpen)
        postEndCheck();
}

void BusyDisplay::settle()
{
    if (!m_actionOpen)
        return;
    m_actionOpen = false;
    if (!m_shownInAction)
        return;
    deliverHeldInput();
    // A handler that input ran may have begun an action of its own; that one ends by itself.
    if (m_actionOpen)
        return;
    if (m_idleDue)
        showIdle();
}

// The working controls are still greyed here, so input aimed at them goes nowhere, as it
// would have gone had it been handled when it was made. Input the platform kept queued
// during the waits comes in through the same screening.
void BusyDisplay::deliverHeldInput()
{
    auto held = m_gate->takeHeld();
    m_gate->setMode(InputGate::Mode::Screening);
    for (auto &[receiver, event] : held) {
        if (receiver)
            QCoreApplication::sendEvent(receiver, event.get());
    }
    QCoreApplication::processEvents();
    // An action that this input began and that put its own display up holds input itself.
    if (!m_actionOpen || !m_shownInAction)
        m_gate->setMode(InputGate::Mode::Open);
}

void BusyDisplay::showIdle()
{
    takeDown();
    setWorkingControls(true);
    if (m_focusBeforeAction && m_focusBeforeAction->isEnabled())
        m_focusBeforeAction->setFocus(Qt::OtherFocusReason);
}

void BusyDisplay::setWorkingControls(bool enabled)
{
    const QScopedValueRollback<bool> switching(m_switching, true);
    m_greyed = !enabled;
    if (enabled)
        m_dialog.EnableAll();
    else
        m_dialog.DisableAll();
}

void BusyDisplay::controlsSwitched()
{
    if (m_switching)
        return;
    m_greyed = false;
    // A failed exchange's display stays, whatever the handler does next.
    if (!m_shown || !m_idleDue)
        return;
    m_idleDue = false;
    takeDown();
}
