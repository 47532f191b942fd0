/*
 * Serves each public request against one shared engine state, and answers the "StandIn ..."
 * control requests that steer that state. serve takes any matching fault and copies the request
 * into a journal entry. It then runs the request through handle under the state lock and journals
 * the result, and only after that builds the reply's bytes. Running out of memory at either stage
 * gives a "-1" refusal journaled as "failed". control dispatches by name and takes the fault lock
 * or the state lock as each request needs.
 */
#include "engine/server/EngineHost.h"

#include "engine/core/DateText.h"
#include "engine/core/RequestHandler.h"
#include "engine/core/SeedLoader.h"
#include "engine/server/MemoryBudget.h"
#include "platform/Clock.h"

namespace
{

SocketMsg controlSuccess()
{
    return SocketMsg { { "sysResultStatus", "0" } };
}

SocketMsg controlRefusal(const std::string &reason)
{
    return SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", reason } };
}

// Copies the request into its journal entry; false when memory ran out for the copy.
bool copyRequest(JournalEntry &entry, const SocketMsg &request)
{
    // Running out of memory here costs only the journal entry, not the request: the caller still
    // serves the request and counts the entry as dropped.
    try {
        entry.request = encodeMessage(request);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace

EngineHost::EngineHost(EngineState state, std::string seed, std::string seedDirectory)
    : m_state(std::move(state))
    , m_clock(std::make_unique<SystemClock>())
    , m_seed(std::move(seed))
    , m_seedDirectory(std::move(seedDirectory))
{
}

EngineHost::~EngineHost() = default;

bool EngineHost::setClock(const std::string &now)
{
    auto time = parseDate(now);
    if (!time)
        return false;
    std::unique_lock lock(m_stateMutex);
    // The clock is replaced under the exclusive lock because handle and the note methods read
    // m_clock under the shared one. The new clock stays fixed, and reset leaves it in place.
    m_clock = std::make_unique<ManualClock>(*time);
    return true;
}

std::string EngineHost::nowText()
{
    return formatDate(m_clock->now());
}

Reply EngineHost::handle(const SocketMsg &request, const PeerInfo &peer, bool applyToState,
    std::chrono::system_clock::time_point &time)
{
    if (!applyToState) {
        std::shared_lock lock(m_stateMutex);
        // The handler may change this copy while m_state stays as it was, which is how a fault
        // whose apply is false leaves the state alone.
        EngineState untouched = m_state;
        // The time is read under the same lock as the handling, so the journaled time is the time
        // the handler saw.
        time = m_clock->now();
        return handleRequest(untouched, request, peer, *m_clock);
    }
    if (isReadOnlyRequest(request)) {
        std::shared_lock lock(m_stateMutex);
        time = m_clock->now();
        return handleRequest(m_state, request, peer, *m_clock);
    }
    std::unique_lock lock(m_stateMutex);
    time = m_clock->now();
    return handleRequest(m_state, request, peer, *m_clock);
}

std::size_t EngineHost::workingBytes(const SocketMsg &request)
{
    // Adds the journal copy's bound to the handling cost; the state lock is taken only when that
    // cost depends on the state.
    std::size_t journaled = encodedLengthAtMost(request);
    if (auto bytes = workingBytesWithoutState(request))
        return journaled + *bytes;
    std::shared_lock lock(m_stateMutex);
    return journaled + ::workingBytes(m_state, request);
}

Response EngineHost::serve(const SocketMsg &request, const std::string &peerAddress, int localPort)
{
    std::optional<Fault> fault;
    // The flag is read without the fault lock, so requests skip that lock while nothing is armed;
    // take can still find no fault for this name.
    if (m_faults.anyArmed()) {
        std::lock_guard lock(m_faultMutex);
        fault = m_faults.take(request.value("sysRequest"));
    }
    JournalEntry entry { "message", localPort, {}, {}, {}, {} };
    // A failed copy does not stop serving; it only turns the journal entry into a dropped count.
    bool kept = copyRequest(entry, request);
    Reply reply;
    try {
        // The state changes when no fault fired or when the fault's apply is set; handle also
        // fills entry.time.
        reply = handle(
            request, PeerInfo { peerAddress, localPort }, !fault || fault->apply, entry.time);
    } catch (const std::bad_alloc &) {
        return replyNotMade(std::move(entry), kept);
    }
    entry.note = reply.note;
    // The fault's kind name wins; otherwise a withheld reply is journaled as "withheld" and an
    // ordinary one with an empty fault.
    entry.fault = fault ? fault->kindName : reply.withheld ? "withheld" : "";
    auto time = entry.time;
    // Journaled before the reply's bytes are made, while what making them takes is still
    // held against the budget.
    record(std::move(entry), kept);
    try {
        // The fault reshapes the computed reply whether or not that reply was applied to the
        // state.
        if (fault)
            return faultResponse(*fault, reply.message);
        if (reply.withheld)
            return Response { {}, Response::Ending::AwaitClientClose };
        return replyResponse(reply.message);
    } catch (const std::bad_alloc &) {
        reply = Reply(); // what was made of it goes before the refusal is made
        // This second entry has no request copy: the request's own entry is already journaled, so
        // this one records only the failure, at the time of handling.
        return replyNotMade(JournalEntry { {}, localPort, time, {}, {}, {} }, true);
    }
}

// Journals the request, or the connection, as "failed" and refuses it.
Response EngineHost::replyNotMade(JournalEntry entry, bool kept)
{
    entry.kind = "failed";
    entry.note = ReplyOutOfMemory;
    record(std::move(entry), kept);
    return refusalResponse(ReplyOutOfMemory);
}

void EngineHost::record(JournalEntry entry, bool kept)
{
    if (kept)
        m_journal.record(std::move(entry));
    else
        m_journal.countDropped();
}

void EngineHost::noteConnection(const std::string &kind, int localPort)
{
    std::shared_lock lock(m_stateMutex);
    m_journal.record({ kind, localPort, m_clock->now(), {}, {}, {} });
}

void EngineHost::noteMalformed(const SocketMsg &request, int localPort)
{
    std::shared_lock lock(m_stateMutex);
    JournalEntry entry { "malformed", localPort, m_clock->now(), {}, {}, "odd count of strings" };
    bool kept = copyRequest(entry, request);
    record(std::move(entry), kept);
}

std::size_t EngineHost::controlWorkingBytes(const SocketMsg &request)
{
    // Only a journal listing reports a reply cost; every other control request counts as 0.
    return request.value("sysRequest") == "StandIn Journal" ? m_journal.listingBytes() : 0;
}

SocketMsg EngineHost::control(const SocketMsg &request)
{
    const std::string &name = request.value("sysRequest");
    if (name == "StandIn Reset")
        return reset(request);
    if (name == "StandIn Listen")
        return switchListening(request);
    if (name == "StandIn Journal")
        return m_journal.listing();
    if (name == "StandIn Clear Journal") {
        m_journal.clear();
        return controlSuccess();
    }
    if (name == "StandIn Set Clock")
        return setClock(request.value("sysNow"))
            ? controlSuccess()
            : controlRefusal("Invalid time '" + request.value("sysNow") + "'");
    // Fault requests touch only the fault plan, so they return before the state lock is taken.
    if (name == "StandIn Fault" || name == "StandIn Clear Faults") {
        std::lock_guard lock(m_faultMutex);
        if (name == "StandIn Clear Faults") {
            m_faults.clear();
            return controlSuccess();
        }
        std::string reason = m_faults.arm(request);
        return reason.empty() ? controlSuccess() : controlRefusal(reason);
    }
    std::unique_lock lock(m_stateMutex);
    if (name == "StandIn Set Lock") {
        m_state.engine.lockHolder = request.value("sysConsoleLockBy");
        m_state.engine.lockedSince = m_state.engine.lockHolder.empty() ? "" : nowText();
        return controlSuccess();
    }
    if (name == "StandIn Add Failed Trans") {
        std::string reason = addFailedTransaction(m_state, request);
        return reason.empty() ? controlSuccess() : controlRefusal(reason);
    }
    return controlRefusal("Unknown control request '" + name + "'");
}

SocketMsg EngineHost::reset(const SocketMsg &request)
{
    // An empty or missing sysSeed falls back to the seed given at construction.
    std::string seed = request.value("sysSeed").empty() ? m_seed : request.value("sysSeed");
    EngineState fresh;
    try {
        // The seed is loaded before any lock, so a seed that fails to load refuses the reset and
        // leaves state, faults and journal unchanged.
        fresh = loadSeed(seed, m_seedDirectory);
    } catch (const SeedError &error) {
        return controlRefusal(error.what());
    }
    {
        std::unique_lock lock(m_stateMutex);
        m_state = std::move(fresh);
        // The lock holder is cleared whatever the seed held.
        m_state.engine.lockHolder.clear();
    }
    {
        std::lock_guard lock(m_faultMutex);
        m_faults.clear();
    }
    m_journal.clear();
    return controlSuccess();
}

SocketMsg EngineHost::switchListening(const SocketMsg &request)
{
    const std::string &enabled = request.value("sysEnabled");
    if (enabled != "True" && enabled != "False")
        return controlRefusal("sysEnabled takes True or False");
    // Refused both when no switch was installed and when the switch reports failure.
    if (!m_listenSwitch || !m_listenSwitch(enabled == "True"))
        return controlRefusal("Cannot switch listening");
    return controlSuccess();
}
