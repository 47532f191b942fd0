#include "monitor/views/ReplyRows.h"

#include "model/SocketMsg.h"

#include <algorithm>

namespace
{

std::string numberedKey(const std::string &stem, std::size_t index)
{
    return stem + std::to_string(index);
}

// How many entries the list under stem holds: indexes from 0 up to the first missing one.
std::size_t numberedCount(const SocketMsg &reply, const std::string &stem)
{
    std::size_t count = 0;
    while (reply.contains(numberedKey(stem, count)))
        ++count;
    return count;
}

void sortByLabel(std::vector<DetailRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(),
        [](const DetailRow &a, const DetailRow &b) { return a.first < b.first; });
}

} // namespace

std::vector<ModelRow> readModels(const SocketMsg &reply)
{
    std::vector<ModelRow> rows(numberedCount(reply, "sysModelName"));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = { reply.value(numberedKey("sysModelName", i)),
            reply.value(numberedKey("sysModelFile", i)),
            reply.value(numberedKey("sysModelState", i)),
            reply.value(numberedKey("sysModelTimesRun", i)) };
    return rows;
}

std::vector<BizProcRow> readBizProcs(const SocketMsg &reply)
{
    std::vector<BizProcRow> rows(numberedCount(reply, "BizProcName"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string processKey = numberedKey("BizProcName", i);
        std::string modelStem = processKey + "ModelName";
        rows[i].name = reply.value(processKey);
        for (std::size_t j = 0; j < numberedCount(reply, modelStem); ++j)
            rows[i].models.push_back(reply.value(numberedKey(modelStem, j)));
    }
    return rows;
}

std::vector<FailedTransRow> readFailedTrans(const SocketMsg &reply)
{
    std::vector<FailedTransRow> rows(numberedCount(reply, "FailedTrans"));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto value = [&reply, i](const char *stem) { return reply.value(numberedKey(stem, i)); };
        rows[i] = { value("FailedTrans"), value("TransTimeStamp"), value("TransModel"),
            value("ClientId"), value("ResultString"), value("ConnectorName"), value("TransPhase") };
    }
    return rows;
}

std::vector<ServletEntry> readServlets(const SocketMsg &reply, const std::string &nameStem)
{
    std::vector<ServletEntry> entries(numberedCount(reply, nameStem));
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i]
            = { reply.value(numberedKey(nameStem, i)), reply.value(numberedKey("HostName", i)) };
    return entries;
}

RunStatusImage readRunStatus(const SocketMsg &reply)
{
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
        std::stable_sort(groups.begin(), groups.end(),
            [](const HostGroup &a, const HostGroup &b) { return a.host < b.host; });
        for (HostGroup &group : groups)
            std::stable_sort(group.servlets.begin(), group.servlets.end());
    }
    return groups;
}

std::vector<DetailRow> readConfigRows(const SocketMsg &reply)
{
    std::vector<DetailRow> rows(numberedCount(reply, "sysConfigParamName"));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = { boldLabel(reply.value(numberedKey("sysConfigParamName", i))),
            reply.value(numberedKey("sysConfigParamValue", i)) };
    sortByLabel(rows);
    return rows;
}

std::vector<DetailRow> readServletInfoRows(const SocketMsg &reply)
{
    std::vector<DetailRow> rows;
    for (const char *key :
        { "Port Number", "Max Limit", "Min Limit", "Used", "Total", "Available" })
        rows.emplace_back(boldLabel(key), reply.value(key));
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
    if (label.size() < 7)
        return {};
    return label.substr(3, label.size() - 7);
}
