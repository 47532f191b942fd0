/*
 * Turns a JSON seed into an EngineState. The text is parsed whole; small readers then take each
 * member, using a fallback when it is missing, and fill engine, servlets, models, processes,
 * failed transactions and settings in turn. Any JSON error along the way becomes a SeedError in
 * parseSeed, and loadSeed adds the file path to the message. No partly built state is ever
 * returned, because the state is only returned once every reader has finished.
 */
#include "engine/core/SeedLoader.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

using nlohmann::json;

namespace
{

// A missing or null member gives the fallback. Any other non-string value is kept as its JSON
// text, so a port of 8080 becomes "8080" and true becomes "true".
std::string text(const json &node, const char *key, const std::string &fallback = {})
{
    auto it = node.find(key);
    if (it == node.end() || it->is_null())
        return fallback;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

// Unlike text, a null or mistyped member is not replaced by the fallback: get raises a JSON error,
// which parseSeed reports as a malformed seed.
template <typename T> T number(const json &node, const char *key, T fallback = 0)
{
    auto it = node.find(key);
    return it == node.end() ? fallback : it->get<T>();
}

bool flag(const json &node, const char *key, bool fallback = false)
{
    auto it = node.find(key);
    return it == node.end() ? fallback : it->get<bool>();
}

std::vector<std::string> strings(const json &node, const char *key)
{
    auto it = node.find(key);
    // A member that is not an array of strings raises a JSON error here as well.
    return it == node.end() ? std::vector<std::string> {} : it->get<std::vector<std::string>>();
}

// Code is a list of lines joined with CR LF, or one string kept as it is.
std::string code(const json &node)
{
    auto it = node.find("code");
    if (it == node.end())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    std::string joined;
    for (const auto &line : *it) {
        // The separator goes before every line but the first. The address check makes sure that an
        // empty first line still gets a separator before the second line: ["", "x"] gives "\r\nx".
        if (!joined.empty() || &line != &it->front())
            joined += "\r\n";
        joined += line.get<std::string>();
    }
    return joined;
}

ConfigParam configParam(const json &node)
{
    ConfigParam param;
    param.name = text(node, "name");
    param.value = text(node, "value");
    // Parameters are shown unless the seed says otherwise, while selector defaults to false.
    param.display = flag(node, "display", true);
    // Size and allow stay unset when absent; the reply code then reports a size of "255" and an
    // empty pattern.
    if (node.contains("size"))
        param.size = node.at("size").get<int>();
    if (node.contains("allow"))
        param.allow = node.at("allow").get<std::string>();
    param.selector = flag(node, "selector");
    // An index of -1 means the parameter is sent at its position in the list.
    param.index = number<int>(node, "index", -1);
    return param;
}

std::vector<ConnectorObject> objects(const json &list)
{
    std::vector<ConnectorObject> result;
    for (const auto &node : list)
        result.push_back({ text(node, "name"), strings(node, "fields"), strings(node, "methods") });
    return result;
}

ServletKind servletKind(const std::string &name)
{
    if (name == "Connector")
        return ServletKind::Connector;
    if (name == "Transformer")
        return ServletKind::Transformer;
    if (name == "NodeController")
        return ServletKind::NodeController;
    // Raised directly as SeedError, so parseSeed passes it on unchanged instead of wrapping it.
    throw SeedError("Unknown servlet kind '" + name + "'");
}

Servlet servlet(const json &node)
{
    Servlet s;
    s.kind = servletKind(text(node, "kind"));
    s.name = text(node, "name");
    s.host = text(node, "host");
    // Node controllers without a type get "NodeController", the same word the kind uses; other
    // kinds default to an empty type.
    s.type = text(node, "type", s.kind == ServletKind::NodeController ? "NodeController" : "");
    s.running = flag(node, "running");
    for (const auto &param : node.value("config", json::array()))
        s.config.push_back(configParam(param));
    s.port = text(node, "port");
    s.maxLimit = number<int>(node, "maxLimit");
    s.minLimit = number<int>(node, "minLimit");
    s.used = number<int>(node, "used");
    s.total = number<int>(node, "total");
    s.currentModel = text(node, "model");
    s.requestsReceived = number<long long>(node, "requests");
    s.objects = objects(node.value("objects", json::array()));
    const json sets = node.value("objectSets", json::object());
    // nlohmann's default object keeps its keys sorted, so the sets are stored in key order, not
    // the order of the file.
    for (const auto &[value, list] : sets.items())
        s.objectSets.emplace_back(value, objects(list));
    s.methods = strings(node, "methods");
    return s;
}

Model model(const json &node)
{
    Model m;
    m.name = text(node, "name");
    m.file = text(node, "file");
    m.state = text(node, "state", "Active");
    m.timesRun = number<long long>(node, "timesRun");
    m.code = code(node);
    m.schema = strings(node, "schema");
    return m;
}

RecoveryPoint recoveryPoint(const json &node)
{
    RecoveryPoint point;
    point.phaseNumber = text(node, "phase");
    point.failedServlet = text(node, "servlet");
    point.timeStamp = text(node, "timeStamp");
    for (const auto &pair : node.value("data", json::array()))
        point.phaseData.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
    return point;
}

FailedTransaction failedTransaction(const json &node)
{
    FailedTransaction t;
    t.id = text(node, "id");
    t.timeStamp = text(node, "timeStamp");
    t.model = text(node, "model");
    t.clientId = text(node, "clientId");
    t.resultString = text(node, "resultString");
    t.connectorName = text(node, "connectorName");
    t.lastPhase = text(node, "lastPhase");
    for (const auto &point : node.value("points", json::array()))
        t.points.push_back(recoveryPoint(point));
    return t;
}

Engine engine(const json &node)
{
    Engine e;
    e.running = flag(node, "running");
    e.startDate = text(node, "startDate");
    e.stopDate = text(node, "stopDate");
    e.transCount = number<long long>(node, "transCount");
    e.transCompleted = number<long long>(node, "transCompleted");
    e.transFailed = number<long long>(node, "transFailed");
    EngineOptions &o = e.options;
    o.encryption = flag(node, "encryption");
    o.transactionMode = flag(node, "transactionMode");
    o.audit = flag(node, "audit");
    o.restartConnectors = flag(node, "restartConnectors");
    o.emailOnFailure = flag(node, "emailOnFailure");
    o.haltOnFailure = flag(node, "haltOnFailure");
    o.emailAddress = text(node, "emailAddress");
    // Kept as text, so a JSON number such as 3 is stored as "3".
    o.numbOfFailures = text(node, "numbOfFailures");
    e.lockHolder = text(node, "lockHolder");
    return e;
}

EngineState state(const json &root)
{
    EngineState s;
    s.engine = engine(root.value("engine", json::object()));
    for (const auto &node : root.value("servlets", json::array()))
        s.servlets.push_back(servlet(node));
    for (const auto &node : root.value("models", json::array()))
        s.models.push_back(model(node));
    for (const auto &node : root.value("processes", json::array()))
        s.processes.push_back({ text(node, "name"), strings(node, "models") });
    for (const auto &node : root.value("failed", json::array()))
        s.addFailed(failedTransaction(node));
    json settings = root.value("settings", json::object());
    // Node controllers are listed among servlet types unless the seed turns this off.
    s.settings.listNodeControllersInTypes = flag(settings, "listNodeControllersInTypes", true);
    s.settings.strictReply = flag(settings, "strictReply");
    return s;
}

} // namespace

std::string defaultSeedDirectory()
{
    return ZARNITH_ENGINE_SEED_DIR;
}

std::string seedPath(const std::string &nameOrPath, const std::string &seedDirectory)
{
    // Any text with a "/" counts as a path, and so does text ending in ".json" that has at least
    // one character before it. "edge" becomes <dir>/edge.json, while ".json" on its own is treated
    // as a name and becomes <dir>/.json.json.
    bool isPath = nameOrPath.find('/') != std::string::npos
        || (nameOrPath.size() > 5 && nameOrPath.ends_with(".json"));
    return isPath ? nameOrPath : seedDirectory + "/" + nameOrPath + ".json";
}

EngineState parseSeed(const std::string &jsonText)
{
    try {
        // Only json::exception is caught, so a SeedError from servletKind passes through with its
        // own message.
        return state(json::parse(jsonText));
    } catch (const json::exception &error) {
        throw SeedError(std::string("Malformed seed: ") + error.what());
    }
}

EngineState loadSeed(const std::string &nameOrPath, const std::string &seedDirectory)
{
    std::string path = seedPath(nameOrPath, seedDirectory);
    std::ifstream file(path, std::ios::binary);
    // The stream fails to open both for a missing file and for one that cannot be read, and both
    // are reported the same way.
    if (!file)
        throw SeedError("Cannot read seed '" + path + "'");
    std::ostringstream content;
    content << file.rdbuf();
    try {
        return parseSeed(content.str());
    } catch (const SeedError &error) {
        // Both parse and content errors get the path in front, so the caller knows which seed
        // failed.
        throw SeedError(path + ": " + error.what());
    }
}
