// The deepest and largest requests known, each served start to end by an engine running on a
// single thread: nothing in serving them may wait on another thread, and each reply comes
// back whole.

#include "engine/server/EngineServer.h"

#include "tests/engine/server/InProcessEngine.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

struct DeepRequest {
    const char *name;
    // Exchanges with the engine; returns whether the last reply was the expected one.
    std::function<bool(InProcessEngine &engine)> run;
};

// Large exchanges take their time in a debug or sanitizer build on a busy machine.
constexpr SocketWaits Patient = shortWaitsWith(std::chrono::milliseconds(10000));

void PrintTo(const DeepRequest &row, std::ostream *out)
{
    *out << row.name;
}

// The pattern check on the longest value it is run on (a recursive matcher would go one stack
// frame deep per character).
bool longestPatternCheck(InProcessEngine &engine)
{
    SocketMsg setParam = monitorRequest("Set Param",
        { { "sysServletName", "FxRates" }, { "sysServletHostName", "appsrv01" },
            { "sysParamName", "CacheMinutes" }, { "sysParamValue", std::string(4096, '7') } });
    return exchange(engine.monitorPort, setParam, Patient).value("sysResultStatus") == "0";
}

bool largeScriptAndItsCode(InProcessEngine &engine)
{
    exchange(engine.designerPort, generatedScriptRegistration("Big", 20000), Patient);
    SocketMsg code = exchange(engine.monitorPort,
        monitorRequest("Get Trans Code", { { "sysTransName", "Big" } }), Patient);
    return code.value("sysTextLine20000") == "     line 19999 of a long generated script";
}

// A request of as many keys as the string cap allows, journaled and listed back whole.
bool requestAtTheStringCapListedBack(InProcessEngine &engine)
{
    SocketMsg request = monitorRequest("List Models");
    for (int i = 0; i < 30000; ++i)
        request.set("Key" + std::to_string(i), "v");
    exchange(engine.monitorPort, request, Patient);
    return exchange(engine.controlPort, SocketMsg { { "sysRequest", "StandIn Journal" } }, Patient)
        .contains("Entry0Value30003");
}

bool seedReloaded(InProcessEngine &engine)
{
    SocketMsg reset { { "sysRequest", "StandIn Reset" }, { "sysSeed", "edge" } };
    return exchange(engine.controlPort, reset, Patient).value("sysResultStatus") == "0";
}

const DeepRequest deepRequests[] = {
    { "PatternCheckOfTheLongestValue", longestPatternCheck },
    { "LargeScriptRegisteredAndReadBack", largeScriptAndItsCode },
    { "RequestAtTheStringCapListedBack", requestAtTheStringCapListedBack },
    { "SeedReloaded", seedReloaded },
};

class DeepRequestTest : public testing::TestWithParam<DeepRequest>
{
};

TEST_P(DeepRequestTest, IsServedWholeOnASingleThread)
{
    ServerOptions options;
    options.threads = 1;
    InProcessEngine engine(options);
    EXPECT_TRUE(GetParam().run(engine));
}

INSTANTIATE_TEST_SUITE_P(Requests, DeepRequestTest, testing::ValuesIn(deepRequests), rowName);

} // namespace
