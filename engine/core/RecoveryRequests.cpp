// Failed transactions, recovery points, phase data and the recovery run.

#include "engine/core/RequestFamilies.h"

#include <algorithm>

namespace
{

// Marks a phase with no servlet, as in Model::schema; unavailableServlet skips such points.
const char *const NoName = "No Name";

std::string noFailedTransaction(const std::string &id)
{
    return "No failed transaction '" + id + "'";
}

RecoveryPoint *findPoint(FailedTransaction &transaction, const std::string &phase)
{
    // Phases are compared as text, so "3" and "03" are different points.
    for (RecoveryPoint &point : transaction.points)
        if (point.phaseNumber == phase)
            return &point;
    return nullptr;
}

// The transaction's point for "sysPhaseNumber", or the refusal naming what is missing.
RecoveryPoint *requestedPoint(RequestContext &ctx, Reply &refused)
{
    const std::string &id = ctx.arg("sysTransId");
    const std::string &phase = ctx.arg("sysPhaseNumber");
    FailedTransaction *transaction = ctx.state.findFailed(id);
    RecoveryPoint *point = transaction ? findPoint(*transaction, phase) : nullptr;
    // A missing transaction and a missing phase give the same refusal.
    if (!point)
        refused = refusal("No recovery point " + phase + " for '" + id + "'");
    return point;
}

void putPhaseData(SocketMsg &m, const std::vector<std::pair<std::string, std::string>> &data)
{
    // Pairs are numbered by their position: the first is sent as sysParameter and sysValue at
    // index 0.
    for (std::size_t i = 0; i < data.size(); ++i) {
        m.set(numberedKey("sysParameter", i), data[i].first);
        m.set(numberedKey("sysValue", i), data[i].second);
    }
}

// The points the run goes through again: every point from the chosen phase on.
std::vector<const RecoveryPoint *> rerunPoints(const FailedTransaction &transaction, long long from)
{
    std::vector<const RecoveryPoint *> points;
    for (const RecoveryPoint &point : transaction.points) {
        // Points whose phase is not a whole number are never re-run; the rest keep their stored
        // order, so with from 2 the phases 1, 2, 3 give 2 and 3.
        auto phase = wholeNumber(point.phaseNumber);
        if (phase && *phase >= from)
            points.push_back(&point);
    }
    return points;
}

// The first servlet of the re-run phases that cannot take part, as a refusal reason.
std::string unavailableServlet(EngineState &state, const std::vector<const RecoveryPoint *> &points)
{
    for (const RecoveryPoint *point : points) {
        // The first servlet that is missing or stopped, in point order, is reported; an empty
        // result means every re-run servlet is available.
        if (point->failedServlet.empty() || point->failedServlet == NoName)
            continue;
        const Servlet *servlet = state.findServletByName(point->failedServlet);
        if (!servlet)
            return "Servlet '" + point->failedServlet + "' is not installed";
        if (!servlet->running)
            return "Servlet '" + servlet->name + "' on host '" + servlet->host + "' is not running";
    }
    return {};
}

std::string recoveryRefusal(RequestContext &ctx, const FailedTransaction &transaction)
{
    // Checks run in a fixed order: the model exists, then it is active, then the servlets are
    // available.
    const Model *model = ctx.state.findModel(transaction.model);
    if (!model)
        return "Model '" + transaction.model + "' is not installed";
    if (model->state != "Active")
        return "Model '" + transaction.model + "' is suspended";
    // A sysPhaseNumber that is not a number becomes 0, so every numbered point is checked.
    auto from = wholeNumber(ctx.arg("sysPhaseNumber")).value_or(0);
    return unavailableServlet(ctx.state, rerunPoints(transaction, from));
}

void recordRecoveredRun(EngineState &state, const FailedTransaction &transaction, long long from)
{
    // Servlets are found by name only; a name with no servlet adds nothing.
    for (const RecoveryPoint *point : rerunPoints(transaction, from))
        if (Servlet *servlet = state.findServletByName(point->failedServlet))
            ++servlet->requestsReceived;
    // Requires that recoveryRefusal has already found the model; the pointer is used without a
    // check.
    ++state.findModel(transaction.model)->timesRun;
    ++state.engine.transCount;
    ++state.engine.transCompleted;
    // This erases the stored transaction, so the transaction passed in must not live inside
    // state.failed.
    std::erase_if(state.failed, [&](const FailedTransaction &t) { return t.id == transaction.id; });
}

} // namespace

Reply listFailedTrans(RequestContext &ctx)
{
    Reply reply = success();
    SocketMsg &m = reply.message;
    // Indexes follow the id order that addFailed keeps.
    for (std::size_t i = 0; i < ctx.state.failed.size(); ++i) {
        const FailedTransaction &t = ctx.state.failed[i];
        m.set(numberedKey("FailedTrans", i), t.id);
        m.set(numberedKey("TransTimeStamp", i), t.timeStamp);
        m.set(numberedKey("TransModel", i), t.model);
        m.set(numberedKey("ClientId", i), t.clientId);
        m.set(numberedKey("ResultString", i), t.resultString);
        m.set(numberedKey("ConnectorName", i), t.connectorName);
        m.set(numberedKey("TransPhase", i), t.lastPhase);
    }
    return reply;
}

// Points up to "sysLastPhase" in phase order; all points when it is not a number.
Reply listRecoveryPoints(RequestContext &ctx)
{
    const std::string &id = ctx.arg("sysTransId");
    const FailedTransaction *transaction = ctx.state.findFailed(id);
    if (!transaction)
        return refusal(noFailedTransaction(id));
    auto last = wholeNumber(ctx.arg("sysLastPhase"));
    std::vector<const RecoveryPoint *> points;
    for (const RecoveryPoint &point : transaction->points) {
        auto phase = wholeNumber(point.phaseNumber);
        // With a numeric last, points whose phase is not a number are left out; without one, all
        // points are kept.
        if (!last || (phase && *phase <= *last))
            points.push_back(&point);
    }
    // Phases are sorted by numeric value, so "10" and "2" come out as 2, 10; non-numeric phases
    // count as 0 and keep their relative order.
    std::stable_sort(
        points.begin(), points.end(), [](const RecoveryPoint *a, const RecoveryPoint *b) {
            return wholeNumber(a->phaseNumber).value_or(0)
                < wholeNumber(b->phaseNumber).value_or(0);
        });
    Reply reply = success();
    for (std::size_t i = 0; i < points.size(); ++i) {
        reply.message.set(numberedKey("PhaseNumber", i), points[i]->phaseNumber);
        // FailedServlet is sent only for points that have one, so its index can skip numbers that
        // PhaseNumber uses.
        if (!points[i]->failedServlet.empty())
            reply.message.set(numberedKey("FailedServlet", i), points[i]->failedServlet);
        reply.message.set(numberedKey("TimeStamp", i), points[i]->timeStamp);
    }
    return reply;
}

Reply getPhaseData(RequestContext &ctx)
{
    Reply refused;
    const RecoveryPoint *point = requestedPoint(ctx, refused);
    if (!point)
        return refused;
    Reply reply = success();
    putPhaseData(reply.message, point->phaseData);
    return reply;
}

Reply getTransSchema(RequestContext &ctx)
{
    const std::string &name = ctx.arg("sysTransName");
    const Model *model = ctx.state.findModel(name);
    if (!model)
        return refusal("No model named '" + name + "'");
    Reply reply = success();
    for (std::size_t i = 0; i < model->schema.size(); ++i)
        reply.message.set(numberedKey("sysPhaseName", i), model->schema[i]);
    return reply;
}

Reply setPhaseData(RequestContext &ctx)
{
    Reply refused;
    RecoveryPoint *point = requestedPoint(ctx, refused);
    if (!point)
        return refused;
    // The new rows replace the point's phase data as a whole and are not merged into it.
    point->phaseData = readNumberedRows(ctx.request, "ParamName", [](const NumberedRow &row) {
        return std::pair(row.value("ParamName"), row.value("ParamValue"));
    });
    return success();
}

Reply runRecovery(RequestContext &ctx)
{
    // A halted engine is refused before the point or transaction is looked up.
    if (!ctx.state.engine.running)
        return refusal("Engine is halted");
    Reply refused;
    const RecoveryPoint *point = requestedPoint(ctx, refused);
    if (!point)
        return refused;
    // This is a copy because recordRecoveredRun erases the original from failed; the lookup cannot
    // fail, since requestedPoint found this id.
    FailedTransaction transaction = *ctx.state.findFailed(ctx.arg("sysTransId"));
    std::string reason = recoveryRefusal(ctx, transaction);
    if (!reason.empty())
        return refusal(reason);
    // The phase data is copied before the run erases the transaction that point aims into.
    auto data = point->phaseData;
    // The outcome rows follow the stored data, so their indexes continue after it.
    data.emplace_back("Outcome", "Completed");
    data.emplace_back("RecoveredFromPhase", point->phaseNumber);
    data.emplace_back("CompletedAt", ctx.now());
    // The phase argument is read from point before the call erases the transaction.
    recordRecoveredRun(ctx.state, transaction, wholeNumber(point->phaseNumber).value_or(0));
    Reply reply = success();
    putPhaseData(reply.message, data);
    return reply;
}

Reply deleteFailedTrans(RequestContext &ctx)
{
    const std::string &id = ctx.arg("sysTransId");
    // An empty id is refused explicitly rather than looked up.
    if (id.empty() || !ctx.state.findFailed(id))
        return refusal(noFailedTransaction(id));
    std::erase_if(ctx.state.failed, [&](const FailedTransaction &t) { return t.id == id; });
    return success();
}

// Returns an empty string on success, otherwise the reason for refusing.
std::string addFailedTransaction(EngineState &state, const SocketMsg &request)
{
    FailedTransaction t;
    t.id = request.value("FailedTrans");
    if (t.id.empty())
        return "Missing FailedTrans";
    t.timeStamp = request.value("TransTimeStamp");
    t.model = request.value("TransModel");
    t.clientId = request.value("ClientId");
    t.resultString = request.value("ResultString");
    t.connectorName = request.value("ConnectorName");
    t.lastPhase = request.value("TransPhase");
    // New points start with no phase data; setPhaseData fills it in later.
    t.points = readNumberedRows(request, "PhaseNumber", [](const NumberedRow &row) {
        return RecoveryPoint { row.value("PhaseNumber"), row.value("FailedServlet"),
            row.value("TimeStamp"), {} };
    });
    state.addFailed(std::move(t));
    // The count rises even when addFailed replaces a transaction that has the same id.
    ++state.engine.transFailed;
    return {};
}
