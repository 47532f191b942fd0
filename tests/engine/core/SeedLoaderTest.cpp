/*
 * Checks how seeds are found, what the "empty" and "edge" seeds hold as seen through request
 * handling, and that bad seed JSON or a missing seed file is refused with SeedError. Requests go
 * through ask, which hands a monitor request straight to handleRequest on an EngineState, with no
 * socket in between.
 */
#include "engine/core/SeedLoader.h"

#include "engine/core/RequestHandler.h"
#include "platform/Clock.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace
{

// Runs one monitor request against state in-process, from a loopback peer, and returns only the
// reply message; any change the request makes stays in state for later calls.
SocketMsg ask(EngineState &state, const std::string &name, SocketMsg::Entries keys = {})
{
    // Each call gets its own ManualClock, so no time carries over from one request to the next.
    ManualClock clock;
    return handleRequest(
        state, monitorRequest(name, std::move(keys)), PeerInfo { "127.0.0.1", 0 }, clock)
        .message;
}

TEST(SeedLoaderTest, NamedSeedsResolveInTheSeedDirectoryAndPathsStayAsGiven)
{
    // A bare name is joined to the directory and given ".json", while both "./mine.json" and
    // "mine.json" come back unchanged.
    EXPECT_EQ(seedPath("default", "/seeds"), "/seeds/default.json");
    EXPECT_EQ(seedPath("./mine.json", "/seeds"), "./mine.json");
    EXPECT_EQ(seedPath("mine.json", "/seeds"), "mine.json");
}

TEST(SeedLoaderTest, EmptySeedHasAHaltedEngineAndNoLists)
{
    EngineState state = loadSeed("empty", defaultSeedDirectory());
    EXPECT_EQ(ask(state, "Get Engine State").value("sysEngineState"), "Halt");
    // In the empty seed each list answers with sysResultStatus "0" and no rows; the streamed name
    // says which list failed.
    for (const char *list :
        { "List Models", "List Biz Procs", "List Failed Trans", "List Connectors",
            "List Node Controllers", "List Transformers", "List Servlet Types" })
        EXPECT_EQ(ask(state, list), (SocketMsg { { "sysResultStatus", "0" } })) << list;
}

TEST(SeedLoaderTest, EdgeSeedKeepsItsOddities)
{
    EngineState state = loadSeed("edge", defaultSeedDirectory());
    // In the edge seed Connector2 has no HostName2 key, and the listing must keep that gap rather
    // than fill it.
    SocketMsg connectors = ask(state, "List Connectors");
    EXPECT_EQ(connectors.value("Connector2"), "Homeless");
    EXPECT_FALSE(connectors.contains("HostName2"));
    SocketMsg byType = ask(state, "Get Config Values",
        { { "sysServletHostName", "dbhost01" }, { "sysServletTypeName", "SQL" } });
    EXPECT_EQ(byType.value("sysConfigParamValue0"), "orders");
    // The parameter rows run 0, 1, 3 with no 2, and the numbering keeps the gap rather than
    // closing it up.
    SocketMsg gap = ask(state, "Get Config Values",
        { { "sysServletName", "appsrv01" }, { "sysServletHostName", "appsrv02" } });
    EXPECT_EQ(gap.value("sysConfigParamName3"), "Mode");
    EXPECT_FALSE(gap.contains("sysConfigParamName2"));
    // This recovery point has phase 0 and no FailedServlet0 key.
    SocketMsg points = ask(
        state, "List Recovery Points", { { "sysTransId", "TX-900001" }, { "sysLastPhase", "1" } });
    EXPECT_EQ(points.value("PhaseNumber0"), "0");
    EXPECT_FALSE(points.contains("FailedServlet0"));
    EXPECT_EQ(ask(state, "List Biz Procs").value("BizProcName1"), "Empty Process");
}

// One malformed seed: name becomes the test's name through rowName, and json is the whole seed
// text.
struct BadSeed {
    const char *name;
    const char *json;
};

class BadSeedTest : public testing::TestWithParam<BadSeed>
{
};

TEST_P(BadSeedTest, IsRefusedWhole)
{
    // Each bad document must make parseSeed throw, never return a partly loaded seed.
    EXPECT_THROW(parseSeed(GetParam().json), SeedError);
}

// Each row breaks one rule: text that is not JSON, a servlet kind the loader does not know, a
// number written as a string, and phase data whose entry is not a pair.
const BadSeed badSeeds[] = {
    { "NotJson", "{ engine: " },
    { "UnknownServletKind", R"({"servlets": [{"kind": "Gateway", "name": "G"}]})" },
    { "NumberAsText", R"({"engine": {"transCount": "many"}})" },
    { "PhaseDataNotPairs",
        R"({"failed": [{"id": "T", "points": [{"phase": "0", "data": [["a"]]}]}]})" },
};

INSTANTIATE_TEST_SUITE_P(Seeds, BadSeedTest, testing::ValuesIn(badSeeds), rowName);

TEST(SeedLoaderTest, MissingSeedFileIsAnError)
{
    // A seed name with no file behind it is an error, not an empty state.
    EXPECT_THROW(loadSeed("no-such-seed", defaultSeedDirectory()), SeedError);
}

} // namespace
