#include "monitor/console/BusyDisplay.h"

#include "monitor/console/RuntimeConsole.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/BusyAnimation.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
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

bool isKeyInput(const QEvent *event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

// The widget of the program whose window is window.
QWidget *widgetOfWindow(const QWindow *window)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// The control a press gives the keyboard to, as the platform does when it handles the press:
// the first enabled control from the one under the pointer up to its window that takes the
// keyboard on a click; none when the press lands on a greyed control with nothing such
// around it.
QWidget *controlTakingClickFocus(QObject *receiver, const QMouseEvent &press)
{
    QWidget *widget = qobject_cast<QWidget *>(receiver);
    QPoint point = press.position().toPoint();
    if (auto *window = qobject_cast<QWindow *>(receiver)) {
        QWidget *top = widgetOfWindow(window);
        QWidget *under = top ? top->childAt(point) : nullptr;
        widget = under ? under : top;
        if (under)
            point = under->mapFrom(top, point);
    }
    for (; widget; widget = widget->parentWidget()) {
        if (widget->isEnabled() && widget->rect().contains(point)
            && (widget->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
            return widget;
        if (widget->isWindow())
            break;
        point += widget->pos();
    }
    return nullptr;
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
// action. Screening: input for a window no longer shown is dropped, and so are keys the
// platform gives a window while the control the operator left the keyboard on is greyed.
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
        if (m_mode != Mode::Screening)
            return false;
        return !onShownWindow(receiver) || !m_display.letThrough(receiver, event);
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
    // Every move of the keyboard but the one greying a control makes is the operator's (or a
    // handler's on the operator's behalf): that is where the keyboard stays.
    QObject::connect(
        qApp, &QApplication::focusChanged, m_gate.get(), [this](QWidget *old, QWidget *now) {
            bool greyedAway = old && !old->isEnabled();
            if (now && !greyedAway)
                m_keyboardTarget = now;
        });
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
    // Qt tells of a move of the focus only after the control has taken it, and the action
    // may begin as it takes it.
    if (QWidget *focus = QApplication::focusWidget())
        m_keyboardTarget = focus;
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

// Keys the platform gives a window go to the control that has Qt's focus when they are
// handled, which is not the operator's while greying has moved it: they go to the operator's
// control, or nowhere while that is greyed. A click moves the operator's keyboard as it would
// have when it was made, also onto the control that greying moved Qt's focus to.
bool BusyDisplay::letThrough(QObject *receiver, QEvent *event)
{
    if (isKeyInput(event) && qobject_cast<QWindow *>(receiver))
        return keyboardTargetTakesKeys(*static_cast<QWindow *>(receiver));
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (QWidget *control
            = controlTakingClickFocus(receiver, *static_cast<QMouseEvent *>(event)))
            m_keyboardTarget = control;
    }
    return true;
}

bool BusyDisplay::keyboardTargetTakesKeys(const QWindow &window)
{
    if (!m_keyboardTarget || m_keyboardTarget->window()->windowHandle() != &window)
        return true;
    if (!m_keyboardTarget->isEnabled())
        return false;
    if (QApplication::focusWidget() != m_keyboardTarget)
        m_keyboardTarget->setFocus(Qt::OtherFocusReason);
    return true;
}

void BusyDisplay::showIdle()
{
    bool wasGreyed = m_greyed;
    takeDown();
    setWorkingControls(true);
    if (wasGreyed)
        giveKeyboardBack();
}

// Only where greying took Qt's focus from the operator's control: a control the operator
// clicked meanwhile has it already.
void BusyDisplay::giveKeyboardBack()
{
    if (m_keyboardTarget && m_keyboardTarget->isEnabled()
        && QApplication::focusWidget() != m_keyboardTarget)
        m_keyboardTarget->setFocus(Qt::OtherFocusReason);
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
