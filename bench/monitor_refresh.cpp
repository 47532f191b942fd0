// Kestrow's refresh of every view against the stand-in engine holding 1,000 models and 300
// servlets, beside its reference in the same run: the same exchanges made through the same
// waiting (runWhileWaiting, worker thread and all) without the request layer or the views.
// The difference is what the monitor adds: the busy display, reading replies into rows,
// filling grids and trees, and, in the painted rounds, drawing the console afterwards on
// the Status page and on a page full of data. Wall time and the process's CPU time are
// printed for each (the stand-in engine runs in this process: its share is on both sides).
// Goals: painted refresh at most 1.5 times the reference's wall time, and no refresh may
// burn more than 1.5 times the reference's CPU time (spinning must save more than it costs).

#include "engine/core/EngineState.h"
#include "engine/server/EngineHost.h"
#include "engine/server/EngineServer.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/RunWhileWaiting.h"
#include "monitor/console/RuntimeConsole.h"
#include "monitor/console/StatusPage.h"
#include "monitor/views/ServletPage.h"
#include "platform/ClientSocket.h"

#include <QApplication>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr int Rounds = 21;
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

// One exchange as the request layer makes it, through the same waiting, with nothing around it.
SocketMsg exchange(SocketObj &client, const std::string &request, SocketMsg keys = {})
{
    keys.set("sysRequest", request);
    keys.set("sysClientId", "Kestrow");
    keys.set("sysReply", "True");
    keys.set("sysDebug", "True");
    runWhileWaiting([&client, &keys] {
        client.open();
        client << keys;
        keys.clear();
        client >> keys;
        client.close();
    });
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
void referenceRefresh(int port)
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

// The refresh as the Refresh button makes it; painted: the console is then back in its event
// loop (the busy display comes down) and drawn whole.
void viewsRefresh(TPagesDlg &dialog, bool painted)
{
    engineRequest()->RefreshAll();
    if (!painted)
        return;
    QCoreApplication::processEvents();
    dialog.repaint();
}

// One run's wall and CPU seconds (the whole process's CPU: the engine's threads included).
struct Cost {
    double wall = 0;
    double cpu = 0;
};

double cpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template <typename Work> Cost measure(Work work)
{
    double cpuStart = cpuSeconds();
    Clock::time_point start = Clock::now();
    work();
    return { std::chrono::duration<double>(Clock::now() - start).count(), cpuSeconds() - cpuStart };
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A figure's runs beside the reference's runs of the same rounds. The machine's load changes
// from one moment to the next, so each run is compared with the reference run made just
// before it, and the median of those ratios is the figure's ratio.
struct Figure {
    std::vector<Cost> runs;

    Cost medianCost() const
    {
        std::vector<double> walls, cpus;
        for (const Cost &run : runs) {
            walls.push_back(run.wall);
            cpus.push_back(run.cpu);
        }
        return { median(walls), median(cpus) };
    }
    Cost medianRatio(const Figure &reference) const
    {
        std::vector<double> walls, cpus;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            walls.push_back(runs[i].wall / reference.runs[i].wall);
            cpus.push_back(runs[i].cpu / reference.runs[i].cpu);
        }
        return { median(walls), median(cpus) };
    }
};

void printFigure(const char *what, const Figure &figure, const Figure &reference)
{
    Cost cost = figure.medianCost();
    Cost ratio = figure.medianRatio(reference);
    std::printf("  %-34s %8.1f ms wall (%5.2f)  %8.1f ms CPU (%5.2f)\n", what, cost.wall * 1000,
        ratio.wall, cost.cpu * 1000, ratio.cpu);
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

    Figure reference, hidden, statusPage, dataPage;
    for (int round = 0; round < Rounds; ++round) {
        reference.runs.push_back(measure([port] { referenceRefresh(port); }));
        dialog.hide();
        hidden.runs.push_back(measure([&dialog] { viewsRefresh(dialog, false); }));
        QCoreApplication::processEvents();
        dialog.show();
        dialog.PageControl1->setCurrentWidget(dialog.statusPage);
        QCoreApplication::processEvents();
        statusPage.runs.push_back(measure([&dialog] { viewsRefresh(dialog, true); }));
        dialog.PageControl1->setCurrentWidget(dialog.connectorPage);
        QCoreApplication::processEvents();
        dataPage.runs.push_back(measure([&dialog] { viewsRefresh(dialog, true); }));
    }
    std::printf("monitor_refresh: RefreshAll with %d models and %d servlets (%d exchanges), "
                "medians of %d rounds (ratio: median of each round's ratio to its reference)\n",
        Models, 3 * ServletsPerKind, 6 + 3 * ServletsPerKind, Rounds);
    printFigure("reference: exchanges, same waiting", reference, reference);
    printFigure("refresh, console not shown", hidden, reference);
    printFigure("refresh, Status page painted", statusPage, reference);
    printFigure("refresh, connector page painted", dataPage, reference);
    double worstWall = std::max(statusPage.medianRatio(reference).wall,
        dataPage.medianRatio(reference).wall);
    double worstCpu = std::max({ hidden.medianRatio(reference).cpu,
        statusPage.medianRatio(reference).cpu, dataPage.medianRatio(reference).cpu });
    std::printf("  painted wall ratio %5.2f (goal: at most 1.50)\n", worstWall);
    std::printf("  CPU ratio          %5.2f (goal: at most 1.50)\n", worstCpu);
    setEngineRequest(nullptr);
    return 0;
}
