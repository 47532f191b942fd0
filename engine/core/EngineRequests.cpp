// Engine state, console lock and engine options.

#include "engine/core/RequestFamilies.h"

namespace
{

const char *trueFalse(bool value)
{
    // The protocol spells booleans as "True" and "False", the same words setConsoleParam accepts
    // as values.
    return value ? "True" : "False";
}

// In ascending key order, like the whole "Get Engine State" reply.
void putCounters(SocketMsg &reply, const EngineState &state)
{
    // Node controllers are left out, so sysServletCount counts only running connectors and
    // transformers: two running connectors and one running node controller give "2".
    long long running = 0;
    for (const Servlet &s : state.servlets)
        if (s.kind != ServletKind::NodeController && s.running)
            ++running;
    reply.set("sysServletCount", std::to_string(running));
    // These dates stay empty until setEngineState first makes that change, and each keeps the time
    // of the latest one.
    reply.set("sysStartDate", state.engine.startDate);
    reply.set("sysStopDate", state.engine.stopDate);
    reply.set("sysTransCompleted", std::to_string(state.engine.transCompleted));
    reply.set("sysTransCount", std::to_string(state.engine.transCount));
    reply.set("sysTransFailed", std::to_string(state.engine.transFailed));
}

// "Set Console Param" names options differently from the keys "Get Engine State" returns.
bool *optionFlag(EngineOptions &options, const std::string &param)
{
    // "EMail" is not a flag and never reaches here, since setConsoleParam handles it first; the
    // pointer aims into options and is valid only while options lives.
    if (param == "Encryption")
        return &options.encryption;
    if (param == "Transaction Mode")
        return &options.transactionMode;
    if (param == "Audit")
        return &options.audit;
    if (param == "Re-start Connectors")
        return &options.restartConnectors;
    if (param == "Email On Failure")
        return &options.emailOnFailure;
    if (param == "Halt On Failure")
        return &options.haltOnFailure;
    return nullptr;
}

bool validFailureCount(const std::string &text)
{
    // wholeNumber takes only non-negative decimals, and the test rejects 0, so "0", "-1" and "3x"
    // all fail.
    auto count = wholeNumber(text);
    return count && *count >= 1;
}

} // namespace

// The request the monitor repeats most: its keys are set in ascending order, which builds the
// reply with the fewest comparisons.
Reply getEngineState(RequestContext &ctx)
{
    const Engine &engine = ctx.state.engine;
    const EngineOptions &o = engine.options;
    Reply reply;
    SocketMsg &m = reply.message;
    m.set("sysAudit", trueFalse(o.audit));
    // The lock counts as held whenever lockHolder is non-empty, and sysConsoleLockBy appears only
    // in that case.
    m.set("sysConsoleLock", trueFalse(!engine.lockHolder.empty()));
    if (!engine.lockHolder.empty())
        m.set("sysConsoleLockBy", engine.lockHolder);
    m.set("sysEmailAddress", o.emailAddress);
    m.set("sysEmailOnFailure", trueFalse(o.emailOnFailure));
    m.set("sysEncryption", trueFalse(o.encryption));
    m.set("sysEngineState", engine.running ? "Run" : "Halt");
    m.set("sysHaltOnFailure", trueFalse(o.haltOnFailure));
    m.set("sysNumbOfFailures", o.numbOfFailures);
    m.set("sysRestartConnectors", trueFalse(o.restartConnectors));
    m.set("sysResultStatus", "0");
    // The counter keys sort between sysResultStatus and sysTransactionMode ("sysTransF" comes
    // before "sysTransa" because capitals sort first), so inserting them here keeps the ascending
    // order.
    putCounters(m, ctx.state);
    m.set("sysTransactionMode", trueFalse(o.transactionMode));
    return reply;
}

Reply lockConsole(RequestContext &ctx)
{
    Engine &engine = ctx.state.engine;
    // A second lock is refused even when it comes from the holder itself.
    if (!engine.lockHolder.empty())
        return refusal("Console is already locked by " + engine.lockHolder);
    // The holder text always holds " at ", so an empty sysClientId still takes the lock.
    engine.lockHolder = ctx.arg("sysClientId") + " at " + ctx.peer.address;
    engine.lockedSince = ctx.now();
    return success();
}

Reply unlockConsole(RequestContext &ctx)
{
    Engine &engine = ctx.state.engine;
    // The requester is not compared with the holder, so any client can release the lock.
    if (engine.lockHolder.empty())
        return refusal("Console is not locked");
    engine.lockHolder.clear();
    engine.lockedSince.clear();
    return success();
}

Reply setEngineState(RequestContext &ctx)
{
    const std::string &wanted = ctx.arg("sysEngineState");
    Engine &engine = ctx.state.engine;
    if (wanted != "Run" && wanted != "Halt")
        return refusal("Unknown engine state '" + wanted + "'");
    bool run = wanted == "Run";
    // Only a real change stamps a date: "Run" sent while already running keeps the first
    // startDate.
    if (run != engine.running) {
        engine.running = run;
        (run ? engine.startDate : engine.stopDate) = ctx.now();
    }
    Reply reply = success();
    putCounters(reply.message, ctx.state);
    return reply;
}

Reply setConsoleParam(RequestContext &ctx)
{
    const std::string &param = ctx.arg("sysParam");
    const std::string &value = ctx.arg("sysValue");
    EngineOptions &options = ctx.state.engine.options;
    // The address is checked only for an '@'.
    if (param == "EMail") {
        if (value.find('@') == std::string::npos)
            return refusal("Invalid e-mail address '" + value + "'");
        options.emailAddress = value;
        return success();
    }
    bool *option = optionFlag(options, param);
    if (!option)
        return refusal("Unknown console parameter '" + param + "'");
    // The parameter is checked before the value, so an unknown name is reported even when its
    // value is bad as well.
    if (value != "True" && value != "False")
        return refusal("Value '" + value + "' not allowed for " + param);
    // A count is required only when the option is turned on. Turning it off still stores a valid
    // count and ignores an invalid one: "False" with "0" succeeds and keeps the old count.
    if (param == "Halt On Failure") {
        const std::string &count = ctx.arg("sysNumbOfFailures");
        bool valid = validFailureCount(count);
        if (value == "True" && !valid)
            return refusal("Invalid number of failures '" + count + "'");
        if (valid)
            options.numbOfFailures = count;
    }
    *option = value == "True";
    return success();
}
