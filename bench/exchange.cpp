// One exchange whose reply is 1 MiB (20,000 pairs of about 50 bytes), received by SocketObj,
// against a plain loop that reads the same bytes from the same server with a 64 KiB buffer,
// and against that loop feeding the wire codec SocketObj reads through.
// Prints the best time of each over several rounds and their ratio.

#include "bench/FixedReplyServer.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"
#include "platform/ClientSocket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

SocketMsg bigReply()
{
    SocketMsg reply;
    char key[32];
    for (int i = 0; i < 20000; ++i) {
        std::snprintf(key, sizeof key, "sysServletTypeName%05d", i);
        reply.set(key, std::string(26, static_cast<char>('a' + i % 26)));
    }
    return reply;
}

std::size_t exchangeWithSocketObj(ClientSocket &socket)
{
    SocketObj client(&socket);
    SocketMsg message { { "sysRequest", "List Servlet Types" } };
    client.open();
    client << message;
    message.clear();
    client >> message;
    client.close();
    return message.size();
}

std::size_t exchangeWithPlainLoop(ClientSocket &socket)
{
    socket.open();
    std::string request = encodeMessage({ { "sysRequest", "List Servlet Types" } });
    socket.write(request.data(), request.size());
    std::vector<char> buffer(64 * 1024);
    std::size_t total = 0;
    socket.waitForData(socket.waits().data);
    while (std::size_t count = socket.read(buffer.data(), buffer.size()))
        total += count;
    socket.close();
    return total;
}

// The reference loop, then the message built from the bytes with the wire codec alone: what
// any receiver must spend to turn 1 MiB into 20,000 map entries.
std::size_t exchangeWithPlainLoopAndCodec(ClientSocket &socket)
{
    socket.open();
    std::string request = encodeMessage({ { "sysRequest", "List Servlet Types" } });
    socket.write(request.data(), request.size());
    std::vector<char> buffer(64 * 1024);
    WireStringReader reader;
    socket.waitForData(socket.waits().data);
    while (std::size_t count = socket.read(buffer.data(), buffer.size()))
        reader.feed(std::string_view(buffer.data(), count));
    socket.close();
    SocketMsg message;
    storePairs(reader.takeStrings(), message);
    return message.size();
}

template <typename Exchange> double bestMilliseconds(ClientSocket &socket, Exchange exchange)
{
    double best = 1e9;
    for (int round = 0; round < 15; ++round) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(exchange(socket));
        std::chrono::duration<double, std::milli> took = Clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    const SocketMsg reply = bigReply();
    const std::string bytes = encodeMessage(reply);
    FixedReplyServer server(bytes, 1);
    ClientSocket socket;
    socket.setAddress("127.0.0.1");
    socket.setPort(server.port());

    if (exchangeWithSocketObj(socket) != reply.size()) {
        std::fprintf(stderr, "SocketObj did not receive the whole reply\n");
        return 1;
    }
    double plain = bestMilliseconds(socket, exchangeWithPlainLoop);
    double decoded = bestMilliseconds(socket, exchangeWithPlainLoopAndCodec);
    double client = bestMilliseconds(socket, exchangeWithSocketObj);
    std::printf("reply: %zu bytes, %zu pairs\n", bytes.size(), reply.size());
    std::printf("SocketObj exchange:                     %8.3f ms\n", client);
    std::printf("reference: plain 64 KiB read            %8.3f ms   ratio %5.2f (goal 1.5)\n",
        plain, client / plain);
    std::printf("reference: plain read + codec into map  %8.3f ms   ratio %5.2f (goal 1.10: "
                "the client adds nothing to the codec it shares)\n",
        decoded, client / decoded);
    return 0;
}
