// The engine starts its workers with a small stack so that a thousand connections fit in a
// bounded address space. Each row serves one of the deepest requests known, start to end,
// on workers whose stacks are measured, and requires it to have used at most half of the
// workers' stack: the other half is the margin for other compilers and libraries.

#include "engine/server/EngineServer.h"

#include "tests/engine/server/InProcessEngine.h"
#include "tests/engine/server/PaintedStacks.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Measured on a stack far larger than a worker's, so a request that would not fit shows its
// figure instead of crashing the test program.
constexpr std::size_t MeasuringStackBytes = 16 * 1024 * 1024;

struct DeepRequest {
    const char *name;
    // Exchanges with the engine; returns whether the last reply was the expected one.
    std::function<bool(InProcessEngine &engine)> run;
};

void PrintTo(const DeepRequest &row, std::ostream *out)
{
    *out << row.name;
}

SocketMsg registration(const std::string &name, int lines)
{
    std::string script = name + ":";
    for (int i = 0; i < lines; ++i)
        script += "\r\n     line " + std::to_string(i) + " of a long generated script";
    return SocketMsg { { "sysRequest", "Register Transaction" }, { "sysClientId", "Lumivar" },
        { "sysFileName", name + ".bpm" }, { "sysData", script }, { "sysInstall", "True" } };
}

// The pattern check on the longest value it is run on (a recursive matcher would go one stack
// frame deep per character).
bool longestPatternCheck(InProcessEngine &engine)
{
    SocketMsg setParam = monitorRequest("Set Param",
        { { "sysServletName", "FxRates" }, { "sysServletHostName", "appsrv01" },
            { "sysParamName", "CacheMinutes" }, { "sysParamValue", std::string(4096, '7') } });
    return exchange(engine.monitorPort, setParam).value("sysResultStatus") == "0";
}

bool largeScriptAndItsCode(InProcessEngine &engine)
{
    exchange(engine.designerPort, registration("Big", 20000));
    SocketMsg code = exchange(
        engine.monitorPort, monitorRequest("Get Trans Code", { { "sysTransName", "Big" } }));
    return code.value("sysTextLine20000") == "     line 19999 of a long generated script";
}

// A request of as many keys as the string cap allows, journaled and listed back whole.
bool requestAtTheStringCapListedBack(InProcessEngine &engine)
{
    SocketMsg request = monitorRequest("List Models");
    for (int i = 0; i < 30000; ++i)
        request.set("Key" + std::to_string(i), "v");
    exchange(engine.monitorPort, request);
    return engine.control("StandIn Journal").contains("Entry0Value30003");
}

bool seedReloaded(InProcessEngine &engine)
{
    return engine.control("StandIn Reset", { { "sysSeed", "edge" } }).value("sysResultStatus")
        == "0";
}

const DeepRequest deepRequests[] = {
    { "PatternCheckOfTheLongestValue", longestPatternCheck },
    { "LargeScriptRegisteredAndReadBack", largeScriptAndItsCode },
    { "RequestAtTheStringCapListedBack", requestAtTheStringCapListedBack },
    { "SeedReloaded", seedReloaded },
};

class WorkerStackTest : public testing::TestWithParam<DeepRequest>
{
};

TEST_P(WorkerStackTest, DeepestRequestsUseAtMostHalfTheWorkerStack)
{
    PaintedStacks stacks(MeasuringStackBytes);
    {
        ServerOptions options;
        options.startThread = stacks.starter();
        InProcessEngine engine(options);
        EXPECT_TRUE(GetParam().run(engine));
    }
    std::size_t deepest = stacks.deepest();
    RecordProperty("deepestStackBytes", std::to_string(deepest));
    EXPECT_GT(deepest, 0u);
    EXPECT_LE(deepest, WorkerStackBytes / 2) << "a worker's stack is " << WorkerStackBytes;
}

INSTANTIATE_TEST_SUITE_P(Requests, WorkerStackTest, testing::ValuesIn(deepRequests), rowName);

} // namespace
