#pragma once

// The one shared engine behind every port: the state with its clock, the fault plan and the
// journal. Each public request is journaled, matched against the faults and applied to the
// state atomically: requests that change the state hold its lock alone, read-only requests
// share it, so concurrent connections never see half a change. Control requests
// ("StandIn ...") reset, read and steer it; faults never apply to them.

#include "engine/core/EngineState.h"
#include "engine/server/FaultPlan.h"
#include "engine/server/Journal.h"

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

class Clock;
class SocketMsg;
struct PeerInfo;
struct Reply;

class EngineHost
{
public:
    // Turns the public listeners off (false) or on again (true); false when that failed.
    using ListenSwitch = std::function<bool(bool enabled)>;

    // seed is the name or path "StandIn Reset" falls back to; loading it must have worked.
    EngineHost(EngineState state, std::string seed, std::string seedDirectory);
    ~EngineHost();

    void setListenSwitch(ListenSwitch listenSwitch) { m_listenSwitch = std::move(listenSwitch); }
    // Fixes the clock at a "YYYY-MM-DD HH:MM:SS" time; false when the text is not one.
    bool setClock(const std::string &now);

    // About the most memory serving request holds at once beside the request itself: the
    // journal's copy of it, and what handling it and building its reply take.
    std::size_t workingBytes(const SocketMsg &request);
    // A request whose reply memory runs out for is answered with a "-1" reply, and "failed"
    // is journaled (after the request, if that was journaled already); an entry the journal
    // cannot make is counted as dropped.
    Response serve(const SocketMsg &request, const std::string &peerAddress, int localPort);
    // The same for a control request: what its reply (a journal listing) takes.
    std::size_t controlWorkingBytes(const SocketMsg &request);
    SocketMsg control(const SocketMsg &request);
    // Records a connection that carried no complete request (probe, incomplete, limits).
    void noteConnection(const std::string &kind, int localPort);
    void noteMalformed(const SocketMsg &request, int localPort);

    Journal &journal() { return m_journal; }

private:
    SocketMsg reset(const SocketMsg &request);
    SocketMsg switchListening(const SocketMsg &request);
    std::string nowText(); // with m_stateMutex held, shared or alone
    Reply handle(const SocketMsg &request, const PeerInfo &peer, bool applyToState,
        std::chrono::system_clock::time_point &time);
    // Records the entry, or counts it as dropped when its request could not be copied.
    void record(JournalEntry entry, bool kept);
    Response replyNotMade(JournalEntry entry, bool kept);

    std::shared_mutex m_stateMutex; // guards m_state and m_clock
    EngineState m_state;
    std::unique_ptr<Clock> m_clock;
    std::mutex m_faultMutex;
    FaultPlan m_faults;
    Journal m_journal;
    std::string m_seed;
    std::string m_seedDirectory;
    ListenSwitch m_listenSwitch;
};
