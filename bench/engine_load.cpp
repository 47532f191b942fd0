// 32 concurrent clients, each making 2,000 "Get Engine State" exchanges (one connection each,
// as the protocol wants) against the stand-in engine, and the same load against a minimal
// baseline server (accept, read to the end mark, write a fixed reply, close) in the same
// run. Prints both throughputs and their ratio; the stand-in aims for at least 0.7.
// Optional arguments: clients, exchanges per client, stand-in threads (0: its default).

#include "bench/FixedReplyServer.h"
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

SocketMsg engineStateRequest()
{
    return SocketMsg { { "sysRequest", "Get Engine State" }, { "sysClientId", "Kestrow" },
        { "sysReply", "True" }, { "sysDebug", "True" } };
}

// Exchanges per second of the whole load; counts replies that lack the expected status.
double runLoad(int port, int clients, int exchanges, std::atomic<int> &failures)
{
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            ClientSocket socket;
            socket.setAddress("127.0.0.1");
            socket.setPort(port);
            SocketObj client(&socket);
            for (int i = 0; i < exchanges; ++i) {
                SocketMsg message = engineStateRequest();
                client.open();
                client << message;
                message.clear();
                client >> message;
                client.close();
                failures += message.value("sysResultStatus") == "0" ? 0 : 1;
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return clients * exchanges / elapsed.count();
}

} // namespace

int main(int argc, char **argv)
{
    int clients = argc > 1 ? std::atoi(argv[1]) : 32;
    int exchanges = argc > 2 ? std::atoi(argv[2]) : 2000;
    unsigned threads = std::max(4u, std::thread::hardware_concurrency());

    EngineState seed = loadSeed("default", defaultSeedDirectory());
    ManualClock clock;
    std::string fixedReply = encodeMessage(
        handleRequest(seed, engineStateRequest(), PeerInfo { "127.0.0.1", 0 }, clock).message);

    std::atomic<int> failures { 0 };
    EngineHost host(seed, "default", defaultSeedDirectory());
    ServerOptions options;
    options.threads = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 0;
    EngineServer server(host, options);
    int standInPort = server.listen("127.0.0.1", 0);
    server.start();
    FixedReplyServer baselineServer(fixedReply, threads);
    // Rounds alternate between the two servers and the best of each counts, so a burst of
    // load from elsewhere on the machine does not decide the ratio.
    double standIn = 0;
    double baseline = 0;
    for (int round = 0; round < Rounds; ++round) {
        standIn = std::max(standIn, runLoad(standInPort, clients, exchanges, failures));
        baseline = std::max(baseline, runLoad(baselineServer.port(), clients, exchanges, failures));
    }
    std::printf("engine_load: %d clients x %d \"Get Engine State\" exchanges, best of %d rounds\n",
        clients, exchanges, Rounds);
    std::printf("  stand-in engine  %10.0f exchanges/s\n", standIn);
    std::printf("  baseline server  %10.0f exchanges/s\n", baseline);
    std::printf("  ratio            %10.2f (goal: at least 0.70)\n", standIn / baseline);
    if (failures != 0)
        std::printf("  failed exchanges %10d\n", failures.load());
    return failures == 0 ? 0 : 1;
}
