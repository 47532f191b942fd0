#include "engine/server/MemoryBudget.h"
#include "model/NumberedKeys.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/engine/server/InProcessEngine.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

// The standin-engine executable as a child process with its standard output on a pipe,
// optionally limited to addressSpace bytes of address space.
// Kills the child in the destructor if a test left it running.
class EngineProcess
{
public:
    explicit EngineProcess(std::vector<std::string> arguments, rlim_t addressSpace = RLIM_INFINITY)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            rlimit limit { addressSpace, addressSpace };
            if (addressSpace != RLIM_INFINITY && setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(126);
            std::vector<char *> argv { const_cast<char *>(STANDIN_ENGINE_PATH) };
            for (std::string &argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            execv(STANDIN_ENGINE_PATH, argv.data());
            _exit(127);
        }
        close(out[1]);
        m_output = out[0];
    }

    ~EngineProcess()
    {
        if (m_pid > 0 && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_output >= 0)
            close(m_output);
    }

    // The next line of output, or nothing when none comes within five seconds.
    std::optional<std::string> readLine()
    {
        std::string line;
        char c = 0;
        while (poll(&m_pollfd(), 1, 5000) > 0 && read(m_output, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line += c;
        }
        return std::nullopt;
    }

    // The exit status, waiting at most ten seconds; nothing if the child is still running.
    std::optional<int> waitForExit()
    {
        for (int i = 0; i < 1000 && !m_status; ++i) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_status;
    }

    void signal(int number) { kill(m_pid, number); }

private:
    pollfd &m_pollfd()
    {
        m_poll = { m_output, POLLIN, 0 };
        return m_poll;
    }

    pid_t m_pid = -1;
    int m_output = -1;
    pollfd m_poll {};
    std::optional<int> m_status;
};

class StopSignalTest : public testing::TestWithParam<int>
{
};

TEST_P(StopSignalTest, ServesEveryPrintedPortOnOneStateAndStopsCleanly)
{
    EngineProcess engine({ "--listen", "0", "--listen", "127.0.0.1:0", "--control", ":0", "--seed",
        "empty", "--clock", "2026-03-04 05:06:07" });
    std::vector<int> ports;
    for (int i = 0; i < 3; ++i)
        if (auto line = engine.readLine())
            ports.push_back(std::stoi(*line));
    ASSERT_EQ(ports.size(), 3u);
    SocketMsg started
        = exchange(ports[0], monitorRequest("Set Engine State", { { "sysEngineState", "Run" } }));
    EXPECT_EQ(started.value("sysStartDate"), "2026-03-04 05:06:07");
    EXPECT_EQ(
        exchange(ports[1], monitorRequest("Get Engine State")).value("sysEngineState"), "Run");
    EXPECT_EQ(exchange(ports[2], SocketMsg { { "sysRequest", "StandIn Journal" } })
                  .value("sysEntryCount"),
        "2");

    engine.signal(GetParam());
    auto status = engine.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, testing::Values(SIGINT, SIGTERM),
    [](const auto &info) { return std::string(info.param == SIGINT ? "Interrupt" : "Terminate"); });

// Before, every connection took a thread, and under a limit of address space the threads
// ran out long before the connections: normal clients were refused. Now a thousand idle
// connections take no thread, and the engine and its control port serve beside them.
TEST(CommandLineTest, ServesBesideAThousandIdleConnectionsUnderAnAddressSpaceLimit)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
#endif
    EngineProcess engine(
        { "--listen", "0", "--control", ":0", "--memory-budget", "64" }, 400 * 1024 * 1024);
    auto publicPort = engine.readLine();
    auto controlPort = engine.readLine();
    ASSERT_TRUE(publicPort && controlPort);
    std::vector<std::unique_ptr<ClientSocket>> idle;
    for (int i = 0; i < 1000; ++i) {
        idle.push_back(std::make_unique<ClientSocket>(ShortWaits));
        idle.back()->setAddress("127.0.0.1");
        idle.back()->setPort(std::stoi(*publicPort));
        idle.back()->open();
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(exchange(std::stoi(*publicPort), monitorRequest("Get Engine State"))
                      .value("sysEngineState"),
            "Run");
        EXPECT_EQ(exchange(std::stoi(*controlPort),
                      SocketMsg { { "sysRequest", "StandIn Clear Faults" } })
                      .value("sysResultStatus"),
            "0");
    }
}

// With its default budget the engine fits a 400 MB address space under load. Clients asking at
// once for a long model's code, and the control port for a journal that holds its script, get
// each reply whole or a refusal saying the engine is busy: never an empty or cut reply, never
// a failure for want of memory. The journal lists or counts every request.
TEST(CommandLineTest, LargeRepliesUnderAnAddressSpaceLimitAreWholeOrRefusedAsBusy)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit";
#endif
    EngineProcess engine({ "--listen", "0", "--control", ":0" }, 400000000);
    auto publicPort = engine.readLine();
    auto controlPort = engine.readLine();
    ASSERT_TRUE(publicPort && controlPort);
    int port = std::stoi(*publicPort);
    int control = std::stoi(*controlPort);
    // The control port's one loop makes the listings one after another, each of several
    // megabytes, so a listing's reader may wait seconds between reads on a busy machine.
    constexpr SocketWaits Patient
        = shortWaitsWith(std::chrono::milliseconds(20000), std::chrono::milliseconds(15000));
    ASSERT_EQ(exchange(port, generatedScriptRegistration("Long", 190000), Patient)
                  .value("sysResultStatus"),
        "0");
    constexpr int CodeReaders = 24;
    constexpr int Listings = 8;
    const SocketMsg busy { { "sysResultStatus", "-1" }, { "sysResultString", RequestOverBudget } };
    const SocketMsg listingRequest { { "sysRequest", "StandIn Journal" } };
    std::vector<std::string> outcomes(CodeReaders + Listings);
    std::vector<std::thread> clients;
    for (int i = 0; i < CodeReaders + Listings; ++i)
        clients.emplace_back([&, i] {
            bool listing = i >= CodeReaders;
            SocketMsg reply = exchangeOrBroken(listing ? control : port,
                listing ? listingRequest
                        : monitorRequest("Get Trans Code", { { "sysTransName", "Long" } }),
                Patient);
            bool whole = listing
                ? reply.value("Entry0Request") == "Register Transaction"
                : reply.value("sysTextLine190000") == "     line 189999 of a long generated script";
            outcomes[i] = whole ? "whole"
                : reply == busy ? "busy"
                : reply == BrokenConnection ? "broken connection"
                : reply.empty()             ? "empty reply"
                                            : "cut reply: " + reply.value("sysResultString");
        });
    for (std::thread &client : clients)
        client.join();
    std::vector<std::string> others;
    std::copy_if(outcomes.begin(), outcomes.end(), std::back_inserter(others),
        [](const std::string &outcome) { return outcome != "whole" && outcome != "busy"; });
    SocketMsg journal = exchange(control, listingRequest, Patient);
    ASSERT_EQ(journal.value("sysResultStatus"), "0");
    std::string kinds;
    for (std::size_t i = 0; !journal.value(numberedKey("Entry", i) + "Kind").empty(); ++i)
        kinds += journal.value(numberedKey("Entry", i) + "Kind") + " "
            + journal.value(numberedKey("Entry", i) + "Note") + "; ";
    EXPECT_EQ(others, std::vector<std::string> {}) << "journal: " << kinds;
    EXPECT_GT(std::count(outcomes.begin(), outcomes.end(), "whole"), 0);
    EXPECT_EQ(
        std::stoul(journal.value("sysEntryCount")) + std::stoul(journal.value("sysDroppedCount")),
        1u + CodeReaders);
}

TEST(CommandLineTest, HelpNamesEveryOptionAndEndsWithoutServing)
{
    EngineProcess engine({ "--help" });
    std::string output;
    while (auto line = engine.readLine())
        output += *line + "\n";
    for (const char *option :
        { "--listen", "--control", "--seed", "--clock", "--memory-budget", "--help" })
        EXPECT_NE(output.find(option), std::string::npos) << option;
    auto status = engine.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

struct BadCommandLine {
    const char *name;
    std::vector<std::string> arguments;
};

class BadCommandLineTest : public testing::TestWithParam<BadCommandLine>
{
};

TEST_P(BadCommandLineTest, EndsWithAnErrorBeforePrintingAnyPort)
{
    EngineProcess engine(GetParam().arguments);
    EXPECT_EQ(engine.readLine(), std::nullopt);
    auto status = engine.waitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_NE(WEXITSTATUS(*status), 0);
}

const BadCommandLine badCommandLines[] = {
    { "UnknownSeed", { "--listen", "0", "--seed", "no-such-seed" } },
    { "MalformedClock", { "--listen", "0", "--clock", "2026-03-04" } },
    { "PortOutOfRange", { "--listen", "127.0.0.1:70000" } },
    { "AddressNotLocal", { "--listen", "192.0.2.1:0" } },
    { "UnknownOption", { "--verbose" } },
    { "NoMemoryBudget", { "--listen", "0", "--memory-budget", "0" } },
    { "MemoryBudgetNotANumber", { "--listen", "0", "--memory-budget", "lots" } },
};

INSTANTIATE_TEST_SUITE_P(
    Arguments, BadCommandLineTest, testing::ValuesIn(badCommandLines), rowName);

} // namespace
