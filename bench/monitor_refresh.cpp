// Kestrow's refresh of every view against the stand-in engine holding 1,000 models and 300
// servlets, beside the same exchanges made by a bare SocketObj loop on the same engine in the
// same run: the difference is what the request layer and the views add (busy display,
// reading replies into rows, filling grids and trees). Prints the best of alternating rounds
// and the ratio; the goal is at most 1.5.

#include "engine/core/EngineState.h"
#include "engine/server/EngineHost.h"
#include "engine/server/EngineServer.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/RuntimeConsole.h"
#include "platform/ClientSocket.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr int Rounds = 5;
constexpr int Models = 1000;
constexpr int ServletsPerKind = 100;
constexpr int Hosts = 12;

EngineState largeEngine()
{
    EngineState state;
    state.engine.running = true;
    for (int i = 0; i < Models; ++i)
        state.models.push_back(Model { "Model" + std::to_string(i),
            "model" + std::to_string(i) + ".bpm", i % 4 ? "Active" : "Suspended", i, {}, {} });
    for (int i = 0; i < Models / 10; ++i)
        state.processes.push_back(BusinessProcess { "Process" + std::to_string(i),
            { "Model" + std::to_string(i), "Model" + std::to_string(i + 1) } });
    for (ServletKind kind :
        { ServletKind::Connector, ServletKind::NodeController, ServletKind::Transformer })
        for (int i = 0; i < ServletsPerKind; ++i) {
            Servlet servlet;
            servlet.kind = kind;
            servlet.name = std::string(servletKindName(kind)) + std::to_string(i);
            servlet.host = "host" + std::to_string(i % Hosts);
            servlet.running = i % 3 != 0;
            state.servlets.push_back(servlet);
        }
    for (int i = 0; i < 50; ++i)
        state.addFailed(FailedTransaction { "TX-" + std::to_string(100000 + i),
            "2026-01-01 10:00:00", "Model1", "Bench", "timeout", "Connector1", "2", {} });
    return state;
}

// One exchange the way the request layer makes it, with nothing around it.
SocketMsg exchange(SocketObj &client, const std::string &request, SocketMsg keys = {})
{
    keys.set("sysRequest", request);
    keys.set("sysClientId", "Kestrow");
    keys.set("sysReply", "True");
    keys.set("sysDebug", "True");
    client.open();
    client << keys;
    keys.clear();
    client >> keys;
    client.close();
    return keys;
}

void listServletsBare(SocketObj &client, const char *request, const char *stem)
{
    SocketMsg reply = exchange(client, request);
    for (int i = 0; reply.contains(stem + std::to_string(i)); ++i)
        exchange(client, "Get Servlet Run Status",
            { { "sysServletName", reply.value(stem + std::to_string(i)) },
                { "sysServletHostName", reply.value("HostName" + std::to_string(i)) } });
}

// The exchanges of a refresh (run-status requests in reply order; the count is the same).
void bareRefresh(int port)
{
    ClientSocket socket;
    socket.setAddress("127.0.0.1");
    socket.setPort(port);
    SocketObj client(&socket);
    exchange(client, "List Models");
    listServletsBare(client, "List Connectors", "Connector");
    listServletsBare(client, "List Node Controllers", "NodeController");
    listServletsBare(client, "List Transformers", "Transformer");
    exchange(client, "List Failed Trans");
    exchange(client, "List Biz Procs");
}

double seconds(Clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

template <typename Work> double timed(Work work)
{
    Clock::time_point start = Clock::now();
    work();
    return seconds(Clock::now() - start);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    EngineHost host(largeEngine(), "empty", "");
    EngineServer server(host, ServerOptions {});
    int port = server.listen("127.0.0.1", 0);
    server.start();

    TPagesDlg dialog;
    dialog.ClientSocket1.setAddress("127.0.0.1");
    dialog.ClientSocket1.setPort(port);
    setEngineRequest(std::make_unique<EngineRequest>(dialog));

    double views = 1e9;
    double bare = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        views = std::min(views, timed([] { engineRequest()->RefreshAll(); }));
        bare = std::min(bare, timed([port] { bareRefresh(port); }));
    }
    std::printf("monitor_refresh: RefreshAll with %d models and %d servlets (%d exchanges), best "
                "of %d rounds\n",
        Models, 3 * ServletsPerKind, 6 + 3 * ServletsPerKind, Rounds);
    std::printf("  refresh of the views  %8.1f ms\n", views * 1000);
    std::printf("  bare SocketObj loop   %8.1f ms\n", bare * 1000);
    std::printf("  ratio                 %8.2f (goal: at most 1.50)\n", views / bare);
    setEngineRequest(nullptr);
    return 0;
}
