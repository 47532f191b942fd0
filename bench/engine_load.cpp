// The stand-in engine (its executable, as a process of its own) under load, each figure
// printed beside its goal:
// - quiet: 32 concurrent clients, each making 2,000 "Get Engine State" exchanges (one
//   connection each, as the protocol wants), against the engine and against a minimal
//   baseline server (accept, read to the end mark, write a fixed reply, close) in the same
//   run: throughput at least 0.8 of the baseline's;
// - hostile mix: the same load while 1,000 connections trickle a byte every 20 s and a client
//   floods 16 MiB requests of 00 bytes: at least 0.8 of the quiet throughput, the worst
//   exchange under 0.5 s, every request answered;
// - crowd: 2,000 idle and 1,500 trickling connections on the public port; a normal client and
//   the control port each answer with a 99th percentile under 0.2 s, never refusing, and the
//   engine runs on the same threads as with one connection open;
// - memory: 100 clients sending 15 MiB requests, then 100 clients asking for an 8 MiB model's
//   code and not reading it: the engine's resident memory grows by less than its budget for
//   requests and replies plus 64 MiB.
// Optional arguments: clients, exchanges per client.

#include "bench/FixedReplyServer.h"
#include "bench/HostilePeers.h"
#include "engine/core/RequestHandler.h"
#include "engine/core/SeedLoader.h"
#include "engine/server/ServerOptions.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"
#include "platform/ClientSocket.h"
#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int Rounds = 5;
constexpr int Tricklers = 1000;
constexpr std::size_t FloodBytes = 16 * 1024 * 1024;
constexpr int CrowdIdle = 2000;
constexpr int CrowdTricklers = 1500;
constexpr int CrowdExchanges = 300;
constexpr int MemoryClients = 100;
constexpr std::size_t BigRequestBytes = 15 * 1024 * 1024;
constexpr std::size_t BigModelBytes = 8 * 1024 * 1024;
const double BudgetMiB = double(ServerOptions().memoryBudget >> 20); // the engine's default
constexpr double MiB = 1024.0 * 1024.0;

using Clock = std::chrono::steady_clock;

SocketMsg engineStateRequest()
{
    return SocketMsg { { "sysRequest", "Get Engine State" }, { "sysClientId", "Kestrow" },
        { "sysReply", "True" }, { "sysDebug", "True" } };
}

// The standin-engine executable on a free public port and a free control port; killed at the
// end.
class EngineProcess
{
public:
    EngineProcess()
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(STANDIN_ENGINE_PATH, STANDIN_ENGINE_PATH, "--listen", "127.0.0.1:0", "--control",
                "127.0.0.1:0", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::FILE *output = fdopen(out[0], "r");
        if (!output || std::fscanf(output, "%d %d", &m_port, &m_controlPort) != 2)
            m_port = m_controlPort = 0;
        if (output)
            std::fclose(output);
    }

    ~EngineProcess()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    EngineProcess(const EngineProcess &) = delete;
    EngineProcess &operator=(const EngineProcess &) = delete;

    int port() const { return m_port; }
    int controlPort() const { return m_controlPort; }

    // A figure from the process's status ("VmRSS" in KiB, "Threads").
    std::size_t status(const char *field) const
    {
        std::string path = "/proc/" + std::to_string(m_pid) + "/status";
        std::FILE *file = std::fopen(path.c_str(), "r");
        if (!file)
            return 0;
        char line[256];
        std::size_t value = 0;
        std::string prefix = std::string(field) + ":";
        while (std::fgets(line, sizeof line, file)) {
            if (std::string(line).rfind(prefix, 0) == 0) {
                value = std::strtoull(line + prefix.size(), nullptr, 10);
                break;
            }
        }
        std::fclose(file);
        return value;
    }

    double residentMiB() const { return static_cast<double>(status("VmRSS")) / 1024.0; }
    std::size_t threads() const { return status("Threads"); }

private:
    pid_t m_pid = -1;
    int m_port = 0;
    int m_controlPort = 0;
};

// Samples the engine's resident memory until stopped and keeps the highest.
class PeakMemory
{
public:
    explicit PeakMemory(const EngineProcess &engine)
        : m_thread([this, &engine] {
            while (!m_stopping) {
                m_peak = std::max(m_peak.load(), engine.residentMiB());
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~PeakMemory() { stop(); }

    double stop()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_peak;
    }

private:
    std::atomic<bool> m_stopping { false };
    std::atomic<double> m_peak { 0 };
    std::thread m_thread;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

struct LoadFigures {
    double perSecond = 0; // exchanges of the whole load
    std::vector<double> latenciesMs; // every single exchange
    int failures = 0; // replies without the expected status
    std::vector<double> roundsPerSecond; // of each round, where rounds were added

    double worstMs() const
    {
        return latenciesMs.empty() ? 0 : *std::max_element(latenciesMs.begin(), latenciesMs.end());
    }

    double percentileMs(double fraction) const
    {
        if (latenciesMs.empty())
            return 0;
        std::vector<double> sorted = latenciesMs;
        auto rank = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
        std::nth_element(
            sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank), sorted.end());
        return sorted[rank];
    }
};

// One exchange as the programs make it; false when the reply lacks sysResultStatus 0 (a
// refusal reads as an empty reply).
bool timedExchange(int port, const SocketMsg &request, std::vector<double> &latencies)
{
    auto began = Clock::now();
    SocketMsg reply;
    try {
        ClientSocket socket;
        socket.setAddress("127.0.0.1");
        socket.setPort(port);
        SocketObj client(&socket);
        SocketMsg message = request;
        client.open();
        client << message;
        client >> reply;
        client.close();
    } catch (const std::exception &) {
    }
    std::chrono::duration<double, std::milli> took = Clock::now() - began;
    latencies.push_back(took.count());
    return reply.value("sysResultStatus") == "0";
}

LoadFigures runLoad(int port, int clients, int exchanges)
{
    std::atomic<int> failures { 0 };
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            std::vector<double> &own = latencies[static_cast<std::size_t>(c)];
            own.reserve(static_cast<std::size_t>(exchanges));
            for (int i = 0; i < exchanges; ++i)
                failures += timedExchange(port, engineStateRequest(), own) ? 0 : 1;
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::chrono::duration<double> elapsed = Clock::now() - start;
    LoadFigures figures { clients * exchanges / elapsed.count(), {}, failures.load(), {} };
    for (const std::vector<double> &own : latencies)
        figures.latenciesMs.insert(figures.latenciesMs.end(), own.begin(), own.end());
    return figures;
}

// Rounds of the load; the median round's throughput counts (neither a burst of load from
// elsewhere on the machine nor a lull in it should decide a ratio), with the latencies and
// every failure of all.
void addRound(LoadFigures &figures, const LoadFigures &round)
{
    figures.roundsPerSecond.push_back(round.perSecond);
    figures.perSecond = median(figures.roundsPerSecond);
    figures.latenciesMs.insert(
        figures.latenciesMs.end(), round.latenciesMs.begin(), round.latenciesMs.end());
    figures.failures += round.failures;
}

void printLoad(const char *label, const LoadFigures &figures)
{
    std::printf("  %-16s %8.0f exchanges/s, 99th percentile %6.1f ms, worst %7.1f ms\n", label,
        figures.perSecond, figures.percentileMs(0.99), figures.worstMs());
}

// For exchanges made one after another, whose rate says nothing of the server's.
void printLatency(const char *label, const LoadFigures &figures)
{
    std::printf("  %-16s 99th percentile %6.1f ms, worst %7.1f ms\n", label,
        figures.percentileMs(0.99), figures.worstMs());
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::seconds limit)
{
    auto until = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::string lines(const std::string &name, std::size_t bytes)
{
    std::string script = name + ":";
    for (int i = 0; script.size() < bytes; ++i)
        script += "\r\n     line " + std::to_string(i) + " of a long generated script";
    return script;
}

SocketMsg registration(const std::string &name, std::size_t bytes)
{
    return SocketMsg { { "sysRequest", "Register Transaction" }, { "sysClientId", "Lumivar" },
        { "sysFileName", name + ".bpm" }, { "sysData", lines(name, bytes) },
        { "sysInstall", "True" }, { "sysReply", "True" } };
}

// Sends every request on a connection of its own, all at once, and reads each reply to its
// end unless told not to; holds the connections open for hold before closing them.
// Returns how many were answered with status 0.
int manyAtOnce(
    int port, int count, const std::string &request, bool readReply, std::chrono::seconds hold)
{
    std::atomic<int> answered { 0 };
    std::vector<std::thread> clients;
    for (int c = 0; c < count; ++c) {
        clients.emplace_back([&] {
            int fd = connectToLoopback(port);
            if (fd < 0)
                return;
            for (std::size_t sent = 0; sent < request.size();) {
                ssize_t count
                    = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
                if (count <= 0)
                    break;
                sent += static_cast<std::size_t>(count);
            }
            if (readReply) {
                WireStringReader reply;
                char buffer[16384];
                ssize_t count;
                while (!reply.complete() && (count = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
                    reply.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
                SocketMsg message;
                if (reply.complete() && storePairs(reply.takeStrings(), message)
                    && message.value("sysResultStatus") == "0")
                    ++answered;
            }
            std::this_thread::sleep_for(hold);
            ::close(fd);
        });
    }
    for (std::thread &client : clients)
        client.join();
    return answered;
}

void raiseDescriptorLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    raiseDescriptorLimit(); // the engine's process inherits it
    int clients = argc > 1 ? std::atoi(argv[1]) : 32;
    int exchanges = argc > 2 ? std::atoi(argv[2]) : 2000;
    unsigned baselineThreads = std::max(4u, std::thread::hardware_concurrency());
    bool allMet = true;
    auto goal = [&allMet](bool met) {
        allMet = allMet && met;
        return verdict(met);
    };

    EngineState seed = loadSeed("default", defaultSeedDirectory());
    ManualClock clock;
    std::string fixedReply = encodeMessage(
        handleRequest(seed, engineStateRequest(), PeerInfo { "127.0.0.1", 0 }, clock).message);

    EngineProcess engine;
    if (engine.port() == 0) {
        std::fprintf(stderr, "engine_load: the stand-in engine did not start\n");
        return 1;
    }
    FixedReplyServer baselineServer(fixedReply, baselineThreads);
    std::printf(
        "engine_load: machine load %.1f (1-minute average) on %u cores\n",
        [] {
            double load[1] = { 0 };
            return getloadavg(load, 1) == 1 ? load[0] : 0.0;
        }(),
        std::thread::hardware_concurrency());

    // Quiet.
    int probe = connectToLoopback(engine.port());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::size_t quietThreads = engine.threads();
    ::close(probe);
    // The machine's load from elsewhere swings from second to second: each engine round is
    // compared with the baseline round run right after it, and the median of those ratios
    // counts.
    LoadFigures standIn;
    LoadFigures baseline;
    std::vector<double> roundRatios;
    for (int round = 0; round < Rounds; ++round) {
        LoadFigures engineRound = runLoad(engine.port(), clients, exchanges);
        LoadFigures baselineRound = runLoad(baselineServer.port(), clients, exchanges);
        roundRatios.push_back(engineRound.perSecond / baselineRound.perSecond);
        addRound(standIn, engineRound);
        addRound(baseline, baselineRound);
    }
    std::printf("quiet: %d clients x %d \"Get Engine State\" exchanges, median of %d rounds\n",
        clients, exchanges, Rounds);
    printLoad("stand-in engine", standIn);
    printLoad("baseline server", baseline);
    double quietRatio = median(roundRatios);
    std::printf("  throughput ratio %8.2f (median of the rounds' ratios; goal: at least 0.80) %s\n",
        quietRatio, goal(quietRatio >= 0.8));

    // Hostile mix.
    LoadFigures hostile;
    int cutOff = 0;
    int floods = 0;
    double hostileBase = engine.residentMiB();
    PeakMemory hostilePeak(engine);
    {
        TrickleCrowd crowd(engine.port(), Tricklers, std::chrono::seconds(20));
        ZeroByteFlooder flooder(engine.port(), FloodBytes);
        waitUntil([&] { return crowd.connected() >= Tricklers; }, std::chrono::seconds(5));
        for (int round = 0; round < Rounds; ++round)
            addRound(hostile, runLoad(engine.port(), clients, exchanges));
        cutOff = crowd.cutOff();
        floods = flooder.floods();
    }
    double hostileGrowth = hostilePeak.stop() - hostileBase;
    double hostileRatio = hostile.perSecond / standIn.perSecond;
    std::printf("hostile mix: the same load beside %d tricklers (%d cut off and back) and %d "
                "floods of %zu MiB of 00\n",
        Tricklers, cutOff, floods, FloodBytes >> 20);
    printLoad("under attack", hostile);
    std::printf("  throughput ratio %8.2f of quiet (goal: at least 0.80) %s\n", hostileRatio,
        goal(hostileRatio >= 0.8));
    std::printf("  worst exchange   %8.1f ms (goal: under 500 ms) %s\n", hostile.worstMs(),
        goal(hostile.worstMs() < 500));
    std::printf("  unanswered       %8d quiet, %d under attack (goal: 0) %s\n",
        standIn.failures + baseline.failures, hostile.failures,
        goal(standIn.failures + baseline.failures + hostile.failures == 0));
    std::printf("  memory grown     %8.1f MiB at the peak\n", hostileGrowth);

    // Crowd.
    LoadFigures normal;
    LoadFigures control;
    std::size_t crowdThreads = 0;
    int crowdOpen = 0;
    {
        TrickleCrowd idle(engine.port(), CrowdIdle, std::nullopt);
        TrickleCrowd trickling(engine.port(), CrowdTricklers, std::chrono::seconds(1));
        waitUntil(
            [&] { return idle.connected() + trickling.connected() >= CrowdIdle + CrowdTricklers; },
            std::chrono::seconds(10));
        // Past the engine's grace for slow senders, so that it may replace them.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        crowdOpen = idle.connected() + trickling.connected();
        crowdThreads = engine.threads();
        std::thread controlClient([&] {
            for (int i = 0; i < CrowdExchanges; ++i)
                control.failures += timedExchange(engine.controlPort(),
                                        SocketMsg { { "sysRequest", "StandIn Clear Faults" } },
                                        control.latenciesMs)
                    ? 0
                    : 1;
        });
        for (int i = 0; i < CrowdExchanges; ++i)
            normal.failures
                += timedExchange(engine.port(), engineStateRequest(), normal.latenciesMs) ? 0 : 1;
        controlClient.join();
    }
    std::printf("crowd: %d idle and %d trickling connections (%d open), %d exchanges each by a "
                "normal client and the control port\n",
        CrowdIdle, CrowdTricklers, crowdOpen, CrowdExchanges);
    printLatency("normal client", normal);
    printLatency("control port", control);
    std::printf("  99th percentile  %8.1f ms normal, %.1f ms control (goal: under 200 ms) %s\n",
        normal.percentileMs(0.99), control.percentileMs(0.99),
        goal(normal.percentileMs(0.99) < 200 && control.percentileMs(0.99) < 200));
    std::printf("  refused          %8d normal, %d control (goal: 0) %s\n", normal.failures,
        control.failures, goal(normal.failures + control.failures == 0));
    std::printf("  engine threads   %8zu with 1 connection open, %zu with the crowd (goal: the "
                "same) %s\n",
        quietThreads, crowdThreads, goal(crowdThreads == quietThreads));

    // Memory.
    std::string bigRequest = encodeMessage(registration("Flood", BigRequestBytes - 1024));
    std::string codeRequest = encodeMessage(SocketMsg { { "sysRequest", "Get Trans Code" },
        { "sysClientId", "Kestrow" }, { "sysTransName", "Eight" } });
    // The journal filled to its own budget and the model in place before the base is taken.
    for (int i = 0; i < 6; ++i)
        manyAtOnce(engine.port(), 1, bigRequest, true, std::chrono::seconds(0));
    std::vector<double> ignored;
    timedExchange(engine.port(), registration("Eight", BigModelBytes), ignored);
    struct MemoryCase {
        const char *label;
        const std::string &request;
        bool readReply;
    };
    const MemoryCase memoryCases[] = {
        { "15 MiB requests", bigRequest, true },
        { "8 MiB replies unread", codeRequest, false },
    };
    std::printf("memory: %d clients at once; budget for requests and replies %.0f MiB\n",
        MemoryClients, BudgetMiB);
    for (const MemoryCase &memoryCase : memoryCases) {
        double base = engine.residentMiB();
        PeakMemory peak(engine);
        int answered = manyAtOnce(engine.port(), MemoryClients, memoryCase.request,
            memoryCase.readReply, std::chrono::seconds(memoryCase.readReply ? 0 : 3));
        double grown = peak.stop() - base;
        std::printf("  %-22s grew %7.1f MiB over %.1f MiB (goal: under %.0f MiB) %s",
            memoryCase.label, grown, base, BudgetMiB + 64, goal(grown < BudgetMiB + 64));
        if (memoryCase.readReply)
            std::printf(", %d of %d answered", answered, MemoryClients);
        std::printf(", %zu threads\n", engine.threads());
    }
    std::printf("engine_load: %s\n", allMet ? "every goal met" : "goals MISSED");
    return allMet ? 0 : 1;
}
