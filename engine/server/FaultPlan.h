#pragma once

// Faults armed through the control port for the public ports, and what each does to the
// bytes of a reply. A fault targets one request name or "*" and fires a number of times
// (0: until cleared). Not synchronised: the owner guards it with a lock of its own.
// Kinds ("sysFault"): refuse, slow, silent, odd-count, no-end-mark, no-end-mark-odd, drip,
// drop, reset, canned, raw.

#include "model/SocketMsg.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

enum class FaultKind {
    Refuse,
    Slow,
    Silent,
    OddCount,
    NoEndMark,
    NoEndMarkOdd,
    Drip,
    Drop,
    Reset,
    Canned,
    Raw
};

struct Fault {
    std::string target;
    FaultKind kind = FaultKind::Refuse;
    std::string kindName;
    long long times = 1;
    std::chrono::milliseconds delay { 0 };
    std::optional<std::string> resultString;
    bool apply = true; // whether the request still changes the state
    SocketMsg canned;
    bool merge = false;
    std::vector<std::string> removeKeys;
    std::string raw;
};

// How a connection answers: optional chunks of bytes, each after its own pause, then the
// way the connection ends.
struct Response {
    enum class Ending { Close, AwaitClientClose, Drop, Reset };
    struct Chunk {
        std::chrono::milliseconds pause { 0 };
        std::string bytes;
    };
    std::vector<Chunk> chunks;
    Ending ending = Ending::Close;
};

class FaultPlan
{
public:
    // Arms the fault a "StandIn Fault" request describes; returns the reason for refusing it.
    std::string arm(const SocketMsg &request);
    void clear();
    // The first armed fault for this request name, used up by one firing.
    std::optional<Fault> take(const std::string &requestName);
    // Whether any fault is armed. Unlike the rest, safe to call without the lock that guards
    // the plan, so that requests spare themselves the lock while nothing is armed (the usual
    // case); a fault armed before a request was sent is seen by it.
    bool anyArmed() const { return m_anyArmed.load(std::memory_order_acquire); }

private:
    void noteArmed() { m_anyArmed.store(!m_faults.empty(), std::memory_order_release); }

    std::vector<Fault> m_faults;
    std::atomic<bool> m_anyArmed { false };
};

// The plain response: the whole reply, then a graceful close.
Response replyResponse(const SocketMsg &reply);
// A "-1" reply giving the reason, then a graceful close.
Response refusalResponse(const std::string &reason);
// The response a fault makes of the computed reply.
Response faultResponse(const Fault &fault, const SocketMsg &computed);
