#include "designer/common/DrawnWhileWaiting.h"

#include "platform/ClientSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace
{

constexpr int ExposeWaitMs = 2000;

// Input is left in the queue, not dropped: the exchange's pump points hand it on (or the
// window that keeps the program busy drops it there).
void runPaintAndTimers()
{
    QCoreApplication::processEvents(
        QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

} // namespace

DrawnWhileWaiting::DrawnWhileWaiting(ClientSocket &socket)
    : m_socket(socket)
    , m_previousHook(socket.waitHook())
{
    m_socket.setWaitHook(runPaintAndTimers);
}

DrawnWhileWaiting::~DrawnWhileWaiting()
{
    m_socket.setWaitHook(std::move(m_previousHook));
}

void DrawnWhileWaiting::showOnScreen(QWidget &window)
{
    window.show();
    window.raise();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed())
        && waited.elapsed() < ExposeWaitMs) {
        runPaintAndTimers();
        QThread::msleep(5);
    }
    window.repaint();
}
