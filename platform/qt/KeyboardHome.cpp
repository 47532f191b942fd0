#include "platform/qt/KeyboardHome.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QWindow>

namespace
{

// How long the window system may take to hand the keyboard back to a window after a modal
// window closed. Asking is not getting: until the window is active again, the one the window
// system chose by itself may be active, or none.
constexpr int ActivationGraceMs = 1000;

// The home last given back, while its window has not become active again.
struct PendingReturn {
    QPointer<QWidget> window;
    QPointer<QWidget> control;
    QDeadlineTimer until;
};

PendingReturn &pendingReturn()
{
    static PendingReturn pending;
    return pending;
}

// The window the person last worked in.
QPointer<QWidget> &lastWorkWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// A window a person works in: not a modal window, which has a home of its own, and not a
// passing one (a busy window, a splash) that never takes the keyboard where the window system
// keeps to that.
bool isWorkWindow(const QWidget *window)
{
    return window && !window->isModal() && !window->testAttribute(Qt::WA_ShowWithoutActivating);
}

bool stillPending(const PendingReturn &pending, const QWidget *active)
{
    return pending.window && pending.window->isVisible() && active != pending.window
        && !pending.until.hasExpired();
}

bool canTakeFocus(const QWidget *window, const QWidget *control)
{
    return control && window->isAncestorOf(control) && control->isVisible() && control->isEnabled();
}

// Once the window given the keyboard back is active again the return is done: what is active
// next is the person's or the program's choice.
void noteActivation()
{
    QWidget *active = QApplication::activeWindow();
    if (isWorkWindow(active))
        lastWorkWindow() = active;
    PendingReturn &pending = pendingReturn();
    if (active && active == pending.window)
        pending = {};
}

} // namespace

void KeyboardHome::followActivations()
{
    static const bool following = [] {
        QObject::connect(
            qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *) { noteActivation(); });
        noteActivation();
        return true;
    }();
    static_cast<void>(following);
}

// A box that opens right after another closed finds no window active, or the one the window
// system chose meanwhile: the keyboard still belongs where the earlier box sent it back. One
// that opens over a passing window, or when the window that had the keyboard has just gone,
// belongs over the window the person worked in last.
KeyboardHome::KeyboardHome()
{
    followActivations();
    QWidget *active = QApplication::activeWindow();
    const PendingReturn &pending = pendingReturn();
    if (stillPending(pending, active)) {
        m_window = pending.window;
        m_control = pending.control;
        return;
    }
    if (!active || !(isWorkWindow(active) || active->isModal())) {
        QWidget *last = lastWorkWindow();
        active = last && last->isVisible() ? last : nullptr;
    }
    if (active) {
        m_window = active;
        m_control = active->focusWidget();
    }
}

KeyboardHome::~KeyboardHome()
{
    if (!m_window || !m_window->isVisible())
        return;
    // Another modal window still open keeps the keyboard; its own home comes back after it.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != m_window)
        return;
    if (canTakeFocus(m_window, m_control))
        m_control->setFocus(Qt::ActiveWindowFocusReason);
    m_window->activateWindow();
    PendingReturn &pending = pendingReturn();
    pending.window = m_window;
    pending.control = m_control;
    pending.until = QDeadlineTimer(ActivationGraceMs);
}
