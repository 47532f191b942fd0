// 32 concurrent clients, each making 2,000 "Get Engine State" exchanges (one connection each,
// as the protocol wants) against the stand-in engine, and the same load against a minimal
// baseline server (accept, read to the end mark, write a fixed reply, close) in the same
// run. Prints both throughputs and their ratio; the stand-in aims for at least 0.7.
// Then the same load on the stand-in again while 1,000 connections trickle a byte every 20 s
// and a client floods 16 MiB requests of 00 bytes: prints the normal clients' throughput,
// 99th percentile and worst latency beside the quiet run's (goal: at least 0.8 of the quiet
// throughput, no exchange taking a second, every request answered) and the memory the
// engine took meanwhile beside its budgets.
// Optional arguments: clients, exchanges per client, stand-in threads (0: its default).

#include "bench/FixedReplyServer.h"
#include "bench/HostilePeers.h"
#include "engine/core/RequestHandler.h"
#include "engine/core/SeedLoader.h"
#include "engine/server/EngineHost.h"
#include "engine/server/EngineServer.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"
#include "platform/ClientSocket.h"
#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

constexpr int Rounds = 3;
constexpr int Tricklers = 1000;
constexpr std::size_t FloodBytes = 16 * 1024 * 1024;

using Clock = std::chrono::steady_clock;

SocketMsg engineStateRequest()
{
    return SocketMsg { { "sysRequest", "Get Engine State" }, { "sysClientId", "Kestrow" },
        { "sysReply", "True" }, { "sysDebug", "True" } };
}

struct LoadFigures {
    double perSecond = 0; // exchanges of the whole load
    std::vector<double> latenciesMs; // every single exchange
    int failures = 0; // replies without the expected status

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

LoadFigures runLoad(int port, int clients, int exchanges)
{
    std::atomic<int> failures { 0 };
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            ClientSocket socket;
            socket.setAddress("127.0.0.1");
            socket.setPort(port);
            SocketObj client(&socket);
            std::vector<double> &own = latencies[static_cast<std::size_t>(c)];
            own.reserve(static_cast<std::size_t>(exchanges));
            for (int i = 0; i < exchanges; ++i) {
                auto began = Clock::now();
                SocketMsg message = engineStateRequest();
                client.open();
                client << message;
                message.clear();
                client >> message;
                client.close();
                std::chrono::duration<double, std::milli> took = Clock::now() - began;
                own.push_back(took.count());
                failures += message.value("sysResultStatus") == "0" ? 0 : 1;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::chrono::duration<double> elapsed = Clock::now() - start;
    LoadFigures figures { clients * exchanges / elapsed.count(), {}, failures.load() };
    for (const std::vector<double> &own : latencies)
        figures.latenciesMs.insert(figures.latenciesMs.end(), own.begin(), own.end());
    return figures;
}

// Rounds of the load; the best throughput counts (a burst of load from elsewhere on the
// machine should not decide a ratio), with the latencies and every failure of all.
void addRound(LoadFigures &figures, const LoadFigures &round)
{
    figures.perSecond = std::max(figures.perSecond, round.perSecond);
    figures.latenciesMs.insert(
        figures.latenciesMs.end(), round.latenciesMs.begin(), round.latenciesMs.end());
    figures.failures += round.failures;
}

void printLoad(const char *label, const LoadFigures &figures)
{
    std::printf("  %-16s %10.0f exchanges/s, 99th percentile %6.1f ms, worst %7.1f ms\n", label,
        figures.perSecond, figures.percentileMs(0.99), figures.worstMs());
}

// The resident memory of this process, in bytes.
std::size_t residentBytes()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    std::size_t kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %zu kB", &kib) == 1)
            break;
    std::fclose(status);
    return kib * 1024;
}

// Samples the resident memory until destroyed and keeps the highest.
class PeakMemory
{
public:
    PeakMemory()
        : m_thread([this] {
            while (!m_stopping) {
                m_peak = std::max(m_peak.load(), residentBytes());
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {
    }
    ~PeakMemory() { stop(); }

    std::size_t stop()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_peak;
    }

private:
    std::atomic<bool> m_stopping { false };
    std::atomic<std::size_t> m_peak { 0 };
    std::thread m_thread;
};

LoadFigures runHostileMix(
    EngineServer &server, int port, int clients, int exchanges, const ServerOptions &options)
{
    constexpr double MiB = 1024.0 * 1024.0;
    std::size_t quietMemory = residentBytes();
    PeakMemory peak;
    LoadFigures hostile;
    int cutOff = 0;
    int floods = 0;
    {
        TrickleCrowd crowd(port, Tricklers, std::chrono::seconds(20));
        ZeroByteFlooder flooder(port, FloodBytes);
        for (int wait = 0; wait < 100 && crowd.connected() < Tricklers; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int round = 0; round < Rounds; ++round)
            addRound(hostile, runLoad(port, clients, exchanges));
        cutOff = crowd.cutOff();
        floods = flooder.floods();
    }
    for (int wait = 0; wait < 100 && server.openConnections() > 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::size_t open = server.openConnections();
    double grown = (static_cast<double>(peak.stop()) - static_cast<double>(quietMemory)) / MiB;
    // What the engine may hold: its journal, and for each connection its thread's working
    // stack and read buffer, with one request at its string cap.
    double budget = (Journal::DefaultByteBudget + (Tricklers + clients + 1) * std::size_t(64 * 1024)
                        + options.maxRequestStrings * sizeof(std::string))
        / MiB;
    std::printf("  hostile peers    %d trickling connections (%d cut off and back), "
                "%d floods of %zu MiB of 00\n",
        Tricklers, cutOff, floods, FloodBytes >> 20);
    std::printf("  memory taken     %10.1f MiB at the peak (budget %.1f MiB), %zu connections "
                "left open\n",
        grown, budget, open);
    return hostile;
}

} // namespace

int main(int argc, char **argv)
{
    // The engine's own process does this first; here the engine shares the bench's process.
    limitAllocatorPools();
    int clients = argc > 1 ? std::atoi(argv[1]) : 32;
    int exchanges = argc > 2 ? std::atoi(argv[2]) : 2000;
    unsigned threads = std::max(4u, std::thread::hardware_concurrency());

    EngineState seed = loadSeed("default", defaultSeedDirectory());
    ManualClock clock;
    std::string fixedReply = encodeMessage(
        handleRequest(seed, engineStateRequest(), PeerInfo { "127.0.0.1", 0 }, clock).message);

    EngineHost host(seed, "default", defaultSeedDirectory());
    ServerOptions options;
    options.threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 0;
    EngineServer server(host, options);
    int standInPort = server.listen("127.0.0.1", 0);
    server.start();
    FixedReplyServer baselineServer(fixedReply, threads);
    LoadFigures standIn;
    LoadFigures baseline;
    for (int round = 0; round < Rounds; ++round) {
        addRound(standIn, runLoad(standInPort, clients, exchanges));
        addRound(baseline, runLoad(baselineServer.port(), clients, exchanges));
    }
    std::printf("engine_load: %d clients x %d \"Get Engine State\" exchanges, best of %d rounds\n",
        clients, exchanges, Rounds);
    printLoad("stand-in engine", standIn);
    printLoad("baseline server", baseline);
    std::printf("  ratio            %10.2f (goal: at least 0.70)\n",
        standIn.perSecond / baseline.perSecond);

    std::printf("engine_load, hostile mix: the same clients beside %d tricklers and a flooder\n",
        Tricklers);
    LoadFigures hostile = runHostileMix(server, standInPort, clients, exchanges, options);
    printLoad("quiet", standIn);
    printLoad("under attack", hostile);
    std::printf("  ratio            %10.2f (goal: at least 0.80, and the worst under 1 s)\n",
        hostile.perSecond / standIn.perSecond);
    int failures = standIn.failures + baseline.failures + hostile.failures;
    std::printf("  unanswered       %10d quiet, %d under attack (goal: 0)\n",
        standIn.failures + baseline.failures, hostile.failures);
    return failures == 0 ? 0 : 1;
}
