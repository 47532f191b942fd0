#include "engine/server/EngineServer.h"

#include "engine/server/MemoryBudget.h"
#include "platform/LibraryError.h"
#include "model/NumberedKeys.h"
#include "tests/engine/server/HeapInUse.h"
#include "tests/engine/server/InProcessEngine.h"
#include "tests/engine/server/LargeAllocationsFail.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace
{

ServerOptions tightLimits()
{
    ServerOptions options;
    options.idleLimit = std::chrono::milliseconds(300);
    options.maxRequestBytes = 64 * 1024;
    return options;
}

// Waits up to five seconds for a condition the server reaches on its own threads.
template <typename Condition> bool eventually(Condition condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Raw bytes to the server; then either close at once, or read whatever comes back until
// the server closes. A failed write or read (the server closed first) ends the reading.
std::string sendRaw(int port, const std::string &bytes, bool closeAfterSending)
{
    ClientSocket socket(shortWaitsWith(3000ms, 3000ms));
    socket.setAddress("127.0.0.1");
    socket.setPort(port);
    socket.open();
    std::string received;
    try {
        std::size_t written = 0;
        while (written < bytes.size() && socket.isOpen())
            written += socket.write(bytes.data() + written, bytes.size() - written);
        if (closeAfterSending) {
            socket.close();
            return received;
        }
        char buffer[4096];
        while (socket.isOpen() && socket.waitForData(std::chrono::milliseconds(3000))) {
            std::size_t count = socket.read(buffer, sizeof buffer);
            received.append(buffer, count);
        }
    } catch (const SocketError &) {
    }
    return received;
}

struct BadInput {
    const char *name;
    std::string bytes;
    bool closeAfterSending;
    const char *journalKind;
    std::string reply;
};

void PrintTo(const BadInput &row, std::ostream *out)
{
    *out << row.name;
}

class BadInputTest : public testing::TestWithParam<BadInput>
{
protected:
    InProcessEngine m_engine { tightLimits() };
};

TEST_P(BadInputTest, IsHandledCleanlyAndTheServerServesOn)
{
    const BadInput &row = GetParam();
    EXPECT_EQ(sendRaw(m_engine.monitorPort, row.bytes, row.closeAfterSending), row.reply);
    ASSERT_TRUE(eventually(
        [&] { return m_engine.control("StandIn Journal").value("sysEntryCount") == "1"; }));
    EXPECT_EQ(m_engine.control("StandIn Journal").value("Entry0Kind"), row.journalKind);
    EXPECT_TRUE(eventually([&] { return m_engine.server().openConnections() == 0; }));
    EXPECT_EQ(exchange(m_engine.monitorPort, monitorRequest("List Models")).value("sysModelName0"),
        "OrderEntry");
}

std::string bytes(const char *text, std::size_t size)
{
    return std::string(text, size);
}

const BadInput badInputs[] = {
    { "GarbageThenClose", bytes("\x01\x02\xff garbage", 12), true, "incomplete", "" },
    { "RequestWithoutEndMarkThenClose", bytes("sysRequest\0List Models\0", 23), true, "incomplete",
        "" },
    { "RequestWithoutEndMarkKeptOpen", bytes("sysRequest\0List Models\0", 23), false, "idle", "" },
    { "ClientThatNeverSends", "", false, "idle", "" },
    { "OversizedRequest", std::string(200 * 1024, 'x'), false, "oversized", "" },
    { "OddCountOfStrings", bytes("sysRequest\0\x04\0", 13), false, "malformed",
        encodeMessage(SocketMsg {
            { "sysResultStatus", "-1" }, { "sysResultString", "Malformed request" } }) },
    { "EndMarkAlone", bytes("\x04\0", 2), false, "message",
        encodeMessage(SocketMsg {
            { "sysResultStatus", "-1" }, { "sysResultString", "Missing sysRequest" } }) },
};

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, testing::ValuesIn(badInputs), rowName);

TEST(ReliabilityTest, LargeScriptUnderTheLimitIsRegisteredWhole)
{
    InProcessEngine engine;
    EXPECT_EQ(exchange(engine.designerPort, generatedScriptRegistration("Big", 20000)),
        (SocketMsg { { "sysResultStatus", "0" } }));
    SocketMsg code = exchange(
        engine.monitorPort, monitorRequest("Get Trans Code", { { "sysTransName", "Big" } }));
    EXPECT_EQ(code.value("sysTextLine20000"), "     line 19999 of a long generated script");
    EXPECT_FALSE(code.contains("sysTextLine20001"));
}

std::unique_ptr<ClientSocket> openTo(int port, SocketWaits waits)
{
    auto socket = std::make_unique<ClientSocket>(waits);
    socket->setAddress("127.0.0.1");
    socket->setPort(port);
    socket->open();
    return socket;
}

std::vector<std::unique_ptr<ClientSocket>> openIdle(int port, int count)
{
    std::vector<std::unique_ptr<ClientSocket>> sockets;
    for (int i = 0; i < count; ++i)
        sockets.push_back(openTo(port, ShortWaits));
    return sockets;
}

TEST(ReliabilityTest, IdleConnectionsDoNotHoldUpOtherClients)
{
    InProcessEngine engine;
    auto idle = openIdle(engine.designerPort, 500);
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 500; }));
    int answered = 0;
    for (int i = 0; i < 1000; ++i)
        answered += exchange(engine.monitorPort, monitorRequest("Get Engine State"))
                        .value("sysTransCount")
            == "2699";
    EXPECT_EQ(answered, 1000);
    idle.clear();
    EXPECT_TRUE(eventually([&] { return engine.server().openConnections() == 0; }));
}

TEST(ReliabilityTest, ConnectionOverTheCapIsClosedWithoutReply)
{
    ServerOptions options;
    options.maxConnections = 4;
    InProcessEngine engine(options);
    auto idle = openIdle(engine.designerPort, 4);
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 4; }));
    EXPECT_EQ(
        exchangeOrBroken(engine.monitorPort, monitorRequest("List Models")), BrokenConnection);
    idle.clear();
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 0; }));
    EXPECT_EQ(exchange(engine.monitorPort, monitorRequest("List Models")).value("sysModelName0"),
        "OrderEntry");
    SocketMsg journal = engine.control("StandIn Journal");
    EXPECT_EQ(journal.value("Entry0Kind"), "over-limit");
    EXPECT_EQ(journal.value("Entry0Port"), std::to_string(engine.monitorPort));
}

// Without MSG_NOSIGNAL the late write would raise SIGPIPE and end this whole test program.
TEST(ReliabilityTest, LateReplyToAClientThatLeftIsHarmless)
{
    InProcessEngine engine;
    engine.control("StandIn Fault",
        { { "sysTarget", "Suspend Model" }, { "sysFault", "slow" }, { "sysDelayMs", "300" } });
    SocketMsg suspend = monitorRequest("Suspend Model", { { "sysModelName", "OrderEntry" } });
    EXPECT_EQ(exchange(engine.monitorPort, suspend, shortWaitsWith(20ms)), SocketMsg {});
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 0; }));
    EXPECT_EQ(exchange(engine.monitorPort, monitorRequest("List Models")).value("sysModelState0"),
        "Suspended");
}

std::vector<std::string> journalKinds(InProcessEngine &engine)
{
    SocketMsg journal = engine.control("StandIn Journal");
    std::vector<std::string> kinds;
    for (std::size_t i = 0; journal.contains(numberedKey("Entry", i) + "Kind"); ++i)
        kinds.push_back(journal.value(numberedKey("Entry", i) + "Kind"));
    return kinds;
}

bool journalHas(InProcessEngine &engine, const std::string &kind)
{
    std::vector<std::string> kinds = journalKinds(engine);
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Sixteen mebibytes of 00 bytes were a million empty strings and a gigabyte of memory; the
// same flood at a quarter of the size against a cap of 4,096 strings must cost next to
// nothing while it lasts.
TEST(ReliabilityTest, FloodOfZeroBytesCostsNoMoreThanItsStringCap)
{
    ServerOptions options;
    options.maxRequestStrings = 4096;
    InProcessEngine engine(options);
    std::string flood = std::string(4 * 1024 * 1024, '\0') + std::string("\x04\0", 2);
    std::size_t before = heapInUse();
    std::atomic<bool> flooding { true };
    std::atomic<std::size_t> peak { before };
    std::thread sampler([&] {
        while (flooding) {
            peak = std::max(peak.load(), heapInUse());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_EQ(sendRaw(engine.designerPort, flood, false), "");
    flooding = false;
    sampler.join();
    EXPECT_LT(peak - before, std::size_t(4 * 1024 * 1024));
    EXPECT_TRUE(eventually([&] { return journalHas(engine, "oversized"); }));
    EXPECT_EQ(exchange(engine.monitorPort, monitorRequest("List Models")).value("sysModelName0"),
        "OrderEntry");
}

// An idle client holds no thread: with one thread for the whole engine, a request on the
// same port is served while the idle connection waits to be cut off.
TEST(ReliabilityTest, IdleConnectionDoesNotHoldUpTheOnlyThread)
{
    ServerOptions options = tightLimits();
    options.threads = 1;
    InProcessEngine engine(options);
    auto idle = openIdle(engine.designerPort, 1);
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 1; }));
    EXPECT_EQ(exchange(engine.designerPort, monitorRequest("List Models")).value("sysModelName0"),
        "OrderEntry");
    ASSERT_TRUE(eventually([&] { return journalKinds(engine).size() == 2; }));
    std::vector<std::string> kinds = journalKinds(engine);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string> { "idle", "message" }));
}

// A byte now and then, each well within the idle limit, kept a connection (and with many of
// them, the whole connection cap) for ever; the request's own deadline cuts it off.
TEST(ReliabilityTest, TricklingClientIsCutOffWhileOthersAreServed)
{
    ServerOptions options;
    options.idleLimit = std::chrono::milliseconds(1000);
    options.requestLimit = std::chrono::milliseconds(1500);
    InProcessEngine engine(options);
    std::atomic<bool> cutOff { false };
    std::thread trickle([&] {
        ClientSocket trickler(ShortWaits);
        trickler.setAddress("127.0.0.1");
        trickler.setPort(engine.designerPort);
        auto started = std::chrono::steady_clock::now();
        try {
            trickler.open();
            while (std::chrono::steady_clock::now() - started < std::chrono::seconds(10)) {
                trickler.write("s", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        } catch (const SocketError &) {
            // the engine closed the trickling connection
        }
        cutOff = true;
    });
    int made = 0;
    int answered = 0;
    while (!cutOff) {
        ++made;
        answered += exchange(engine.monitorPort, monitorRequest("Get Engine State"),
                        shortWaitsWith(std::chrono::milliseconds(5000)))
                        .value("sysResultStatus")
            == "0";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    trickle.join();
    EXPECT_GT(made, 0);
    EXPECT_EQ(answered, made);
    EXPECT_TRUE(eventually([&] { return journalHas(engine, "overdue"); }));
}

// The engine's end of the stream reaches the client with the reply, so the client reads both
// and closes second: the closed connection's TIME_WAIT stays with the engine, and a client
// making many short connections (as the programs do) holds none of its ports for it.
TEST(ReliabilityTest, ReplyArrivesWithTheEndOfTheStream)
{
    InProcessEngine engine;
    std::string request = encodeMessage(monitorRequest("Get Engine State"));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(engine.monitorPort));
    // Clients at once, so that the engine's loops are busy as they end each connection.
    std::atomic<int> replies { 0 };
    std::atomic<int> endsWithTheReply { 0 };
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c) {
        clients.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
                    || ::send(fd, request.data(), request.size(), 0) != ssize_t(request.size())) {
                    ::close(fd);
                    continue;
                }
                WireStringReader reply;
                char buffer[4096];
                ssize_t count = 0;
                while (!reply.complete() && (count = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                    reply.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
                replies += reply.complete() ? 1 : 0;
                endsWithTheReply += ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) == 0 ? 1 : 0;
                ::close(fd);
            }
        });
    }
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(replies, 400);
    EXPECT_EQ(endsWithTheReply, 400);
}

// Full public ports make no newcomer wait: with nobody past the grace to replace, it is
// refused at once; the idle connections that fill the ports are cut off at the idle limit,
// and the ports serve again.
TEST(ReliabilityTest, PortsFullOfIdleConnectionsServeAgainOnceTheyAreCut)
{
    ServerOptions options = tightLimits();
    options.maxConnections = 4;
    options.evictionGrace = std::chrono::hours(1);
    InProcessEngine engine(options);
    auto idle = openIdle(engine.designerPort, 4);
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 4; }));
    EXPECT_EQ(
        exchangeOrBroken(engine.monitorPort, monitorRequest("List Models")), BrokenConnection);
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 0; }));
    EXPECT_EQ(exchange(engine.monitorPort, monitorRequest("List Models")).value("sysModelName0"),
        "OrderEntry");
    std::vector<std::string> kinds = journalKinds(engine);
    EXPECT_EQ(kinds,
        (std::vector<std::string> { "over-limit", "idle", "idle", "idle", "idle", "message" }));
}

// With the public ports full, a newcomer takes the place of the connection that has been
// sending its request the longest; the control port answers all the while.
TEST(ReliabilityTest, FullPublicPortsMakeRoomAndLeaveTheControlPortFree)
{
    ServerOptions options;
    options.maxConnections = 4;
    options.evictionGrace = std::chrono::milliseconds(200);
    InProcessEngine engine(options);
    auto idle = openIdle(engine.designerPort, 4);
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 4; }));
    EXPECT_EQ(engine.control("StandIn Journal").value("sysResultStatus"), "0");
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(exchange(engine.monitorPort, monitorRequest("List Models")).value("sysModelName0"),
        "OrderEntry");
    ASSERT_TRUE(eventually([&] { return journalKinds(engine).size() == 2; }));
    std::vector<std::string> kinds = journalKinds(engine);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<std::string> { "evicted", "message" }));
}

// Connections to 127.0.0.1 that send a byte every 100 ms and never finish a request, as a
// crowd of slow senders would. Cut off, they stay away.
class TricklingConnections
{
public:
    TricklingConnections(int port, int count)
    {
        for (int i = 0; i < count; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<uint16_t>(port));
            if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
                ADD_FAILURE() << "connection " << i << " failed";
            m_sockets.push_back(fd);
        }
        m_thread = std::thread([this] {
            while (!m_stopping) {
                for (int fd : m_sockets)
                    ::send(fd, "s", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }

    ~TricklingConnections()
    {
        m_stopping = true;
        m_thread.join();
        for (int fd : m_sockets)
            ::close(fd);
    }

    TricklingConnections(const TricklingConnections &) = delete;
    TricklingConnections &operator=(const TricklingConnections &) = delete;

    int count() const { return static_cast<int>(m_sockets.size()); }

    // The engine never answers a trickler, so anything to read is the end of its stream.
    int closedByEngine() const
    {
        std::vector<pollfd> watched;
        for (int fd : m_sockets)
            watched.push_back({ fd, POLLIN, 0 });
        ::poll(watched.data(), watched.size(), 0);
        return static_cast<int>(std::count_if(watched.begin(), watched.end(),
            [](const pollfd &entry) { return entry.revents != 0; }));
    }

private:
    std::vector<int> m_sockets;
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

struct FullPorts {
    const char *name;
    std::chrono::milliseconds evictionGrace;
    std::string modelListed; // in the newcomer's reply: empty when it was refused
    const char *journalKind; // what became of the newcomer, or of a slow sender for it
};

void PrintTo(const FullPorts &row, std::ostream *out)
{
    *out << row.name;
}

class FullPortsTest : public testing::TestWithParam<FullPorts>
{
};

// Slow senders arrive at twice the connection cap, on an engine with one thread. A newcomer
// takes the slowest sender's place at once, or with no sender slow enough is refused at once;
// no connection is ever left waiting unaccepted, for a slot or for a thread.
TEST_P(FullPortsTest, NewcomerIsServedOrRefusedAtOnceNeverLeftWaiting)
{
    const FullPorts &row = GetParam();
    ServerOptions options;
    options.threads = 1;
    options.maxConnections = 40;
    options.evictionGrace = row.evictionGrace;
    InProcessEngine engine(options);
    TricklingConnections crowd(engine.designerPort, 80);
    // Every slow sender is served or was cut off; none waits where the engine cannot see it.
    auto noneLeftWaiting = [&] {
        return crowd.closedByEngine() + static_cast<int>(engine.server().openConnections())
            == crowd.count();
    };
    ASSERT_TRUE(eventually(noneLeftWaiting))
        << crowd.closedByEngine() << " closed, " << engine.server().openConnections() << " open";
    // A refused newcomer's connection is closed without a reply: a broken connection.
    EXPECT_EQ(
        exchangeOrBroken(engine.designerPort, monitorRequest("List Models")).value("sysModelName0"),
        row.modelListed);
    EXPECT_TRUE(eventually([&] { return journalHas(engine, row.journalKind); }));
    EXPECT_TRUE(eventually(noneLeftWaiting));
}

const FullPorts fullPorts[] = {
    { "SlowestSenderMakesRoom", std::chrono::milliseconds(0), "OrderEntry", "evicted" },
    { "NoSenderSlowEnoughToReplace", std::chrono::hours(1), "", "over-limit" },
};

INSTANTIATE_TEST_SUITE_P(Crowds, FullPortsTest, testing::ValuesIn(fullPorts), rowName);

// Slow senders fill the public ports of an engine with one thread, and idle clients beyond
// them are refused; the control port, beside them, answers every request.
TEST(ReliabilityTest, ControlPortAnswersWhileACrowdFillsThePublicPorts)
{
    ServerOptions options;
    options.threads = 1;
    options.maxConnections = 16;
    options.evictionGrace = std::chrono::hours(1);
    InProcessEngine engine(options);
    TricklingConnections crowd(engine.designerPort, 16);
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 16; }));
    auto idle = openIdle(engine.monitorPort, 8);
    ASSERT_TRUE(eventually([&] { return journalKinds(engine).size() == 8; }));
    int answered = 0;
    for (int i = 0; i < 50; ++i)
        answered += engine.control("StandIn Clear Faults").value("sysResultStatus") == "0";
    EXPECT_EQ(answered, 50);
    EXPECT_EQ(
        exchangeOrBroken(engine.monitorPort, monitorRequest("List Models")), BrokenConnection);
    EXPECT_EQ(journalKinds(engine), std::vector<std::string>(9, "over-limit"));
}

// Mebibytes each way take their time in a debug or sanitizer build on a busy machine.
constexpr SocketWaits Patient {
    .read = 3000ms, .write = 3000ms, .data = 10000ms, .connect = 1000ms
};

// Five and a half mebibytes of a request, its end mark never sent.
std::unique_ptr<ClientSocket> requestBeingSent(InProcessEngine &engine)
{
    auto socket = openTo(engine.designerPort, Patient);
    std::string bytes = std::string("sysRequest\0Register Transaction\0sysData\0", 40)
        + std::string(5632 * 1024, 's');
    for (std::size_t written = 0; written < bytes.size();)
        written += socket->write(bytes.data() + written, bytes.size() - written);
    // Held once the engine has read it all: twice its buffer of 8 MiB. Until then a request
    // beside it may still fit.
    EXPECT_TRUE(eventually([&] { return engine.server().budgetHeld() >= (16u << 20); }))
        << engine.server().budgetHeld() << " bytes held";
    return socket;
}

SocketMsg longCodeRequest()
{
    return monitorRequest("Get Trans Code", { { "sysTransName", "Long" } });
}

// A reply of ten megabytes (a long model's code) asked for and never read: more than the
// socket's buffers take in. Making it takes several times that for a moment.
std::unique_ptr<ClientSocket> replyNotRead(InProcessEngine &engine)
{
    SocketMsg registered
        = exchange(engine.designerPort, generatedScriptRegistration("Long", 150000), Patient);
    EXPECT_EQ(registered.value("sysResultStatus"), "0");
    // Listing the registration's script would take its own share of the budget.
    engine.control("StandIn Clear Journal");
    auto socket = openTo(engine.monitorPort, Patient);
    std::string request = encodeMessage(longCodeRequest());
    socket->write(request.data(), request.size());
    // Journaled once the budget holds what making the reply takes: a request after it cannot
    // take the holder's place.
    EXPECT_TRUE(
        eventually([&] { return journalKinds(engine) == std::vector<std::string> { "message" }; }));
    return socket;
}

SocketMsg paddedModelList()
{
    return monitorRequest("List Models", { { "sysPadding", std::string(5 * 1024 * 1024, 'p') } });
}

struct HeldBytes {
    const char *name;
    std::size_t budgetMiB;
    // Opens a connection that holds bytes against the budget until it is closed.
    std::function<std::unique_ptr<ClientSocket>(InProcessEngine &engine)> hold;
    // A request that needs more than the budget leaves beside the holder, but not more than
    // the whole budget; and a key and value of its reply.
    std::function<SocketMsg()> request;
    std::string replyKey;
    std::string replyValue;
};

void PrintTo(const HeldBytes &row, std::ostream *out)
{
    *out << row.name;
}

class MemoryBudgetTest : public testing::TestWithParam<HeldBytes>
{
};

// While one client holds part of the budget, another's request that needs more than is left
// (to arrive, or to make its reply) is refused with a reply that says why, and journaled;
// once it lets go, requests are served again.
TEST_P(MemoryBudgetTest, RequestPastTheBudgetIsRefusedUntilBytesAreLetGo)
{
    const HeldBytes &row = GetParam();
    ServerOptions options;
    options.memoryBudget = row.budgetMiB * 1024 * 1024;
    InProcessEngine engine(options);
    std::unique_ptr<ClientSocket> holder = row.hold(engine);
    SocketMsg request = row.request();
    const SocketMsg refusal { { "sysResultStatus", "-1" },
        { "sysResultString", RequestOverBudget } };
    ASSERT_TRUE(eventually(
        [&] { return exchangeOrBroken(engine.monitorPort, request, Patient) == refusal; }))
        << engine.server().openConnections() << " open, " << engine.server().budgetHeld()
        << " bytes held, journal: "
        << testing::PrintToString(journalKinds(engine));
    EXPECT_TRUE(eventually([&] { return journalHas(engine, "over-limit"); }));
    holder.reset();
    EXPECT_TRUE(eventually([&] {
        return exchange(engine.monitorPort, request, Patient).value(row.replyKey) == row.replyValue;
    }));
}

const HeldBytes heldBytes[] = {
    { "RequestBeingSent", 24, requestBeingSent, paddedModelList, "sysModelName0", "OrderEntry" },
    { "ReplyNotRead", 48, replyNotRead, longCodeRequest, "sysTextLine150000",
        "     line 149999 of a long generated script" },
};

INSTANTIATE_TEST_SUITE_P(Holders, MemoryBudgetTest, testing::ValuesIn(heldBytes), rowName);

SocketMsg refusal(const char *reason)
{
    return SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", reason } };
}

struct UnmadeReply {
    const char *name;
    bool control; // asked on the control port
    SocketMsg request;
    // A key and value of the reply made once memory is there again.
    std::string replyKey;
    std::string replyValue;
    SocketMsg journal; // keys of the listing afterwards (the control port's go unjournaled)
};

void PrintTo(const UnmadeReply &row, std::ostream *out)
{
    *out << row.name;
}

class UnmadeReplyTest : public testing::TestWithParam<UnmadeReply>
{
};

// Memory runs out while a large reply is made (a long model's code, a listing of a journal
// that holds its script): the client reads a "-1" reply that says so, never an empty or cut
// one, and the journal notes the failure. Once memory is there again, the same request is
// answered.
TEST_P(UnmadeReplyTest, IsRefusedWithItsReasonAndAnsweredOnceMemoryIsThere)
{
    const UnmadeReply &row = GetParam();
    InProcessEngine engine;
    ASSERT_EQ(exchange(engine.designerPort, generatedScriptRegistration("Long", 150000), Patient)
                  .value("sysResultStatus"),
        "0");
    int port = row.control ? engine.controlPort : engine.monitorPort;
    SocketMsg refused;
    {
        LargeAllocationsFail largeOnes(1024 * 1024);
        refused = exchangeOrBroken(port, row.request, Patient);
    }
    EXPECT_EQ(refused, refusal(ReplyOutOfMemory));
    EXPECT_EQ(exchange(port, row.request, Patient).value(row.replyKey), row.replyValue);
    EXPECT_EQ(pickKeys(engine.control("StandIn Journal"), row.journal), row.journal);
}

const UnmadeReply unmadeReplies[] = {
    // Journaled as it came, then the failure to answer it.
    { "ModelCode", false, longCodeRequest(), "sysTextLine150000",
        "     line 149999 of a long generated script",
        SocketMsg { { "sysEntryCount", "4" }, { "Entry1Kind", "message" },
            { "Entry1Request", "Get Trans Code" }, { "Entry2Kind", "failed" },
            { "Entry2Note", ReplyOutOfMemory }, { "Entry3Kind", "message" } } },
    { "JournalListing", true, SocketMsg { { "sysRequest", "StandIn Journal" } }, "Entry0Request",
        "Register Transaction", SocketMsg { { "sysEntryCount", "1" } } },
};

INSTANTIATE_TEST_SUITE_P(Replies, UnmadeReplyTest, testing::ValuesIn(unmadeReplies), rowName);

// A listing counts against the memory budget as a public reply does: sixteen control
// connections cannot each hold a listing of a full journal. One the budget cannot hold is
// refused with the reason while the public ports serve on, and listed once there is room.
TEST(ReliabilityTest, JournalListingPastTheBudgetIsRefusedWithItsReason)
{
    ServerOptions options;
    options.memoryBudget = 32 * 1024 * 1024;
    InProcessEngine engine(options);
    for (const char *name : { "First", "Second", "Third", "Fourth" })
        ASSERT_EQ(exchange(engine.designerPort, generatedScriptRegistration(name, 120000), Patient)
                      .value("sysResultStatus"),
            "0");
    EXPECT_EQ(engine.control("StandIn Journal"), refusal(RequestOverBudget));
    EXPECT_EQ(exchange(engine.monitorPort, monitorRequest("List Models")).value("sysModelName0"),
        "OrderEntry");
    engine.control("StandIn Clear Journal");
    EXPECT_EQ(engine.control("StandIn Journal"),
        (SocketMsg {
            { "sysResultStatus", "0" }, { "sysEntryCount", "0" }, { "sysDroppedCount", "0" } }));
}

struct CutRequest {
    const char *name;
    std::string bytes;
    std::size_t cut; // where the first piece ends
};

void PrintTo(const CutRequest &row, std::ostream *out)
{
    *out << row.name;
}

class CutRequestTest : public testing::TestWithParam<CutRequest>
{
};

// The engine reads what has come and waits for the rest: a request in two pieces is answered
// once its end mark is whole, and not before.
TEST_P(CutRequestTest, IsAnsweredOnceItsEndMarkIsWhole)
{
    const CutRequest &row = GetParam();
    InProcessEngine engine;
    auto socket = openTo(engine.monitorPort, Patient);
    socket->write(row.bytes.data(), row.cut);
    EXPECT_FALSE(socket->waitForData(100ms));
    socket->write(row.bytes.data() + row.cut, row.bytes.size() - row.cut);
    WireStringReader reader;
    char buffer[4096];
    while (!reader.complete() && socket->waitForData(3000ms))
        reader.feed(std::string_view(buffer, socket->read(buffer, sizeof buffer)));
    SocketMsg reply;
    storePairs(reader.takeStrings(), reply);
    EXPECT_EQ(reply.value("sysModelName0"), "OrderEntry");
}

std::string modelListWithNote(const std::string &note)
{
    SocketMsg request = monitorRequest("List Models");
    request.set("sysNote", note);
    return encodeMessage(request);
}

const CutRequest cutRequests[] = {
    { "BetweenTheEndMarksBytes", modelListWithNote("n"), modelListWithNote("n").size() - 1 },
    { "BeforeTheEndMark", modelListWithNote("n"), modelListWithNote("n").size() - 2 },
    { "InsideAString", modelListWithNote("n"), 5 },
    // 04 00 ending a longer string is not the end mark.
    { "AfterA04EndingAString", modelListWithNote("n\x04"),
        modelListWithNote("n\x04").find("n\x04") + 2 },
};

INSTANTIATE_TEST_SUITE_P(Pieces, CutRequestTest, testing::ValuesIn(cutRequests), rowName);

// Each client owns one model and flips it; every list must show all models and its own
// model in the state it last set.
TEST(ReliabilityTest, ConcurrentClientsChangingModelsSeeConsistentReplies)
{
    InProcessEngine engine;
    constexpr int Clients = 32;
    for (int k = 0; k < Clients; ++k) {
        std::string name = "Model" + std::to_string(k);
        exchange(engine.designerPort,
            SocketMsg { { "sysRequest", "Register Transaction" }, { "sysFileName", name },
                { "sysData", name + ":\r\n{\r\n}" }, { "sysInstall", "True" } });
    }
    std::atomic<int> inconsistent { 0 };
    std::vector<std::thread> clients;
    for (int k = 0; k < Clients; ++k) {
        clients.emplace_back([&, k] {
            std::string name = "Model" + std::to_string(k);
            std::string index = std::to_string(5 + k);
            for (int round = 0; round < 20; ++round) {
                const char *action = round % 2 == 0 ? "Suspend Model" : "Activate Model";
                const char *state = round % 2 == 0 ? "Suspended" : "Active";
                SocketMsg done = exchange(
                    engine.monitorPort, monitorRequest(action, { { "sysModelName", name } }));
                SocketMsg list = exchange(engine.designerPort, monitorRequest("List Models"));
                bool consistent = done.value("sysResultStatus") == "0"
                    && list.value("sysModelName" + index) == name
                    && list.value("sysModelState" + index) == state
                    && list.contains("sysModelName36") && !list.contains("sysModelName37");
                inconsistent += consistent ? 0 : 1;
            }
        });
    }
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(inconsistent, 0);
    SocketMsg list = exchange(engine.monitorPort, monitorRequest("List Models"));
    for (int k = 0; k < Clients; ++k)
        EXPECT_EQ(list.value("sysModelState" + std::to_string(5 + k)), "Active");
}

} // namespace
