// Servlet catalogue, descriptions, configuration, info and run state.

#include "engine/core/RequestFamilies.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <stdexcept>

namespace
{

// Longer values are refused without running the expression, which bounds the time a
// pattern of the seed can take. The check is Boost's matcher, which keeps its backtracking on
// the heap: std::regex recurses per character and took over a mebibyte of stack on a value
// of this length.
constexpr std::size_t MaxMatchedLength = 4096;

std::string noServletNamed(const std::string &name, const std::string &host)
{
    return "No servlet '" + name + "' on host '" + host + "'";
}

std::string noServletOfType(const std::string &type, const std::string &host)
{
    return "No servlet of type '" + type + "' on host '" + host + "'";
}

// An explicit non-negative index wins over the list position. For parameters a (index -1) and b
// (index 5), the keys end in 0 and 5.
int wireIndex(const ConfigParam &param, std::size_t position)
{
    return param.index >= 0 ? param.index : static_cast<int>(position);
}

// Only the first selector parameter decides the set. If its value names no set, the result is null
// and no fields or methods are described. Without any selector, the servlet's plain object list is
// used.
const std::vector<ConnectorObject> *objectSet(
    const Servlet &servlet, const std::vector<ConfigParam> &config)
{
    for (const ConfigParam &param : config) {
        if (!param.selector)
            continue;
        for (const auto &[value, objects] : servlet.objectSets)
            if (value == param.value)
                return &objects;
        return nullptr;
    }
    return &servlet.objects;
}

// Any value passes for a parameter that is not a selector; a selector's value must name one of the
// servlet's object sets.
bool selectorKnown(const Servlet &servlet, const ConfigParam &param, const std::string &value)
{
    if (!param.selector)
        return true;
    for (const auto &entry : servlet.objectSets)
        if (entry.first == value)
            return true;
    return false;
}

bool valueAllowed(const ConfigParam &param, const std::string &value)
{
    // The size limit is checked before the pattern, so an over-long value is refused without
    // compiling anything.
    if (param.size && value.size() > static_cast<std::size_t>(*param.size))
        return false;
    if (!param.allow)
        return true;
    if (value.size() > MaxMatchedLength)
        return false;
    try {
        // regex_match needs the pattern to cover the whole value, not just part of it. The pattern
        // is compiled again on every call. boost::regex_error derives from std::runtime_error, so
        // a bad pattern ends up in the catch below.
        return boost::regex_match(value, boost::regex(*param.allow, boost::regex::ECMAScript));
    } catch (const std::runtime_error &) {
        // A pattern that does not compile, or one too complex to finish matching.
        return false;
    }
}

// "DataSource" reads as "data source" in a refusal.
std::string spokenName(const std::string &name)
{
    std::string spoken;
    for (char c : name) {
        // Each capital after the first character gets a space in front and is lowered, so
        // "DataSource" becomes "data source". Other characters, digits included, are copied
        // unchanged.
        if (c >= 'A' && c <= 'Z') {
            if (!spoken.empty())
                spoken += ' ';
            spoken += static_cast<char>(c - 'A' + 'a');
        } else {
            spoken += c;
        }
    }
    return spoken;
}

void putConfigDescription(SocketMsg &m, const std::vector<ConfigParam> &config)
{
    for (std::size_t n = 0; n < config.size(); ++n) {
        const ConfigParam &p = config[n];
        int i = wireIndex(p, n);
        m.set(numberedKey("sysConfigParamName", i), p.name);
        m.set(numberedKey("sysParamValue", i), p.value);
        m.set(numberedKey("sysParamDisplay", i), p.display ? "True" : "False");
        // A parameter without a size is reported as "255", and one without a pattern as an empty
        // string.
        m.set(numberedKey("sysParamSize", i), p.size ? std::to_string(*p.size) : "255");
        m.set(numberedKey("sysParamAllow", i), p.allow.value_or(""));
    }
}

void putServletDescription(
    SocketMsg &m, const Servlet &servlet, const std::vector<ConfigParam> &config)
{
    // Every name is prefixed with "host:type.": host h, type T, object O and field f give
    // "h:T.O.f".
    std::string prefix = servlet.host + ":" + servlet.type + ".";
    std::size_t fieldIndex = 0;
    std::size_t methodIndex = 0;
    if (servlet.kind == ServletKind::Transformer) {
        // Transformers list only their own methods, with no objects or fields.
        for (const std::string &method : servlet.methods)
            m.set(numberedKey("sysMethodName", methodIndex++), prefix + method);
    } else if (const auto *objects = objectSet(servlet, config)) {
        // The field and method counters run on across objects, so the numbering stays continuous
        // over the whole set.
        for (const ConnectorObject &object : *objects) {
            for (const std::string &field : object.fields)
                m.set(
                    numberedKey("sysFieldName", fieldIndex++), prefix + object.name + "." + field);
            for (const std::string &method : object.methods)
                m.set(numberedKey("sysMethodName", methodIndex++),
                    prefix + object.name + "." + method);
        }
    }
    // The configuration always follows the object lines, even when no object set was found.
    putConfigDescription(m, config);
}

Servlet *designerServlet(RequestContext &ctx)
{
    Servlet *servlet
        = ctx.state.findServletByType(ctx.arg("sysServletHostName"), ctx.arg("sysServletTypeName"));
    // Node controllers are treated as not found, so the designer requests refuse them with the
    // usual "No servlet of type" reason.
    return servlet && servlet->kind != ServletKind::NodeController ? servlet : nullptr;
}

Reply listKind(RequestContext &ctx, ServletKind kind, const std::string &stem)
{
    Reply reply = success();
    std::size_t i = 0;
    for (const Servlet &s : ctx.state.servlets) {
        if (s.kind != kind)
            continue;
        reply.message.set(numberedKey(stem, i), s.name);
        // A servlet with an empty host sends no HostName at its index, which leaves a gap in that
        // key series.
        if (!s.host.empty())
            reply.message.set(numberedKey("HostName", i), s.host);
        ++i;
    }
    return reply;
}

// Checks each sent "sysParamName"+k / "sysParamValue"+k against the servlet's parameters and
// lays the accepted values over config; returns the first reason for refusal.
std::string applyTemporaryConfig(
    RequestContext &ctx, const Servlet &servlet, std::vector<ConfigParam> &config)
{
    for (std::size_t k = 0, n = numberedCount(ctx.request, "sysParamName"); k < n; ++k) {
        // Rows are applied one at a time, so when a later row is refused, the earlier rows have
        // already changed this copy of the configuration.
        NumberedRow row(ctx.request, k);
        const std::string &name = row.value("sysParamName");
        const std::string &value = row.value("sysParamValue");
        auto param = std::find_if(
            config.begin(), config.end(), [&](const ConfigParam &p) { return p.name == name; });
        // Checks run in order: unknown name, then unknown selector value, then size and pattern.
        // The first failure ends the loop.
        if (param == config.end())
            return "Unknown parameter '" + name + "' for " + servlet.type;
        if (!selectorKnown(servlet, *param, value))
            return "Unknown " + spokenName(name) + " '" + value + "'";
        if (!valueAllowed(*param, value))
            return "Value '" + value + "' not allowed for " + name;
        param->value = value;
    }
    return {};
}

} // namespace

Reply listServletTypes(RequestContext &ctx)
{
    Reply reply = success();
    std::size_t i = 0;
    // One counter is shared across kinds, so connectors, then transformers, then node controllers
    // get one continuous numbering.
    auto put = [&](ServletKind kind) {
        for (const Servlet &s : ctx.state.servlets) {
            if (s.kind != kind)
                continue;
            reply.message.set(numberedKey("sysServletTypeName", i), s.type);
            reply.message.set(numberedKey("sysServletType", i), servletKindName(kind));
            reply.message.set(numberedKey("sysServletHostName", i), s.host);
            ++i;
        }
    };
    put(ServletKind::Connector);
    put(ServletKind::Transformer);
    // Node controllers are included only when the seed setting allows it, which is the default.
    if (ctx.state.settings.listNodeControllersInTypes)
        put(ServletKind::NodeController);
    return reply;
}

Reply describeServlet(RequestContext &ctx)
{
    const Servlet *servlet = designerServlet(ctx);
    if (!servlet)
        return refusal(
            noServletOfType(ctx.arg("sysServletTypeName"), ctx.arg("sysServletHostName")));
    Reply reply = success();
    putServletDescription(reply.message, *servlet, servlet->config);
    return reply;
}

// The monitor names the servlet by name and host, the designer by host and type.
Reply getConfigValues(RequestContext &ctx)
{
    const std::string &host = ctx.arg("sysServletHostName");
    const Servlet *servlet = nullptr;
    // Whether sysServletName is present, not its value, decides how the servlet is looked up.
    if (ctx.request.contains("sysServletName")) {
        servlet = ctx.state.findServlet(ctx.arg("sysServletName"), host);
        if (!servlet)
            return refusal(noServletNamed(ctx.arg("sysServletName"), host));
    } else {
        servlet = ctx.state.findServletByType(host, ctx.arg("sysServletTypeName"));
        if (!servlet)
            return refusal(noServletOfType(ctx.arg("sysServletTypeName"), host));
    }
    Reply reply = success();
    for (std::size_t n = 0; n < servlet->config.size(); ++n) {
        // Uses the same index rule as the description replies, so each value pairs with the name
        // sent at the same index.
        int i = wireIndex(servlet->config[n], n);
        reply.message.set(numberedKey("sysConfigParamName", i), servlet->config[n].name);
        reply.message.set(numberedKey("sysConfigParamValue", i), servlet->config[n].value);
    }
    reply.message.set("Requests Received", std::to_string(servlet->requestsReceived));
    reply.message.set("sysRunStatus", servlet->running ? "Running" : "Stopped");
    return reply;
}

// Answers with the description the servlet would have under the sent configuration,
// which is never stored. A refusal carries the installed description, so the designer's
// node reverts instead of losing its objects.
Reply tmpServletConf(RequestContext &ctx)
{
    const Servlet *servlet = designerServlet(ctx);
    if (!servlet)
        return refusal(
            noServletOfType(ctx.arg("sysServletTypeName"), ctx.arg("sysServletHostName")));
    // The copy is what the request may change; the servlet's stored configuration is never
    // touched.
    std::vector<ConfigParam> config = servlet->config;
    std::string reason = applyTemporaryConfig(ctx, *servlet, config);
    Reply reply = reason.empty() ? success() : refusal(reason);
    // The success text is set after success(), which only sets the status.
    if (reason.empty())
        reply.message.set("sysResultString",
            "Temporary configuration applied to " + servlet->type + "@" + servlet->host);
    // On refusal the description uses the installed configuration, so any rows that were accepted
    // before the failure do not show.
    putServletDescription(reply.message, *servlet, reason.empty() ? config : servlet->config);
    return reply;
}

Reply listConnectors(RequestContext &ctx)
{
    return listKind(ctx, ServletKind::Connector, "Connector");
}

Reply listNodeControllers(RequestContext &ctx)
{
    return listKind(ctx, ServletKind::NodeController, "NodeController");
}

Reply listTransformers(RequestContext &ctx)
{
    return listKind(ctx, ServletKind::Transformer, "Transformer");
}

Reply getServletRunStatus(RequestContext &ctx)
{
    const std::string &name = ctx.arg("sysServletName");
    const std::string &host = ctx.arg("sysServletHostName");
    const Servlet *servlet = ctx.state.findServlet(name, host);
    if (!servlet)
        return refusal(noServletNamed(name, host));
    Reply reply = success();
    reply.message.set("sysRunStatus", servlet->running ? "Running" : "Stopped");
    return reply;
}

Reply setParam(RequestContext &ctx)
{
    const std::string &name = ctx.arg("sysServletName");
    const std::string &host = ctx.arg("sysServletHostName");
    Servlet *servlet = ctx.state.findServlet(name, host);
    if (!servlet)
        return refusal(noServletNamed(name, host));
    const std::string &paramName = ctx.arg("sysParamName");
    const std::string &value = ctx.arg("sysParamValue");
    auto param = std::find_if(servlet->config.begin(), servlet->config.end(),
        [&](const ConfigParam &p) { return p.name == paramName; });
    if (param == servlet->config.end())
        return refusal("Unknown parameter '" + paramName + "' for servlet '" + name + "'");
    // Unlike tmpServletConf, an unknown selector value and a disallowed value give the same reason
    // here.
    if (!selectorKnown(*servlet, *param, value) || !valueAllowed(*param, value))
        return refusal("Value '" + value + "' not allowed for " + paramName);
    // On success this changes the stored configuration, unlike the temporary one.
    param->value = value;
    return success();
}

Reply getServletInfo(RequestContext &ctx)
{
    const std::string &name = ctx.arg("sysQueryServletName");
    const std::string &host = ctx.arg("sysQueryServletHostName");
    const Servlet *servlet = ctx.state.findServlet(name, host);
    if (!servlet)
        return refusal(noServletNamed(name, host));
    Reply reply = success();
    SocketMsg &m = reply.message;
    m.set("Port Number", servlet->port);
    m.set("Max Limit", std::to_string(servlet->maxLimit));
    m.set("Min Limit", std::to_string(servlet->minLimit));
    m.set("Used", std::to_string(servlet->used));
    m.set("Total", std::to_string(servlet->total));
    // Computed from the stored total and used counts, not stored itself.
    m.set("Available", std::to_string(servlet->total - servlet->used));
    // The model line is left out when no model is set, instead of being sent empty.
    if (!servlet->currentModel.empty())
        m.set("Model Name", servlet->currentModel);
    return reply;
}

Reply setRunState(RequestContext &ctx)
{
    const std::string &name = ctx.arg("sysServletName");
    const std::string &host = ctx.arg("sysServletHostName");
    const std::string &wanted = ctx.arg("sysState");
    Servlet *servlet = ctx.state.findServlet(name, host);
    // The servlet is looked up first, so a request naming an unknown servlet reports that even if
    // its run state is also invalid.
    if (!servlet)
        return refusal(noServletNamed(name, host));
    // Only the exact words "Run" and "Halt" are accepted, with case as shown.
    if (wanted != "Run" && wanted != "Halt")
        return refusal("Unknown run state '" + wanted + "'");
    servlet->running = wanted == "Run";
    return success();
}
