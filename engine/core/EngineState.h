#pragma once

// The stand-in engine's whole state as plain values: the engine with its counters, options
// and console lock; installed models with their code and schema; business processes;
// servlets of three kinds with configuration, info and run state; failed transactions with
// their recovery points and phase data. Copyable, so a request can be tried on a copy.
// Nothing here is synchronised: the owner serialises access (one request at a time).

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class ServletKind { Connector, Transformer, NodeController };

struct ConfigParam {
    std::string name;
    std::string value;
    bool display = true; // false: a secret the designer masks
    std::optional<int> size;
    std::optional<std::string> allow; // ECMAScript expression the whole value must match
    bool selector = false; // the value picks the connector's object set
    int index = -1; // wire index override (seed edge cases); -1: position
};

struct ConnectorObject {
    std::string name;
    std::vector<std::string> fields;
    std::vector<std::string> methods;
};

struct Servlet {
    ServletKind kind = ServletKind::Connector;
    std::string name;
    std::string host; // empty: listed without "HostName"
    std::string type;
    bool running = false;
    std::vector<ConfigParam> config;
    std::string port;
    int maxLimit = 0;
    int minLimit = 0;
    int used = 0;
    int total = 0;
    std::string currentModel;
    long long requestsReceived = 0;
    std::vector<ConnectorObject> objects; // no selector
    std::vector<std::pair<std::string, std::vector<ConnectorObject>>>
        objectSets; // by selector value
    std::vector<std::string> methods; // transformers
};

struct Model {
    std::string name;
    std::string file;
    std::string state; // "Active" or "Suspended"
    long long timesRun = 0;
    std::string code; // as registered, lines joined with CR LF
    std::vector<std::string> schema; // servlet of phase i, "No Name" where none
};

struct BusinessProcess {
    std::string name;
    std::vector<std::string> models;
};

struct RecoveryPoint {
    std::string phaseNumber;
    std::string failedServlet; // empty: listed without "FailedServlet"
    std::string timeStamp;
    std::vector<std::pair<std::string, std::string>> phaseData;
};

struct FailedTransaction {
    std::string id;
    std::string timeStamp;
    std::string model;
    std::string clientId;
    std::string resultString;
    std::string connectorName;
    std::string lastPhase;
    std::vector<RecoveryPoint> points;
};

struct EngineOptions {
    bool encryption = false;
    bool transactionMode = false;
    bool audit = false;
    bool restartConnectors = false;
    bool emailOnFailure = false;
    bool haltOnFailure = false;
    std::string emailAddress;
    std::string numbOfFailures;
};

struct Engine {
    bool running = false;
    std::string startDate;
    std::string stopDate;
    long long transCount = 0;
    long long transCompleted = 0;
    long long transFailed = 0;
    EngineOptions options;
    std::string lockHolder; // empty: the console lock is free
    std::string lockedSince;
};

// Switches that shape replies where the protocol leaves the choice to the stand-in.
struct StandInSettings {
    bool listNodeControllersInTypes = true; // "List Servlet Types" also names node controllers
    bool strictReply = false; // withhold replies to requests without "sysReply" "True"
};

struct EngineState {
    Engine engine;
    std::vector<Servlet> servlets; // seed order; the kinds are listed separately
    std::vector<Model> models; // installation order
    std::vector<BusinessProcess> processes;
    std::vector<FailedTransaction> failed; // kept in id order
    StandInSettings settings;

    Servlet *findServlet(const std::string &name, const std::string &host);
    Servlet *findServletByType(const std::string &host, const std::string &type);
    Servlet *findServletByName(const std::string &name);
    Model *findModel(const std::string &name);
    Model *findModelByFile(const std::string &file);
    FailedTransaction *findFailed(const std::string &id);
    // Inserts in id order, replacing a transaction with the same id.
    void addFailed(FailedTransaction transaction);
};

const char *servletKindName(ServletKind kind);
