// The socket's waits kept drawn: the window system's work and timers run all through a wait
// while the object lives, and the socket has its own hook back when it goes.

#include "designer/common/DrawnWhileWaiting.h"

#include "platform/ClientSocket.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/ShortWaits.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(DrawnWhileWaitingTest, TimersRunThroughTheWaitAndTheSocketsOwnHookComesBack)
{
    ScriptedServer server;
    server.script(ScriptedReply::raw("ab").after(300ms).thenHold(300ms));
    ClientSocket socket(shortWaitsWith(2000ms));
    socket.setAddress("127.0.0.1");
    socket.setPort(server.port());
    socket.open();
    socket.write("\x04\0", 2);
    int ownHookCalls = 0;
    socket.setWaitHook([&] { ++ownHookCalls; });
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] { ++ticks; });
    timer.start();

    {
        DrawnWhileWaiting drawn(socket);
        ASSERT_TRUE(socket.waitForData(2000ms));
    }
    // 300 ms of 20 ms turns; a timer left to the event loop would not have fired at all.
    EXPECT_GT(ticks, 2);
    EXPECT_EQ(ownHookCalls, 0);

    char buffer[4];
    EXPECT_EQ(socket.read(buffer, sizeof buffer), 2u);
    EXPECT_EQ(socket.read(buffer, sizeof buffer), 0u); // the peer holds the line a while
    EXPECT_GT(ownHookCalls, 0);
}
