#include "engine/server/AcceptFaults.h"
#include "model/NumberedKeys.h"
#include "platform/LibraryError.h"
#include "tests/engine/server/InProcessEngine.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{

// Fails the steps a test names, each as many times as it says, and counts every step reached
// and the threads that reached it. Can hold the next accept until released, so that a test
// can queue newcomers while a loop is busy.
class ScriptedAcceptFaults : public AcceptFaults
{
public:
    void fail(AcceptStep step, int error, int times)
    {
        std::lock_guard lock(m_mutex);
        m_failures[step] = { error, times };
    }
    // Every failure asked for has happened.
    bool spent() const
    {
        std::lock_guard lock(m_mutex);
        return std::all_of(m_failures.begin(), m_failures.end(),
            [](const auto &failure) { return failure.second.times == 0; });
    }
    int reached(AcceptStep step) const
    {
        std::lock_guard lock(m_mutex);
        auto found = m_reached.find(step);
        return found == m_reached.end() ? 0 : found->second;
    }
    std::size_t threadsReaching(AcceptStep step) const
    {
        std::lock_guard lock(m_mutex);
        auto found = m_threads.find(step);
        return found == m_threads.end() ? 0 : found->second.size();
    }
    void forgetWhatWasReached()
    {
        std::lock_guard lock(m_mutex);
        m_reached.clear();
        m_threads.clear();
    }

    // The next count loops to accept wait, before accepting, until all of them are waiting
    // and the test releases them.
    void holdNextAccepts(int count)
    {
        std::lock_guard lock(m_mutex);
        m_holdsLeft = count;
        ++m_hold;
    }
    bool waitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [this] { return m_holdsLeft == 0; });
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = m_hold;
        m_changed.notify_all();
    }

    int failure(AcceptStep step) override
    {
        std::unique_lock lock(m_mutex);
        ++m_reached[step];
        m_threads[step].insert(std::this_thread::get_id());
        if (step == AcceptStep::Accept && m_holdsLeft > 0) {
            --m_holdsLeft;
            m_changed.notify_all();
            m_changed.wait(lock, [this, hold = m_hold] { return m_released >= hold; });
        }
        Failure &failure = m_failures[step];
        if (failure.times == 0)
            return 0;
        --failure.times;
        return failure.error;
    }

private:
    struct Failure {
        int error = 0;
        int times = 0;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<AcceptStep, Failure> m_failures;
    std::map<AcceptStep, int> m_reached;
    std::map<AcceptStep, std::set<std::thread::id>> m_threads;
    int m_holdsLeft = 0; // loops still to be held
    int m_hold = 0; // of the holds asked for, the last
    int m_released = 0; // likewise released
};

// Waits up to five seconds for a condition the server reaches on its own threads.
template <typename Condition> bool eventually(Condition condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

ServerOptions withLoops(unsigned loops)
{
    ServerOptions options;
    options.threads = loops;
    return options;
}

bool served(int port)
{
    return exchangeOrBroken(port, monitorRequest("Get Engine State")).value("sysEngineState")
        == "Run";
}

int journaled(InProcessEngine &engine, const std::string &kind)
{
    SocketMsg journal = engine.control("StandIn Journal");
    int count = 0;
    for (std::size_t i = 0; journal.contains(numberedKey("Entry", i) + "Kind"); ++i)
        count += journal.value(numberedKey("Entry", i) + "Kind") == kind;
    return count;
}

// Both public ports serve client after client, and the control port answers.
void expectEveryPortServes(InProcessEngine &engine)
{
    int designer = 0;
    int monitor = 0;
    for (int i = 0; i < 10; ++i) {
        designer += served(engine.designerPort);
        monitor += served(engine.monitorPort);
    }
    EXPECT_EQ(designer, 10);
    EXPECT_EQ(monitor, 10);
    EXPECT_EQ(engine.control("StandIn Clear Faults").value("sysResultStatus"), "0");
}

// A client connected and its request sent, its reply read later.
class PendingExchange
{
public:
    explicit PendingExchange(int port)
        : m_client(&m_socket)
    {
        m_socket.setWaits(ShortWaits);
        m_socket.setAddress("127.0.0.1");
        m_socket.setPort(port);
        m_client.open();
        m_client.send(monitorRequest("Get Engine State"));
    }
    bool served()
    {
        SocketMsg reply;
        try {
            m_client.receive(reply);
        } catch (const SocketError &) {
            return false;
        }
        return reply.value("sysEngineState") == "Run";
    }

private:
    ClientSocket m_socket;
    SocketObj m_client;
};

// Newcomers waiting in the port's queue, as the kernel lists its listening sockets. A client's
// connect returns a moment before its newcomer joins the queue.
int queuedNewcomers(int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    int queued = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        constexpr const char *Listening = "0A";
        if (state == Listening && std::stoi(local.substr(local.find(':') + 1), nullptr, 16) == port)
            queued += std::stoi(queues.substr(queues.find(':') + 1), nullptr, 16);
    }
    return queued;
}

// Clients connecting and sending their requests one after the other, then reading their
// replies.
bool allServed(int port, int clients)
{
    std::vector<std::unique_ptr<PendingExchange>> pending;
    for (int i = 0; i < clients; ++i)
        pending.push_back(std::make_unique<PendingExchange>(port));
    return std::all_of(
        pending.begin(), pending.end(), [](auto &exchange) { return exchange->served(); });
}

// A burst of newcomers, queued while the loop woken for the first is held before taking it:
// that loop finds them all waiting. True when all were served.
bool burstServed(InProcessEngine &engine, ScriptedAcceptFaults &faults, int newcomers)
{
    faults.holdNextAccepts(1);
    std::vector<std::unique_ptr<PendingExchange>> burst;
    burst.push_back(std::make_unique<PendingExchange>(engine.designerPort));
    if (!faults.waitUntilHeld())
        return false;
    while (static_cast<int>(burst.size()) < newcomers)
        burst.push_back(std::make_unique<PendingExchange>(engine.designerPort));
    bool queued = eventually([&] { return queuedNewcomers(engine.designerPort) == newcomers; });
    faults.release();
    if (!queued)
        return false;
    return std::all_of(burst.begin(), burst.end(), [](auto &pending) { return pending->served(); });
}

// Just after the engine starts, every loop watches. A newcomer is held queued until every loop
// has been woken for it; one takes it, and all the others step down.
void leaveOneLoopWatching(InProcessEngine &engine, ScriptedAcceptFaults &faults, int loops)
{
    faults.holdNextAccepts(loops);
    PendingExchange newcomer(engine.designerPort);
    ASSERT_TRUE(faults.waitUntilHeld());
    faults.forgetWhatWasReached();
    faults.release();
    EXPECT_TRUE(newcomer.served());
    EXPECT_TRUE(eventually([&] {
        return faults.reached(AcceptStep::Wait) == 1
            && faults.reached(AcceptStep::StepDown) == loops - 1;
    }));
    faults.forgetWhatWasReached();
}

// Exchanges one at a time, each begun once the loop that took the last one is watching again,
// so that no two newcomers ever queue together.
void exchangeOneAtATime(InProcessEngine &engine, ScriptedAcceptFaults &faults, int exchanges)
{
    for (int i = 0; i < exchanges; ++i) {
        int armed = faults.reached(AcceptStep::Wait);
        EXPECT_TRUE(served(engine.designerPort));
        EXPECT_TRUE(eventually([&] { return faults.reached(AcceptStep::Wait) > armed; }));
    }
}

struct StepFailure {
    AcceptStep step;
    int error;
    int times;
};

struct FailingStep {
    const char *name;
    std::vector<StepFailure> failures;
    bool whileStarting; // installed before the engine starts, else once it serves
    int newcomersLost; // closed and journaled as failed
};

void PrintTo(const FailingStep &row, std::ostream *out)
{
    *out << row.name;
}

class FailingStepTest : public testing::TestWithParam<FailingStep>
{
};

// One loop per port, so that no other loop can cover for one left unwatched: after each step
// of the accept path fails, the newcomer it could not take (if any) is closed and journaled,
// nothing stays counted, and every port serves the clients that come next.
TEST_P(FailingStepTest, LeavesEveryPortWatchedAndNothingCounted)
{
    const FailingStep &row = GetParam();
    ScriptedAcceptFaults faults;
    for (const StepFailure &failure : row.failures)
        faults.fail(failure.step, failure.error, failure.times);
    std::optional<ScopedAcceptFaults> installed;
    if (row.whileStarting)
        installed.emplace(faults);
    InProcessEngine engine(withLoops(1));
    if (!row.whileStarting)
        installed.emplace(faults);

    // A loop takes up to a few dozen newcomers in one go before it waits again, when each comes
    // before it has looked for the next.
    int lost = 0;
    for (int i = 0; i < 100 && !faults.spent(); ++i)
        lost += !served(engine.designerPort);
    ASSERT_TRUE(faults.spent());
    EXPECT_EQ(lost, row.newcomersLost);

    expectEveryPortServes(engine);
    EXPECT_EQ(journaled(engine, "failed"), row.newcomersLost);
    EXPECT_TRUE(eventually([&] { return engine.server().openConnections() == 0; }));
}

const FailingStep failingSteps[] = {
    { "NoMemoryToPutThePortsInThePollSetAtStart", { { AcceptStep::Register, ENOMEM, 3 } }, true,
        0 },
    { "PollSetFullAtStart", { { AcceptStep::Register, ENOSPC, 1 } }, true, 0 },
    { "NoMemoryToArmTheWaitAtStart", { { AcceptStep::Wait, ENOMEM, 3 } }, true, 0 },
    { "NoMemoryToArmTheWaitAgainAfterANewcomer", { { AcceptStep::Wait, ENOMEM, 2 } }, false, 0 },
    { "NoMemoryForTheWaitNorThePause",
        { { AcceptStep::Wait, ENOMEM, 5 }, { AcceptStep::Pause, ENOMEM, 5 } }, false, 0 },
    { "OutOfDescriptorsToAccept", { { AcceptStep::Accept, EMFILE, 3 } }, false, 0 },
    { "NoMemoryToAccept", { { AcceptStep::Accept, ENOMEM, 1 } }, false, 0 },
    { "AcceptFailsAsNoNewcomerMakesItFail", { { AcceptStep::Accept, EINVAL, 1 } }, false, 0 },
    { "NoMemoryForTheConnection", { { AcceptStep::Connect, ENOMEM, 2 } }, false, 2 },
    { "LibraryFailsMakingTheConnection", { { AcceptStep::Connect, EIO, 1 } }, false, 1 },
    { "NoMemoryToCountTheNewcomerIn", { { AcceptStep::CountIn, ENOMEM, 2 } }, false, 2 },
};

INSTANTIATE_TEST_SUITE_P(Steps, FailingStepTest, testing::ValuesIn(failingSteps), rowName);

// Newcomers coming one at a time wake one loop: a loop woken for one that another took first
// steps down, and the port leaves its poll set.
TEST(ListenerTest, NewcomersOneAtATimeAreTakenByOneLoopWhileTheOthersRest)
{
    ScriptedAcceptFaults faults;
    ScopedAcceptFaults installed(faults);
    InProcessEngine engine(withLoops(4));
    leaveOneLoopWatching(engine, faults, 4);
    exchangeOneAtATime(engine, faults, 20);
    EXPECT_EQ(faults.reached(AcceptStep::Wait), 20);
    EXPECT_EQ(faults.threadsReaching(AcceptStep::Wait), 1u);
    EXPECT_EQ(faults.reached(AcceptStep::Register), 0);
}

// Newcomers queuing faster than the watching loop takes them call one resting loop back,
// which puts the port in its poll set again.
TEST(ListenerTest, NewcomersQueuingCallOneRestingLoopBack)
{
    ScriptedAcceptFaults faults;
    ScopedAcceptFaults installed(faults);
    InProcessEngine engine(withLoops(4));
    leaveOneLoopWatching(engine, faults, 4);
    EXPECT_TRUE(burstServed(engine, faults, 4));
    // The replies leave while the loop takes the burst; it calls another back once done.
    EXPECT_TRUE(eventually([&] { return faults.reached(AcceptStep::Accept) == 5; }));
    EXPECT_TRUE(eventually([&] { return faults.reached(AcceptStep::Register) == 1; }));
}

// A loop called back that cannot put the port in its poll set watches after a pause, and the
// loop that called it watches on: neither is left counted with nothing pending.
TEST(ListenerTest, LoopCalledBackWithoutMemoryToWatchWatchesAfterAPause)
{
    ScriptedAcceptFaults faults;
    ScopedAcceptFaults installed(faults);
    InProcessEngine engine(withLoops(4));
    leaveOneLoopWatching(engine, faults, 4);
    faults.fail(AcceptStep::Register, ENOMEM, 1);
    EXPECT_TRUE(burstServed(engine, faults, 4));
    EXPECT_TRUE(eventually([&] { return faults.reached(AcceptStep::Register) == 2; }));
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(allServed(engine.designerPort, 8));
    expectEveryPortServes(engine);
    EXPECT_TRUE(eventually([&] { return engine.server().openConnections() == 0; }));
}

// Full ports and no memory to cut the slow sender a newcomer would replace: the newcomer is
// closed and nothing is counted; the next newcomer cuts it and is served.
TEST(ListenerTest, NewcomerThatCannotMakeRoomIsClosedAndCountsNothing)
{
    ServerOptions options = withLoops(1);
    options.maxConnections = 2;
    options.evictionGrace = 0ms;
    ScriptedAcceptFaults faults;
    ScopedAcceptFaults installed(faults);
    InProcessEngine engine(options);
    std::vector<std::unique_ptr<ClientSocket>> slow;
    for (int i = 0; i < 2; ++i) {
        slow.push_back(std::make_unique<ClientSocket>(ShortWaits));
        slow.back()->setAddress("127.0.0.1");
        slow.back()->setPort(engine.designerPort);
        slow.back()->open();
    }
    ASSERT_TRUE(eventually([&] { return engine.server().openConnections() == 2; }));
    faults.fail(AcceptStep::Evict, ENOMEM, 1);

    EXPECT_FALSE(served(engine.designerPort));
    EXPECT_TRUE(faults.spent());
    EXPECT_TRUE(eventually([&] { return engine.server().openConnections() == 2; }));
    EXPECT_TRUE(served(engine.designerPort));
    EXPECT_EQ(journaled(engine, "failed"), 1);
    EXPECT_TRUE(eventually([&] { return journaled(engine, "evicted") == 1; }));
    slow.clear();
    EXPECT_TRUE(eventually([&] { return engine.server().openConnections() == 0; }));
}

// The switch closes and opens the ports from another thread while loops accept on them, call
// one another back and step down: once open, every port serves and nothing stays counted.
// Clients connect only while the ports are open: a client connecting to a closed port of the
// range the system picks its own ports from may be given that very port, connected to
// itself, and hold it for a minute.
TEST(ListenerTest, SwitchingThePortsUnderLoadLeavesThemServing)
{
    InProcessEngine engine(withLoops(4));
    std::shared_mutex open;
    std::atomic<bool> switching { true };
    std::vector<std::thread> clients;
    for (int i = 0; i < 6; ++i) {
        clients.emplace_back([&] {
            while (switching) {
                ClientSocket socket(ShortWaits);
                socket.setAddress("127.0.0.1");
                socket.setPort(engine.designerPort);
                SocketObj client(&socket);
                SocketMsg reply;
                try {
                    std::shared_lock connecting(open);
                    client.open();
                    connecting.unlock();
                    client.send(monitorRequest("Get Engine State"));
                    client.receive(reply);
                } catch (const SocketError &) {
                }
            }
        });
    }
    int switched = 0;
    for (int i = 0; i < 10; ++i) {
        std::lock_guard closed(open);
        switched += engine.server().setListening(false);
        std::this_thread::yield();
        switched += engine.server().setListening(true);
    }
    switching = false;
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(switched, 20);
    expectEveryPortServes(engine);
    EXPECT_TRUE(eventually([&] { return engine.server().openConnections() == 0; }));
}

} // namespace
