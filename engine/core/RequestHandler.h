#pragma once

// The stand-in engine's one request handler: a pure function from (state, request, peer,
// clock) to a reply. It does no I/O; the network front end serialises calls on one state.
// Every reply carries "sysResultStatus": exactly "0" on success, or "-1" with the reason in
// "sysResultString". Request keys are never echoed.

#include "engine/core/EngineState.h"
#include "model/SocketMsg.h"

#include <cstddef>
#include <optional>
#include <string>

class Clock;

struct PeerInfo {
    std::string address; // the client's address, as the console lock records it
    int localPort = 0; // the listening port the request came in on
};

struct Reply {
    SocketMsg message;
    bool withheld = false; // strict mode: the request asked for no reply
    std::string note; // something the journal should record about this request
};

Reply handleRequest(
    EngineState &state, const SocketMsg &request, const PeerInfo &peer, const Clock &clock);

// About the most memory that handling request and building its reply hold at once beside the
// request itself, where that grows with the state or the request (a model's code made into a
// reply line by line, a script copied into the state); 0 where it stays small.
std::size_t workingBytes(EngineState &state, const SocketMsg &request);
// The same where it does not depend on the state, so needs no lock on it; nothing where it
// does.
std::optional<std::size_t> workingBytesWithoutState(const SocketMsg &request);

// True when handling the request never changes the state (lists, queries, and requests
// that are refused whatever the state is), so such requests may be handled side by side.
bool isReadOnlyRequest(const SocketMsg &request);

// Control helpers shared with the control port.
// Adds one failed transaction from unindexed list keys plus "PhaseNumber"+i,
// "FailedServlet"+i, "TimeStamp"+i; returns the reason when the request is refused.
std::string addFailedTransaction(EngineState &state, const SocketMsg &request);
