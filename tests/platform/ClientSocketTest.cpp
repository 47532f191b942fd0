/*
 * Tests a client socket against a scripted local server and against a port where nothing listens.
 * A failed connect raises SocketError carrying ECONNREFUSED, and the error hook sees the code
 * first; a hook that sets the code to zero swallows the error. The socket connects to whichever of
 * host or address was set last. The other tests send a request, then use waitForData and read to
 * check three things: a peer that closes leaves the socket closed, a silent peer leaves it open
 * with nothing read, and a wait hook runs many times in a long wait and ends the wait by closing
 * the socket.
 */
#include "platform/ClientSocket.h"
#include "platform/LibraryError.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/RowName.h"
#include "tests/support/ShortWaits.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace std::chrono_literals;

// One target that cannot be connected to; name labels the row through rowName.
struct UnusableTarget {
    const char *name;
    std::string host;
    std::string address;
};

class ClientSocketUnusableTarget : public testing::TestWithParam<UnusableTarget>
{
};

TEST_P(ClientSocketUnusableTarget, FailsLikeARefusedConnection)
{
    ClientSocket socket(ShortWaits);
    socket.setHost(GetParam().host);
    socket.setAddress(GetParam().address);
    socket.setPort(portNothingListensOn());
    // Starts at 0, so the check after open shows that the hook ran and saw the same code as the
    // exception.
    int hookCode = 0;
    socket.setErrorHook([&](int &code) { hookCode = code; });
    try {
        socket.open();
        // Reached only if open returned without raising.
        FAIL() << "open() should have raised";
    } catch (const SocketError &error) {
        EXPECT_EQ(error.errorCode(), ECONNREFUSED);
    }
    EXPECT_EQ(hookCode, ECONNREFUSED);
    EXPECT_FALSE(socket.isOpen());
}

INSTANTIATE_TEST_SUITE_P(, ClientSocketUnusableTarget,
    testing::Values(UnusableTarget { "EmptyTarget", "", "" },
        UnusableTarget { "AnyAddress", "", "0.0.0.0" },
        UnusableTarget { "NothingListening", "", "127.0.0.1" },
        UnusableTarget { "NothingListeningByName", "localhost", "" }),
    rowName);

TEST(ClientSocket, ConnectsToWhicheverTargetWasSetLast)
{
    ScriptedServer server;
    ClientSocket socket(ShortWaits);
    socket.setPort(server.port());

    // The host is set after the address, so the host is the target.
    socket.setAddress("0.0.0.0");
    socket.setHost("localhost");
    EXPECT_EQ(socket.target(), "localhost");
    EXPECT_NO_THROW(socket.open());
    socket.close();

    // The host is a name that cannot resolve; the address set after it replaces it as the target,
    // so open must still succeed.
    socket.setHost("no-such-host.invalid");
    socket.setAddress("127.0.0.1");
    EXPECT_EQ(socket.target(), "127.0.0.1");
    EXPECT_NO_THROW(socket.open());
    socket.close();
    // Two connections must reach the server, which shows that both opens really connected.
    EXPECT_TRUE(server.waitForConnections(2, 2000ms));
}

TEST(ClientSocket, ErrorHookThatClearsTheCodeSwallowsTheError)
{
    ClientSocket socket(ShortWaits);
    socket.setAddress("127.0.0.1");
    socket.setPort(portNothingListensOn());
    // The hook clears the code through its reference, so open returns quietly even though the
    // connection failed.
    socket.setErrorHook([](int &code) { code = 0; });
    EXPECT_NO_THROW(socket.open());
    EXPECT_FALSE(socket.isOpen());
}

TEST(ClientSocket, PeerThatClosesLeavesTheSocketClosed)
{
    ScriptedServer server;
    server.script(ScriptedReply::raw("ab"));
    ClientSocket socket(ShortWaits);
    socket.setAddress("127.0.0.1");
    socket.setPort(server.port());
    socket.open();
    socket.write("x\0\x04\0", 4);

    // The server has sent "ab" and then closed, so data is ready well before 2000 ms.
    ASSERT_TRUE(socket.waitForData(2000ms));
    std::string received;
    char buffer[16];
    // The loop ends when read returns 0; by then all of "ab" has been drained and the close has
    // been seen.
    while (std::size_t count = socket.read(buffer, sizeof buffer))
        received.append(buffer, count);
    EXPECT_EQ(received, "ab");
    EXPECT_FALSE(socket.isOpen());
}

TEST(ClientSocket, SilentPeerMakesReadReturnNothingWithinItsWait)
{
    ScriptedServer server;
    // The server sends nothing and holds the connection for 500 ms, longer than the 100 ms wait
    // below.
    server.script(ScriptedReply::raw("").thenHold(500ms));
    ClientSocket socket(ShortWaits);
    socket.setAddress("127.0.0.1");
    socket.setPort(server.port());
    socket.open();
    socket.write("\x04\0", 2);
    char buffer[4];
    EXPECT_FALSE(socket.waitForData(100ms));
    // With no data, read returns 0 instead of blocking; the socket stays open because the peer has
    // not closed it.
    EXPECT_EQ(socket.read(buffer, sizeof buffer), 0u);
    EXPECT_TRUE(socket.isOpen());
}

// The waits a wait hook runs through: for the first reply byte, and for one read inside the
// reply. In each the peer keeps the socket waiting 300 ms, many slices long.
struct HookedWait {
    const char *name;
    ScriptedReply reply;
    std::string expected; // what the reads bring, the first before the long wait
};

// Each test starts connected, with the request sent and the row's reply scripted, so all that is
// left is to wait for data.
class ClientSocketWaitHook : public testing::TestWithParam<HookedWait>
{
protected:
    ClientSocketWaitHook()
    {
        server.script(GetParam().reply);
        socket.setAddress("127.0.0.1");
        socket.setPort(server.port());
        socket.open();
        socket.write("\x04\0", 2);
    }

    ScriptedServer server;
    // Both waits given here outlast the peer's 300 ms pause, so only the hook count tells how the
    // wait was spent.
    ClientSocket socket { shortWaitsWith(2000ms, 2000ms) };
};

TEST_P(ClientSocketWaitHook, RunsAllThroughTheWaitWhichEndsWhenDataComes)
{
    int calls = 0;
    socket.setWaitHook([&] { ++calls; });

    ASSERT_TRUE(socket.waitForData(2000ms));
    std::string received;
    char buffer[16];
    // The loop runs until the expected size is reached rather than until read returns 0, because
    // the drip reply arrives in pieces and the peer stays open.
    while (received.size() < GetParam().expected.size()) {
        std::size_t count = socket.read(buffer, sizeof buffer);
        // A zero count means a read gave up in the middle of the reply; the message shows how much
        // had arrived.
        ASSERT_GT(count, 0u) << "after " << received;
        received.append(buffer, count);
    }
    EXPECT_EQ(received, GetParam().expected);
    // 300 ms of 20 ms slices: a hook run only once per wait would be called once.
    EXPECT_GT(calls, 2);
}

INSTANTIATE_TEST_SUITE_P(, ClientSocketWaitHook,
    testing::Values(HookedWait { "FirstByte", ScriptedReply::raw("ab").after(300ms), "ab" },
        HookedWait { "InsideTheReply", ScriptedReply::drip("ab", 300ms), "ab" }),
    rowName);

TEST(ClientSocket, WaitHookThatClosesTheSocketEndsTheWait)
{
    ScriptedServer server;
    // The server stays silent for as long as the wait below, so only the hook can end the wait
    // early.
    server.script(ScriptedReply::raw("").thenHold(800ms));
    ClientSocket socket(ShortWaits);
    socket.setAddress("127.0.0.1");
    socket.setPort(server.port());
    socket.open();
    socket.write("\x04\0", 2);
    int calls = 0;
    // The hook closes the socket on its first call.
    socket.setWaitHook([&] {
        ++calls;
        socket.close();
    });

    // Closing ends the wait at once: waitForData returns false and the hook runs exactly once, not
    // once per slice.
    EXPECT_FALSE(socket.waitForData(800ms));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(socket.isOpen());
}
