/*
 * Answers one engine request by name through a fixed table that pairs each request name with its
 * handler and whether it leaves the state unchanged. handleRequest refuses a message with no name
 * or an unknown one; otherwise it wraps the state, request, peer and clock in a RequestContext and
 * calls the handler. success and refusal build the two reply shapes every handler starts from.
 * workingBytes and isReadOnlyRequest use the same name to size a request's memory and to decide
 * whether it may share the state with others.
 */
#include "engine/core/RequestHandler.h"

#include "engine/core/DateText.h"
#include "engine/core/RequestFamilies.h"
#include "platform/Clock.h"

#include <string_view>
#include <unordered_map>

namespace
{

// One table row: the handler to call and whether calling it leaves the state unchanged.
struct RequestEntry {
    Reply (*function)(RequestContext &);
    bool readOnly; // never changes the state
};

// Looked up for every request, twice (whether it may share the state, then its handler).
const std::unordered_map<std::string_view, RequestEntry> &requestTable()
{
    // Built once, on first use, by thread-safe static initialisation; the string_view keys point
    // at string literals, so they stay valid for the whole run.
    static const std::unordered_map<std::string_view, RequestEntry> table = {
        { "List Servlet Types", { listServletTypes, true } },
        { "Get Servlet Spec", { describeServlet, true } },
        { "Get Config Values", { getConfigValues, true } },
        { "Tmp Servlet Conf", { tmpServletConf, true } },
        { "Register Transaction", { registerTransaction, false } },
        { "Get Engine State", { getEngineState, true } },
        { "Lock", { lockConsole, false } },
        { "Un-Lock", { unlockConsole, false } },
        { "Set Engine State", { setEngineState, false } },
        { "Set Console Param", { setConsoleParam, false } },
        { "List Models", { listModels, true } },
        { "Activate Model", { activateModel, false } },
        { "Suspend Model", { suspendModel, false } },
        { "Delete Model", { deleteModel, false } },
        { "List Biz Procs", { listBizProcs, true } },
        { "List Failed Trans", { listFailedTrans, true } },
        { "List Connectors", { listConnectors, true } },
        { "List Node Controllers", { listNodeControllers, true } },
        { "List Transformers", { listTransformers, true } },
        { "Get Servlet Run Status", { getServletRunStatus, true } },
        { "Set Param", { setParam, false } },
        { "Get Servlet Info", { getServletInfo, true } },
        { "Set Run State", { setRunState, false } },
        { "List Recovery Points", { listRecoveryPoints, true } },
        { "Get Phase Data", { getPhaseData, true } },
        { "Get Trans Schema", { getTransSchema, true } },
        { "Set Phase Data", { setPhaseData, false } },
        { "Run Recovery", { runRecovery, false } },
        { "Get Trans Code", { getTransCode, true } },
        { "Delete Failed Trans", { deleteFailedTrans, false } },
    };
    return table;
}

} // namespace

// The reply time comes from the context's clock, so a fixed clock gives fixed dates.
std::string RequestContext::now() const
{
    return formatDate(clock.now());
}

Reply success()
{
    Reply reply;
    // No "sysResultString" is set here; handlers that want one add it themselves.
    reply.message.set("sysResultStatus", "0");
    return reply;
}

Reply refusal(const std::string &reason)
{
    Reply reply;
    reply.message.set("sysResultStatus", "-1");
    reply.message.set("sysResultString", reason);
    return reply;
}

// Accepts only plain decimal digits: no sign, space or empty text. The 18-digit cap keeps the
// result below the long long limit (18 nines is about 1e18, the limit about 9.2e18), so the loop
// cannot overflow; "007" gives 7.
std::optional<long long> wholeNumber(const std::string &text)
{
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

Reply handleRequest(
    EngineState &state, const SocketMsg &request, const PeerInfo &peer, const Clock &clock)
{
    // Checked before the table lookup, so a message without a name gets its own reason.
    if (!request.contains("sysRequest"))
        return refusal("Missing sysRequest");
    const std::string &name = request.value("sysRequest");
    auto it = requestTable().find(name);
    if (it == requestTable().end())
        return refusal("Unknown request '" + name + "'");
    // The context only holds references, and it lives no longer than the handler call.
    RequestContext ctx { state, request, peer, clock };
    return it->second.function(ctx);
}

std::optional<std::size_t> workingBytesWithoutState(const SocketMsg &request)
{
    const std::string &name = request.value("sysRequest");
    // Only this request's size depends on the state, so only it needs the state locked before it
    // can be sized.
    if (name == "Get Trans Code")
        return std::nullopt;
    // The state receives a copy of the sent data, so the request costs about that many bytes.
    if (name == "Register Transaction")
        return request.value("sysData").size();
    return 0;
}

std::size_t workingBytes(EngineState &state, const SocketMsg &request)
{
    // The test is on whether the optional holds a value, not on the value itself: a size of 0
    // returns 0 and does not fall through to the state-based count.
    if (auto bytes = workingBytesWithoutState(request))
        return *bytes;
    return transCodeWorkingBytes(state, request);
}

bool isReadOnlyRequest(const SocketMsg &request)
{
    auto it = requestTable().find(request.value("sysRequest"));
    // Unknown names count as read-only because handleRequest refuses them without touching the
    // state.
    return it == requestTable().end() || it->second.readOnly;
}
