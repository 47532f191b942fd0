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

// Once the window is active again the return is done: what is active next is the person's
// or the program's choice.
void endReturnOnceActive()
{
    static const bool watching = [] {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow *focus) {
            PendingReturn &pending = pendingReturn();
            if (focus && pending.window && pending.window->windowHandle() == focus)
                pending = {};
        });
        return true;
    }();
    static_cast<void>(watching);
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

} // namespace

// A box that opens right after another closed finds no window active, or the one the window
// system chose meanwhile: the keyboard still belongs where the earlier box sent it back.
KeyboardHome::KeyboardHome()
{
    QWidget *active = QApplication::activeWindow();
    const PendingReturn &pending = pendingReturn();
    if (stillPending(pending, active)) {
        m_window = pending.window;
        m_control = pending.control;
    } else if (active) {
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
    endReturnOnceActive();
    PendingReturn &pending = pendingReturn();
    pending.window = m_window;
    pending.control = m_control;
    pending.until = QDeadlineTimer(ActivationGraceMs);
}
