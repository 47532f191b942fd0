#pragma once

// The rows the monitor's views show, read out of engine replies. Plain values, no Qt: the
// request layer reads a reply into rows and hands them to a view, so what a reply means is
// decided here and tested without widgets.
//
// Lists in a reply are numbered keys: a stem followed by the decimal index from 0, ending at
// the first missing index. A key missing from an entry reads as empty.

#include <string>
#include <utility>
#include <vector>

class SocketMsg;

struct ModelRow {
    std::string name;
    std::string file;
    std::string state; // "Active" exactly means active
    std::string timesRun;

    bool active() const { return state == "Active"; }
    bool operator==(const ModelRow &) const = default;
};

struct BizProcRow {
    std::string name;
    std::vector<std::string> models;

    bool operator==(const BizProcRow &) const = default;
};

struct FailedTransRow {
    std::string id;
    std::string timeStamp;
    std::string model;
    std::string clientId;
    std::string resultString;
    std::string connectorName;
    std::string phase; // the last phase, sent back by the recovery as "sysLastPhase"

    bool operator==(const FailedTransRow &) const = default;
};

struct ServletEntry {
    std::string name;
    std::string host; // empty when the entry has no "HostName"

    bool operator==(const ServletEntry &) const = default;
};

// One host of a servlet tree with its servlets.
struct HostGroup {
    std::string host;
    std::vector<std::string> servlets;

    bool operator==(const HostGroup &) const = default;
};

// A label/value row of a servlet's Status or Configurables grid; the label is the grid's
// text, "<b>" + name + "</b>".
using DetailRow = std::pair<std::string, std::string>;

// The image index a run-status reply gives a servlet node: 0 for exactly "Running", 4 for
// any other "sysRunStatus", -1 when the reply holds none.
enum class RunStatusImage { None = -1, Running = 0, Stopped = 4 };

std::vector<ModelRow> readModels(const SocketMsg &reply);
std::vector<BizProcRow> readBizProcs(const SocketMsg &reply);
std::vector<FailedTransRow> readFailedTrans(const SocketMsg &reply);
// nameStem: "Connector", "NodeController" or "Transformer".
std::vector<ServletEntry> readServlets(const SocketMsg &reply, const std::string &nameStem);
RunStatusImage readRunStatus(const SocketMsg &reply);

// The servlets under their hosts, each host once, matched byte for byte. Unsorted: hosts in
// order of first appearance, servlets in entry order. Sorted: both levels ascending by
// bytes (the order Qt gives Latin-1 texts).
std::vector<HostGroup> groupByHost(const std::vector<ServletEntry> &entries, bool sorted);

// The Configurables rows of a "Get Config Values" reply, sorted by label.
std::vector<DetailRow> readConfigRows(const SocketMsg &reply);
// The Status rows of a "Get Servlet Info" reply, sorted by label; "Used in Transaction"
// only when the reply's "Model Name" is not empty.
std::vector<DetailRow> readServletInfoRows(const SocketMsg &reply);
// The "Requests Received" row a "Get Config Values" reply adds to the Status rows.
DetailRow requestsReceivedRow(const SocketMsg &reply);
// rows with row added, sorted by label.
std::vector<DetailRow> withRow(std::vector<DetailRow> rows, DetailRow row);

// "<b>" + name + "</b>", and back: the name inside a label (its first 3 and last 4
// characters removed; a label too short for them gives the empty name).
std::string boldLabel(const std::string &name);
std::string nameOfLabel(const std::string &label);
