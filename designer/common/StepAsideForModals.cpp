#include "designer/common/StepAsideForModals.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace
{

bool isModalWindow(const QObject *object)
{
    if (!object->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(object);
    return widget->isWindow() && widget->isModal();
}

} // namespace

StepAsideForModals::StepAsideForModals(QWidget *window, std::function<void()> reappear)
    : QObject(window)
    , m_window(window)
    , m_reappear(std::move(reappear))
{
    // A passing window: the keyboard stays with the window the person works in, so that a box
    // shown meanwhile gives it back there.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    qApp->installEventFilter(this);
}

StepAsideForModals::~StepAsideForModals()
{
    qApp->removeEventFilter(this);
}

// The window comes back only after the box's own hiding is over, and not while another
// modal window is still open.
bool StepAsideForModals::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || watched == m_window
        || !isModalWindow(watched))
        return false;
    if (type == QEvent::Show && m_window->isVisible()) {
        m_steppedAside = true;
        m_window->hide();
    } else if (type == QEvent::Hide && m_steppedAside) {
        QMetaObject::invokeMethod(
            this, [this] { reappearAfterModals(); }, Qt::QueuedConnection);
    }
    return false;
}

void StepAsideForModals::reappearAfterModals()
{
    if (!m_steppedAside || QApplication::activeModalWidget())
        return;
    m_steppedAside = false;
    if (!m_window->isVisible())
        m_reappear();
}
