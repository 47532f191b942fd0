/*
 * Turns engine replies into the plain rows the views show. Most readers hand readNumberedRows a
 * stem key and a lambda that builds one row from each numbered entry. readBizProcs nests a second
 * numbered list inside each process. The detail-row readers wrap labels with boldLabel and sort
 * them by label, and nameOfLabel strips the wrapping again when a label must go back to the engine
 * as a parameter name.
 */
#include "monitor/views/ReplyRows.h"

#include "model/NumberedKeys.h"
#include "model/SocketMsg.h"

#include <algorithm>

namespace
{

void sortByLabel(std::vector<DetailRow> &rows)
{
    // The sort compares whole labels, "<b>" included; every label shares that prefix, so the order
    // is the byte order of the names. Being stable, it keeps reply order among equal labels.
    std::stable_sort(rows.begin(), rows.end(),
        [](const DetailRow &a, const DetailRow &b) { return a.first < b.first; });
}

} // namespace

std::vector<ModelRow> readModels(const SocketMsg &reply)
{
    return readNumberedRows(reply, "sysModelName", [](const NumberedRow &row) {
        return ModelRow { row.value("sysModelName"), row.value("sysModelFile"),
            row.value("sysModelState"), row.value("sysModelTimesRun") };
    });
}

std::vector<BizProcRow> readBizProcs(const SocketMsg &reply)
{
    return readNumberedRows(reply, "BizProcName", [&reply](const NumberedRow &row) {
        // A process's models are a numbered list of their own, whose stem is the process's
        // numbered key with "ModelName" appended.
        std::string processKey = numberedKey("BizProcName", row.index());
        return BizProcRow { row.value("BizProcName"),
            readNumbered(reply, processKey + "ModelName") };
    });
}

std::vector<FailedTransRow> readFailedTrans(const SocketMsg &reply)
{
    return readNumberedRows(reply, "FailedTrans", [](const NumberedRow &row) {
        return FailedTransRow { row.value("FailedTrans"), row.value("TransTimeStamp"),
            row.value("TransModel"), row.value("ClientId"), row.value("ResultString"),
            row.value("ConnectorName"), row.value("TransPhase") };
    });
}

std::vector<ServletEntry> readServlets(const SocketMsg &reply, const std::string &nameStem)
{
    return readNumberedRows(reply, nameStem, [&nameStem](const NumberedRow &row) {
        // The host is read from the same numbered entry as the name, so each servlet is paired
        // with its own HostName.
        return ServletEntry { row.value(nameStem), row.value("HostName") };
    });
}

RunStatusImage readRunStatus(const SocketMsg &reply)
{
    // A reply without the key gives None, which differs from any value it does hold, the empty one
    // included, since those give Stopped.
    if (!reply.contains("sysRunStatus"))
        return RunStatusImage::None;
    return reply.value("sysRunStatus") == "Running" ? RunStatusImage::Running
                                                    : RunStatusImage::Stopped;
}

std::vector<HostGroup> groupByHost(const std::vector<ServletEntry> &entries, bool sorted)
{
    std::vector<HostGroup> groups;
    for (const ServletEntry &entry : entries) {
        auto group = std::find_if(groups.begin(), groups.end(),
            [&entry](const HostGroup &g) { return g.host == entry.host; });
        if (group == groups.end())
            group = groups.insert(groups.end(), HostGroup { entry.host, {} });
        group->servlets.push_back(entry.name);
    }
    if (sorted) {
        // Stable sorts keep entry order among equal hosts or names.
        std::stable_sort(groups.begin(), groups.end(),
            [](const HostGroup &a, const HostGroup &b) { return a.host < b.host; });
        for (HostGroup &group : groups)
            std::stable_sort(group.servlets.begin(), group.servlets.end());
    }
    return groups;
}

std::vector<DetailRow> readConfigRows(const SocketMsg &reply)
{
    std::vector<DetailRow> rows
        = readNumberedRows(reply, "sysConfigParamName", [](const NumberedRow &row) {
              return DetailRow { boldLabel(row.value("sysConfigParamName")),
                  row.value("sysConfigParamValue") };
          });
    sortByLabel(rows);
    return rows;
}

std::vector<DetailRow> readServletInfoRows(const SocketMsg &reply)
{
    std::vector<DetailRow> rows;
    // All six keys give a row, with whatever value the reply holds for each.
    for (const char *key :
        { "Port Number", "Max Limit", "Min Limit", "Used", "Total", "Available" })
        rows.emplace_back(boldLabel(key), reply.value(key));
    // For example, a reply with "Model Name" set to "Orders" gets a seventh row labelled "<b>Used
    // in Transaction</b>" with the value "Orders".
    if (!reply.value("Model Name").empty())
        rows.emplace_back(boldLabel("Used in Transaction"), reply.value("Model Name"));
    sortByLabel(rows);
    return rows;
}

DetailRow requestsReceivedRow(const SocketMsg &reply)
{
    return { boldLabel("Requests Received"), reply.value("Requests Received") };
}

std::vector<DetailRow> withRow(std::vector<DetailRow> rows, DetailRow row)
{
    rows.push_back(std::move(row));
    sortByLabel(rows);
    return rows;
}

std::string boldLabel(const std::string &name)
{
    return "<b>" + name + "</b>";
}

std::string nameOfLabel(const std::string &label)
{
    // The 3 characters of "<b>" and the 4 of "</b>" are removed: "<b>Port</b>" has 11 characters,
    // so substr(3, 4) gives "Port".
    if (label.size() < 7)
        return {};
    return label.substr(3, label.size() - 7);
}
