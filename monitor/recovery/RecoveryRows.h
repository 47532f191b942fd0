#pragma once

// What the failure recovery and the code editor read out of engine replies and put into
// requests: recovery points, phase data, the outcome of a recovery run and transaction code.
// Plain values, no Qt, so what a reply means is decided here and tested without widgets.

#include <string>
#include <utility>
#include <vector>

class SocketMsg;

// One recovery point of a failed transaction. Only phaseNumber and transId address it again;
// failedServlet and timeStamp are kept as the engine sent them.
struct RecoveryInfo {
    std::string phaseNumber;
    std::string failedServlet;
    std::string timeStamp;
    std::string transId; // the transaction the list was asked for, not a reply value

    bool operator==(const RecoveryInfo &) const = default;
};

// A recovery point as the list shows it: "phase - servlet", or "0 - Start".
struct RecoveryPointItem {
    std::string text;
    RecoveryInfo info;

    bool operator==(const RecoveryPointItem &) const = default;
};

// A name and value of a point's phase data.
using PhaseParam = std::pair<std::string, std::string>;

// The outcome of "Run Recovery": a failure carries the reason, a success the returned data.
struct RunOutcome {
    bool succeeded = false;
    std::string reason;
    std::vector<PhaseParam> returned;

    bool operator==(const RunOutcome &) const = default;
};

// The points of a "List Recovery Points" reply, in reply order. A "No Name" point is listed
// only for phase "0", as "0 - Start"; a point without "FailedServlet" reads "phase - ".
std::vector<RecoveryPointItem> readRecoveryPoints(
    const SocketMsg &reply, const std::string &transId);

// "sysParameter"+i with "sysValue"+i (empty when missing), up to the first missing name.
std::vector<PhaseParam> readPhaseData(const SocketMsg &reply);

// The grid's rows as phase data, keyed by name: a name given twice keeps the value of its
// later (lower) row; an empty name is a name like any other.
SocketMsg phaseParamsOf(const std::vector<PhaseParam> &rows);
// "ParamName"+k and "ParamValue"+k for each entry, k from 0 in the entries' (byte) order.
void writePhaseParams(SocketMsg &request, const SocketMsg &phaseParams);

// A run's reply: exactly "-1" fails with "sysResultString"; any other status succeeds with
// the returned data. A reply without a status (the exchange failed, or the engine sent
// nothing) is a failure with noReplyReason: a run is never taken as done without a reply.
RunOutcome readRunOutcome(const SocketMsg &reply, const std::string &noReplyReason);

// "sysTextLine"+i up to the first missing index.
std::vector<std::string> readCodeLines(const SocketMsg &reply);
// The editor's text, lines separated by "\n", as the engine takes it: lines joined by "\r\n".
std::string codeForRegistration(const std::string &plainText);
