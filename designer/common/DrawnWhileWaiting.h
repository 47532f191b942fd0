#pragma once

// Keeps the designer's windows drawn while the GUI thread is blocked in an exchange with the
// server. For its lifetime the socket's waits run in short slices, and between them the
// window system's expose and paint work, posted window messages and due timers run (the busy
// window's animation among them), but no user input: that stays queued for the exchange's
// own pump points, or for after it. The socket must outlive this object, which puts back the
// socket's previous wait hook when it ends.

#include <functional>

class ClientSocket;
class QWidget;

class DrawnWhileWaiting
{
public:
    explicit DrawnWhileWaiting(ClientSocket &socket);
    ~DrawnWhileWaiting();
    DrawnWhileWaiting(const DrawnWhileWaiting &) = delete;
    DrawnWhileWaiting &operator=(const DrawnWhileWaiting &) = delete;

    // Shows window and waits (at most two seconds) until the window system has put it on
    // screen, then paints it there at once. Under a window manager a window is mapped a while
    // after it is shown and what is painted before that is lost; a blocking exchange started
    // at once would leave it blank until its first wait.
    static void showOnScreen(QWidget &window);

private:
    ClientSocket &m_socket;
    std::function<void()> m_previousHook;
};
