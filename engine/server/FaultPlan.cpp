/*
 * Parses "StandIn Fault" requests into Fault records kept in arming order, and hands the first
 * match to each public request. arm checks every field before pushing, so a refused request arms
 * nothing. take copies the match out and counts it down, and noteArmed keeps the atomic flag in
 * step after each change. faultResponse either changes how the connection ends, splits the reply
 * into two chunks, or sends one chunk of altered bytes after the fault's delay.
 */
#include "engine/server/FaultPlan.h"

#include "model/NumberedKeys.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace
{

const std::map<std::string, FaultKind> &kindNames()
{
    static const std::map<std::string, FaultKind> names = {
        { "refuse", FaultKind::Refuse },
        { "slow", FaultKind::Slow },
        { "silent", FaultKind::Silent },
        { "odd-count", FaultKind::OddCount },
        { "no-end-mark", FaultKind::NoEndMark },
        { "no-end-mark-odd", FaultKind::NoEndMarkOdd },
        { "drip", FaultKind::Drip },
        { "drop", FaultKind::Drop },
        { "reset", FaultKind::Reset },
        { "canned", FaultKind::Canned },
        { "raw", FaultKind::Raw },
    };
    return names;
}

// Accepts digits only and at most 12 of them, so stoll cannot overflow and a sign refuses the
// text: "250" gives 250, while "-1" or "" give nothing.
std::optional<long long> wholeNumber(const std::string &text)
{
    if (text.empty() || text.size() > 12
        || !std::all_of(
            text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    return std::stoll(text);
}

// Each two hex digits become one byte; empty text gives an empty string, and an odd length or a
// non-hex digit gives nothing.
std::optional<std::string> fromHex(const std::string &hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))
            || !std::isxdigit(static_cast<unsigned char>(hex[i + 1])))
            return std::nullopt;
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

void readCannedPairs(const SocketMsg &request, Fault &fault)
{
    for (std::size_t i = 0, n = numberedCount(request, "ReplyKey"); i < n; ++i) {
        NumberedRow row(request, i);
        fault.canned.set(row.value("ReplyKey"), row.value("ReplyValue"));
    }
    fault.removeKeys = readNumbered(request, "RemoveKey");
}

// Only slow and drip pause unless sysDelayMs gives a pause; every other kind answers at once.
std::chrono::milliseconds defaultDelay(FaultKind kind)
{
    if (kind == FaultKind::Slow)
        return std::chrono::milliseconds(10500);
    if (kind == FaultKind::Drip)
        return std::chrono::milliseconds(1100);
    return std::chrono::milliseconds(0);
}

// The wire strings of a message, each with its 00, without the end mark.
std::vector<std::string> wireStrings(const SocketMsg &message)
{
    std::vector<std::string> strings;
    for (const auto &[key, value] : message) {
        // Two strings are made per pair, key then value, so dropping the last string leaves a key
        // without its value.
        strings.emplace_back();
        appendWireString(strings.back(), key);
        strings.emplace_back();
        appendWireString(strings.back(), value);
    }
    return strings;
}

std::string joined(const std::vector<std::string> &strings)
{
    std::string bytes;
    for (const std::string &s : strings)
        bytes += s;
    return bytes;
}

SocketMsg cannedReply(const Fault &fault, const SocketMsg &computed)
{
    // With merge, the canned pairs are laid over the computed reply; otherwise they make the whole
    // reply. removeKeys applies last, so it removes even a canned key.
    SocketMsg reply = fault.merge ? computed : SocketMsg {};
    for (const auto &[key, value] : fault.canned)
        reply.set(key, value);
    SocketMsg kept;
    for (const auto &[key, value] : reply)
        if (std::find(fault.removeKeys.begin(), fault.removeKeys.end(), key)
            == fault.removeKeys.end())
            kept.set(key, value);
    return kept;
}

} // namespace

std::string FaultPlan::arm(const SocketMsg &request)
{
    Fault fault;
    fault.target = request.value("sysTarget");
    if (fault.target.empty())
        return "Missing sysTarget";
    fault.kindName = request.value("sysFault");
    auto kind = kindNames().find(fault.kindName);
    if (kind == kindNames().end())
        return "Unknown fault kind '" + fault.kindName + "'";
    fault.kind = kind->second;
    // A missing sysTimes means one firing, and a value that is not a whole number refuses the
    // fault. "0" arms the fault until cleared, since take never counts it down.
    auto times = request.contains("sysTimes") ? wholeNumber(request.value("sysTimes")) : 1LL;
    auto delay = request.contains("sysDelayMs") ? wholeNumber(request.value("sysDelayMs"))
                                                : defaultDelay(fault.kind).count();
    if (!times || !delay)
        return "sysTimes and sysDelayMs take whole numbers";
    fault.times = *times;
    fault.delay = std::chrono::milliseconds(*delay);
    if (request.contains("sysResultString"))
        fault.resultString = request.value("sysResultString");
    const std::string &apply = request.value("sysApply");
    // When sysApply is left out, every kind but refuse still changes the state; when it is given,
    // only the exact "True" applies the request.
    fault.apply = apply.empty() ? fault.kind != FaultKind::Refuse : apply == "True";
    fault.merge = request.value("sysMerge") == "True";
    readCannedPairs(request, fault);
    // A missing sysRawHex gives empty raw bytes and is accepted.
    auto raw = fromHex(request.value("sysRawHex"));
    if (!raw)
        return "sysRawHex takes pairs of hex digits";
    fault.raw = *raw;
    m_faults.push_back(std::move(fault));
    noteArmed();
    return {};
}

void FaultPlan::clear()
{
    m_faults.clear();
    noteArmed();
}

std::optional<Fault> FaultPlan::take(const std::string &requestName)
{
    // Arming order decides, so an earlier "*" fault shadows later faults that name this request.
    auto it = std::find_if(m_faults.begin(), m_faults.end(),
        [&](const Fault &f) { return f.target == "*" || f.target == requestName; });
    if (it == m_faults.end())
        return std::nullopt;
    Fault fault = *it;
    // The copy is made before the count goes down. A fault armed with times 2 fires twice and is
    // then erased; one armed with 0 stays.
    if (it->times > 0 && --it->times == 0)
        m_faults.erase(it);
    noteArmed();
    return fault;
}

Response replyResponse(const SocketMsg &reply)
{
    // Moved into place: a list of chunks written out in braces would copy the reply's bytes.
    Response response;
    response.chunks.push_back({ std::chrono::milliseconds(0), encodeMessage(reply) });
    return response;
}

Response refusalResponse(const std::string &reason)
{
    return replyResponse(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", reason } });
}

namespace
{

// The bytes of the kinds that answer in one chunk.
std::string faultBytes(const Fault &fault, const SocketMsg &computed)
{
    // These strings are built for every kind, though only odd-count and the two no-end-mark kinds
    // use them.
    std::vector<std::string> strings = wireStrings(computed);
    switch (fault.kind) {
    case FaultKind::Refuse: {
        SocketMsg refusal { { "sysResultStatus", "-1" } };
        if (fault.resultString)
            refusal.set("sysResultString", *fault.resultString);
        return encodeMessage(refusal);
    }
    case FaultKind::Canned:
        return encodeMessage(cannedReply(fault, computed));
    case FaultKind::Raw:
        return fault.raw;
    case FaultKind::OddCount:
        // One more key string without a value goes before the end mark, so the client reads an odd
        // number of strings; the length 9 keeps the string's terminating NUL.
        return joined(strings) + std::string("sysStray\0", 9) + std::string(EndMark);
    case FaultKind::NoEndMarkOdd:
        // Dropping the last value leaves a dangling key and no end mark; an empty message gives no
        // bytes at all.
        if (!strings.empty())
            strings.pop_back();
        return joined(strings);
    case FaultKind::NoEndMark:
        return joined(strings);
    default:
        return encodeMessage(computed);
    }
}

} // namespace

Response faultResponse(const Fault &fault, const SocketMsg &computed)
{
    Response response;
    switch (fault.kind) {
    case FaultKind::Silent:
        response.ending = Response::Ending::AwaitClientClose;
        break;
    case FaultKind::Drop:
        response.ending = Response::Ending::Drop;
        break;
    case FaultKind::Reset:
        response.ending = Response::Ending::Reset;
        break;
    case FaultKind::Drip: {
        // The pause falls right after the first string, where the client reads it as one
        // more (empty) string and the pairing shifts.
        std::string bytes = encodeMessage(computed);
        // An empty reply has no string to cut after, so its bytes are split in half instead.
        std::size_t cut = computed.empty() ? bytes.size() / 2 : bytes.find('\0') + 1;
        response.chunks.push_back({ std::chrono::milliseconds(0), bytes.substr(0, cut) });
        response.chunks.push_back({ fault.delay, bytes.substr(cut) });
        break;
    }
    default:
        // A single chunk, paused by the fault's delay; for slow this is the ordinary reply
        // arriving late.
        response.chunks.push_back({ fault.delay, faultBytes(fault, computed) });
        break;
    }
    return response;
}
