/*
 * Turns engine replies into plain rows, and rows into request fields, for failure recovery and the
 * code editor, through the numbered-key helpers that read or write a family of keys suffixed by an
 * index. readPhaseData serves both the phase data listing and a successful run's returned data.
 * phaseParamsOf and writePhaseParams carry the grid's rows into a "Set Phase Data" request through
 * a SocketMsg keyed by parameter name.
 */
#include "monitor/recovery/RecoveryRows.h"

#include "model/NumberedKeys.h"
#include "model/SocketMsg.h"

namespace
{

const std::string NoName = "No Name";

} // namespace

std::vector<RecoveryPointItem> readRecoveryPoints(
    const SocketMsg &reply, const std::string &transId)
{
    std::vector<RecoveryPointItem> items;
    std::size_t count = numberedCount(reply, "PhaseNumber");
    for (std::size_t i = 0; i < count; ++i) {
        NumberedRow row(reply, i);
        RecoveryInfo info { row.value("PhaseNumber"), row.value("FailedServlet"),
            row.value("TimeStamp"), transId };
        // For example, phase "0" with "No Name" is kept as "0 - Start", phase "3" with "No Name"
        // is skipped, and phase "3" with "Parse" reads "3 - Parse".
        if (info.failedServlet == NoName && info.phaseNumber != "0")
            continue;
        std::string text = info.phaseNumber
            + (info.failedServlet == NoName ? " - Start" : " - " + info.failedServlet);
        items.push_back({ std::move(text), std::move(info) });
    }
    return items;
}

std::vector<PhaseParam> readPhaseData(const SocketMsg &reply)
{
    return readNumberedRows(reply, "sysParameter", [](const NumberedRow &row) {
        return PhaseParam { row.value("sysParameter"), row.value("sysValue") };
    });
}

SocketMsg phaseParamsOf(const std::vector<PhaseParam> &rows)
{
    SocketMsg phaseParams;
    // Set by key, so a later row with the same name overwrites the earlier one.
    for (const PhaseParam &row : rows)
        phaseParams.set(row.first, row.second);
    return phaseParams;
}

void writePhaseParams(SocketMsg &request, const SocketMsg &phaseParams)
{
    writeNumberedRows(request, phaseParams, [](NumberedRowWriter &row, const auto &entry) {
        row.set("ParamName", entry.first).set("ParamValue", entry.second);
    });
}

RunOutcome readRunOutcome(const SocketMsg &reply, const std::string &noReplyReason)
{
    if (!reply.contains("sysResultStatus"))
        return { false, noReplyReason, {} };
    // Only exactly "-1" fails; any other status succeeds.
    if (reply.value("sysResultStatus") == "-1")
        return { false, reply.value("sysResultString"), {} };
    return { true, {}, readPhaseData(reply) };
}

std::vector<std::string> readCodeLines(const SocketMsg &reply)
{
    return readNumbered(reply, "sysTextLine");
}

std::string codeForRegistration(const std::string &plainText)
{
    std::string joined;
    // The reserve is only a capacity hint of one extra byte per 16; more "\r" bytes than that
    // still fit as the string grows.
    joined.reserve(plainText.size() + plainText.size() / 16);
    for (char c : plainText) {
        // For example, "a\nb" becomes "a\r\nb"; a "\r" already in the text is kept as it is.
        if (c == '\n')
            joined += '\r';
        joined += c;
    }
    return joined;
}
