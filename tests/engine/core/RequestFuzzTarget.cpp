/*
 * Turns an arbitrary byte string into one request and runs it through the request handler on a
 * copy of the default seed state. It then checks the reply's status keys. The libFuzzer entry
 * below and the seeded unit test both call this function, so one invariant check serves both.
 */
#include "tests/engine/core/RequestFuzzTarget.h"

#include "engine/core/RequestHandler.h"
#include "engine/core/SeedLoader.h"
#include "platform/Clock.h"

#include <cstdlib>
#include <string_view>

namespace
{

// Indexed by the first input byte; the 30 names cover byte values 0 to 29. Any higher byte leaves
// whatever sysRequest the decoded pairs carried, or none.
const char *const RequestNames[] = { "List Servlet Types", "Get Servlet Spec", "Get Config Values",
    "Tmp Servlet Conf", "Register Transaction", "Get Engine State", "Lock", "Un-Lock",
    "Set Engine State", "Set Console Param", "List Models", "Activate Model", "Suspend Model",
    "Delete Model", "List Biz Procs", "List Failed Trans", "List Connectors",
    "List Node Controllers", "List Transformers", "Get Servlet Run Status", "Set Param",
    "Get Servlet Info", "Set Run State", "List Recovery Points", "Get Phase Data",
    "Get Trans Schema", "Set Phase Data", "Run Recovery", "Get Trans Code", "Delete Failed Trans" };
constexpr std::size_t RequestNameCount = sizeof RequestNames / sizeof RequestNames[0];

} // namespace

bool handleFuzzInput(const std::uint8_t *data, std::size_t size)
{
    // Loaded once, on the first call, and kept for every later input. Each input works on its own
    // copy, so no change carries over from one input to the next.
    static const EngineState seed = loadSeed("default", defaultSeedDirectory());
    // An empty input has no selector byte to read, so it passes without reaching the handler.
    if (size == 0)
        return true;
    WireStringReader reader;
    // Skips the selector byte; only the remaining bytes are decoded as wire strings.
    reader.feed(std::string_view(reinterpret_cast<const char *>(data) + 1, size - 1));
    std::vector<std::string> strings = reader.strings();
    SocketMsg request;
    storePairs(std::move(strings), request);
    // Set after the decoded pairs, so a selected name replaces any sysRequest the bytes carried.
    if (data[0] < RequestNameCount)
        request.set("sysRequest", RequestNames[data[0]]);
    EngineState state = seed;
    ManualClock clock;
    Reply reply = handleRequest(state, request, PeerInfo { "127.0.0.1", 0 }, clock);
    // Runs the encoder on every reply the handler produces; the encoded text itself is not used.
    encodeMessage(reply.message);
    const std::string &status = reply.message.value("sysResultStatus");
    if (status == "0")
        return true;
    // A status other than "0" passes only when it is "-1" and a non-empty reason accompanies it. A
    // missing status fails.
    return status == "-1" && !reply.message.value("sysResultString").empty();
}

#ifdef ZARNITH_LIBFUZZER
// libFuzzer entry point. Aborting makes libFuzzer report the current input as a crash and keep it
// as a reproducer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!handleFuzzInput(data, size))
        std::abort();
    return 0;
}
#endif
