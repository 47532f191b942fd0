/*
 * Runs SocketObj exchanges against a ScriptedServer over loopback TCP. The fixture points a
 * ClientSocket with ShortWaits at the server's port, and exchange runs open, send, receive and
 * close, counting calls of the pump callback. Parameterized rows script replies with pauses,
 * drips, floods or early closes. They check what the reply gains, which failures throw SocketError
 * through the socket's error hook, and which failures a hook that clears the code turns into a
 * quiet end. A final test uses a listener that never accepts, to show that a send nobody reads
 * closes the socket.
 */
#include "model/SocketObj.h"

#include "model/SocketMsg.h"
#include "platform/ClientSocket.h"
#include "platform/LibraryError.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/RowName.h"
#include "tests/support/ShortWaits.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace std::string_literals;

namespace
{

class SocketObjExchange : public testing::Test
{
protected:
    // Members are built before this body runs, so server.port() already names the listening port.
    SocketObjExchange()
    {
        socket.setAddress("127.0.0.1");
        socket.setPort(server.port());
    }

    // One exchange as every caller makes it: open, send, empty, receive, close.
    SocketMsg exchange(const SocketMsg &request, SocketMsg reply = {})
    {
        // The callback counts pumps; one test expects at least one call during the exchange.
        SocketObj client(&socket, [this] { ++pumps; });
        client.open();
        client << request;
        // reply arrives by value and may be pre-seeded, so rows can check that receive keeps pairs
        // already present.
        client >> reply;
        client.close();
        return reply;
    }

    ScriptedServer server;
    ClientSocket socket { ShortWaits };
    int pumps = 0;
};

} // namespace

TEST_F(SocketObjExchange, SendsTheRequestAndStoresTheReply)
{
    server.script(SocketMsg { { "sysResultStatus", "0" }, { "b", "" } });
    SocketMsg reply = exchange({ { "sysRequest", "List Models" }, { "sysReply", "True" } });

    EXPECT_EQ(reply, (SocketMsg { { "sysResultStatus", "0" }, { "b", "" } }));
    ASSERT_EQ(server.requests().size(), 1u);
    // sysReply goes before sysRequest because keys are written in byte order.
    EXPECT_EQ(server.requests()[0].bytes, "sysReply\0True\0sysRequest\0List Models\0\x04\0"s);
    EXPECT_GT(pumps, 0);
}

TEST_F(SocketObjExchange, EmptyMessageGoesOutAsTheEndMarkAlone)
{
    exchange({});
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].bytes, "\x04\0"s);
}

TEST_F(SocketObjExchange, SendOnAClosedSocketWritesNothing)
{
    // The socket was never opened: send must neither throw nor reach the server.
    SocketObj client(&socket);
    EXPECT_NO_THROW(client.send({ { "k", "v" } }));
    EXPECT_EQ(server.requests().size(), 0u);
}

struct ReplyCase {
    const char *name;
    ScriptedReply reply;
    SocketMsg stored; // on top of {"kept", "yes"}, which must survive every case
};

class SocketObjReply : public SocketObjExchange, public testing::WithParamInterface<ReplyCase>
{
};

TEST_P(SocketObjReply, StoresWhatTheWireRulesAllow)
{
    server.script(GetParam().reply);
    SocketMsg expected = GetParam().stored;
    expected.set("kept", "yes");
    EXPECT_EQ(exchange({ { "sysRequest", "x" } }, { { "kept", "yes" } }), expected);
}

// Traces: with a, 1, k then 04 in a value place, the message ends on an odd count and stores
// nothing, and later bytes are ignored. A 300 ms pause inside "a\0x" ends "x" as a string, giving
// a, x, y, b. A pause right after "a\0" adds an empty string, giving a, "", b, c. Bytes dripped
// every 5 ms arrive as one message.
INSTANTIATE_TEST_SUITE_P(, SocketObjReply,
    testing::Values(ReplyCase { "ThreeStringsLeaveTheMessageUnchanged",
                        ScriptedReply::raw("a\0b\0c\0\x04\0"s), {} },
        ReplyCase { "RepeatedKeyKeepsItsSecondValue",
            ScriptedReply::raw("k\0"
                               "1\0k\0"
                               "2\0\x04\0"s),
            { { "k", "2" } } },
        ReplyCase { "ValueThatIsTheEndMarkWithEvenPairsBefore",
            ScriptedReply::raw("a\0"
                               "1\0k\0\x04\0z\0z\0\x04\0"s),
            {} },
        ReplyCase { "EndMarkAfterOnePairStoresIt",
            ScriptedReply::raw("a\0"
                               "1\0\x04\0b\0"
                               "2\0\x04\0"s),
            { { "a", "1" } } },
        ReplyCase {
            "EmptyValueIsReceivedAsEmpty", ScriptedReply::raw("k\0\0\x04\0"s), { { "k", "" } } },
        ReplyCase { "NoByteWithinTheDataWaitStoresNothing",
            ScriptedReply::message({ { "late", "1" } }).after(1500ms), {} },
        ReplyCase { "PauseInsideAStringSplitsIt",
            ScriptedReply { {}, { { "a\0x"s, 300ms }, { "y\0b\0\x04\0"s, {} } }, {} },
            { { "a", "x" }, { "y", "b" } } },
        ReplyCase { "PauseBetweenStringsAddsAnEmptyString",
            ScriptedReply { {}, { { "a\0"s, 300ms }, { "b\0c\0\x04\0"s, {} } }, {} },
            { { "a", "" }, { "b", "c" } } },
        ReplyCase { "DrippedBytesFasterThanTheWaitArriveWhole",
            ScriptedReply::drip("a\0"
                                "1\0\x04\0"s,
                5ms),
            { { "a", "1" } } }),
    rowName);

TEST_F(SocketObjExchange, SilentPeerEndsTheReceiveAfterTheEmptyReadBound)
{
    server.script(ScriptedReply::raw("a\0"
                                     "1\0"s)
                      .thenHold(5000ms));
    auto started = std::chrono::steady_clock::now();
    SocketMsg reply = exchange({ { "sysRequest", "x" } });
    auto took = std::chrono::steady_clock::now() - started;
    // Ten empty reads of 200 ms each; the nine empty strings before the tenth make the count odd.
    EXPECT_TRUE(reply.empty());
    // The server holds for 5000 ms, so finishing under 4000 ms shows that the empty-read bound,
    // not the peer, ended the receive.
    EXPECT_LT(took, 4000ms);
}

struct UnboundedReplyCase {
    const char *name;
    ScriptedReply reply;
    ReplyLimits limits;
    int errorCode; // what the error hook sees and SocketError carries
};

class SocketObjUnboundedReply : public SocketObjExchange,
                                public testing::WithParamInterface<UnboundedReplyCase>
{
};

// A peer that never ends its reply must not hold the program, and one that closes before the
// end mark has not answered: past the exchange wait or the reply limits, or at the peer's
// close, the exchange fails as a broken connection does, through the error hook.
TEST_P(SocketObjUnboundedReply, FailsLikeABrokenConnection)
{
    const UnboundedReplyCase &c = GetParam();
    server.script(c.reply);
    SocketWaits waits = ShortWaits;
    // The 100-byte drip at 25 ms a byte takes about 2500 ms, well past this 600 ms exchange wait,
    // even though each byte beats the read wait.
    waits.exchange = 600ms;
    socket.setWaits(waits);
    std::vector<int> hookSaw;
    // The hook leaves the code untouched, so the failure goes on to raise SocketError.
    socket.setErrorHook([&](int &code) { hookSaw.push_back(code); });
    SocketObj client(&socket, {}, c.limits);
    client.open();
    client << SocketMsg { { "sysRequest", "x" } };
    SocketMsg reply;
    auto started = std::chrono::steady_clock::now();
    try {
        client >> reply;
        ADD_FAILURE() << "receive returned";
    } catch (const SocketError &error) {
        EXPECT_EQ(error.errorCode(), c.errorCode);
        // The error text must include std::strerror of the same code the hook saw.
        EXPECT_NE(std::string(error.what()).find(std::strerror(c.errorCode)), std::string::npos)
            << error.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3000ms);
    EXPECT_EQ(hookSaw, std::vector<int> { c.errorCode });
    EXPECT_FALSE(socket.isOpen());
    EXPECT_TRUE(reply.empty());
}

// Traces: 4 MiB with no zero passes the 256 KiB byte limit. 4 MiB of zeros is millions of empty
// strings, past the 10000-string limit; both give EMSGSIZE. Any close before the end mark gives
// ECONNRESET, whether the count is even, odd or mid-string.
INSTANTIATE_TEST_SUITE_P(, SocketObjUnboundedReply,
    testing::Values(UnboundedReplyCase { "DripFasterThanTheReadWaitOutlastsTheExchangeWait",
                        ScriptedReply::drip(std::string(100, 'a'), 25ms), {}, ETIMEDOUT },
        UnboundedReplyCase { "FloodWithoutEndMarkPassesTheByteLimit",
            ScriptedReply::raw(std::string(4 * 1024 * 1024, 'x')), { .bytes = 256 * 1024 },
            EMSGSIZE },
        UnboundedReplyCase { "FloodOfZeroBytesPassesTheStringLimit",
            ScriptedReply::raw(std::string(4 * 1024 * 1024, '\0')), { .strings = 10000 },
            EMSGSIZE },
        UnboundedReplyCase {
            "PeerClosingWithoutAByte", ScriptedReply::closeEarly(), {}, ECONNRESET },
        UnboundedReplyCase { "PeerClosingAfterEvenPairsWithoutEndMark",
            ScriptedReply::raw("a\0"
                               "1\0b\0"
                               "2\0"s),
            {}, ECONNRESET },
        UnboundedReplyCase { "PeerClosingInsideAStringWithoutEndMark",
            ScriptedReply::raw("a\0"
                               "1\0b\0"
                               "2\0partial"s),
            {}, ECONNRESET },
        UnboundedReplyCase { "PeerClosingAfterOddStringsWithoutEndMark",
            ScriptedReply::raw("a\0"
                               "1\0b\0"s),
            {}, ECONNRESET }),
    rowName);

namespace
{

struct SwallowedFailureCase {
    const char *name;
    ScriptedReply reply;
    ReplyLimits limits;
    int reported; // the one error code the hook is given
};

class SocketObjSwallowedFailure : public SocketObjExchange,
                                  public testing::WithParamInterface<SwallowedFailureCase>
{
};

} // namespace

// An error hook that clears the code turns the failure into a quiet close: the exchange ends
// with the pairs read before it, and the hook hears of the failure once.
TEST_P(SocketObjSwallowedFailure, EndsTheReplyQuietly)
{
    server.script(GetParam().reply);
    std::vector<int> reported;
    // Setting code to 0 is what lets receive return instead of throwing.
    socket.setErrorHook([&reported](int &code) {
        reported.push_back(code);
        code = 0;
    });
    SocketObj client(&socket, {}, GetParam().limits);
    client.open();
    client << SocketMsg { { "sysRequest", "x" } };
    SocketMsg reply;
    EXPECT_NO_THROW(client >> reply);
    // In both rows only a and 1 are whole before the failure: the "partial" string, or 1 MiB of x
    // past the 64 KiB limit, is dropped.
    EXPECT_EQ(reply, (SocketMsg { { "a", "1" } }));
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(reported, std::vector<int> { GetParam().reported });
}

INSTANTIATE_TEST_SUITE_P(, SocketObjSwallowedFailure,
    testing::Values(SwallowedFailureCase { "PeerClose",
                        ScriptedReply::raw("a\0"
                                           "1\0partial"s),
                        {}, ECONNRESET },
        SwallowedFailureCase { "ReplyLimit",
            ScriptedReply::raw("a\0"
                               "1\0"s
                + std::string(1024 * 1024, 'x')),
            { .bytes = 64 * 1024 }, EMSGSIZE }),
    rowName);

TEST_F(SocketObjExchange, RefusedConnectionRaisesTheSocketError)
{
    // The server is stopped first, so the connect is refused and open throws.
    server.stop();
    SocketObj client(&socket);
    EXPECT_THROW(client.open(), SocketError);
}

TEST_F(SocketObjExchange, LargeReplyArrivesIntact)
{
    SocketMsg big;
    // 5000 pairs of roughly 48 bytes each make about 240 KB, enough to need many reads.
    for (int i = 0; i < 5000; ++i)
        big.set("key" + std::to_string(i), std::string(40, static_cast<char>('a' + i % 26)));
    server.script(big);
    EXPECT_EQ(exchange({ { "sysRequest", "x" } }), big);
}

TEST(SocketObjWrite, PeerThatNeverReadsEndsTheSendAndClosesTheConnection)
{
    // A listener that never accepts: the kernel completes the handshake, then nobody reads,
    // so once the buffers are full every write takes 0 bytes.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port left at 0, so bind lets the kernel pick one, and getsockname reads it back.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length), 0);

    // Short read and write waits let a write that gets 0 bytes end the send quickly.
    ClientSocket socket({ .read = 20ms, .write = 20ms, .data = 100ms, .connect = 1000ms });
    socket.setAddress("127.0.0.1");
    socket.setPort(ntohs(address.sin_port));
    SocketObj client(&socket);
    client.open();
    // 64 MiB is far more than loopback buffers can take from a peer that never reads.
    client.send({ { "sysData", std::string(64 * 1024 * 1024, 'x') } });
    EXPECT_FALSE(socket.isOpen());
    ::close(listener);
}
