/*
 * Turns server replies into catalogue data. Servlet lists become ServletListing rows. Connector
 * and transformer specifications are sorted by substrings of the reply keys into fields, methods
 * and parameters in a first pass, then added to the model, fields before methods before
 * parameters. Values such as "x:y.Object.Item" are split by afterFirst and objectAndItem.
 * Connector objects are made on demand and reused by name.
 */
#include "designer/common/ServletDescriptionReader.h"

#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTransformer.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "model/NumberedKeys.h"
#include "model/SocketMsg.h"

#include <array>
#include <memory>
#include <utility>

namespace
{

// Everything after the first occurrence of mark; all of text when mark is absent.
std::string afterFirst(const std::string &text, char mark)
{
    // For example, afterFirst("a:b", ':') gives "b", and afterFirst("ab", ':') gives "ab".
    std::size_t at = text.find(mark);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// "x:y.Object.Item" -> ("Object", "Item"); without a further "." the object is empty.
std::pair<std::string, std::string> objectAndItem(const std::string &value)
{
    // "h:t.Obj.Item" becomes "t.Obj.Item", then "Obj.Item", then ("Obj", "Item"); "h:t.Item" gives
    // ("", "Item"); and "h:t.A.B.C" gives ("A", "B.C").
    std::string rest = afterFirst(afterFirst(value, ':'), '.');
    std::size_t dot = rest.find('.');
    if (dot == std::string::npos)
        return { std::string(), rest };
    return { rest.substr(0, dot), rest.substr(dot + 1) };
}

bool contains(const std::string &key, const char *part)
{
    return key.find(part) != std::string::npos;
}

bool isConnectorParameterKey(const std::string &key)
{
    // The request's own envelope keys, compared exactly: "sysParamName1" still counts as a
    // parameter.
    static const std::array<std::string, 7> requestKeys = { "sysClientId", "sysRequest",
        "sysConnectorName", "sysDebug", "sysReply", "sysResultStatus", "sysParamName" };
    // An empty key, or one made only of whitespace, is never a parameter.
    if (key.find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    for (const std::string &own : requestKeys) {
        if (key == own)
            return false;
    }
    return true;
}

TConnectorObject &connectorObject(TConnector &connector, const std::string &objectText)
{
    TConnectorObjectCollection &objects = connector.getConnectorObjects();
    // An existing object with that name is reused; otherwise a new one gets objectText as both its
    // code and its name, even when objectText is empty.
    if (TConnectorObject *found = objects.find(objectText))
        return *found;
    return *objects.add(std::make_unique<TConnectorObject>(&connector, objectText, objectText));
}

} // namespace

std::vector<ServletListing> readServletList(const SocketMsg &reply)
{
    return readNumberedRows(reply, "sysServletTypeName", [](const NumberedRow &row) {
        // Each row takes its three values from the same index.
        return ServletListing { row.value("sysServletTypeName"), row.value("sysServletType"),
            row.value("sysServletHostName") };
    });
}

std::string servletEntryName(const ServletListing &servlet)
{
    // For host "h1" and type "T", this gives "h1:T", and servletDisplayName gives "T@h1".
    return servlet.hostName + ":" + servlet.typeName;
}

std::string servletDisplayName(const ServletListing &servlet)
{
    return servlet.typeName + "@" + servlet.hostName;
}

void readConnectorSpec(
    const SocketMsg &reply, TConnector &connector, const std::function<void()> &pump)
{
    std::vector<std::string> fields;
    std::vector<std::string> methods;
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const auto &[key, value] : reply) {
        // The "Field" test comes first, so a key containing both "Field" and "Method" gives a
        // field, and neither kind can become a parameter.
        if (contains(key, "Field"))
            fields.push_back(value);
        else if (contains(key, "Method"))
            methods.push_back(value);
        else if (isConnectorParameterKey(key))
            parameters.emplace_back(key, value);
    }
    for (const std::string &value : fields) {
        auto [object, item] = objectAndItem(value);
        connectorObject(connector, object)
            .getFields()
            .add(std::make_unique<TConnectorObjectField>(item, item));
        // An empty pump is skipped; parameters never run it.
        if (pump)
            pump();
    }
    for (const std::string &value : methods) {
        auto [object, item] = objectAndItem(value);
        connectorObject(connector, object)
            .getMethods()
            .add(std::make_unique<TServletMethod>(item, item));
        if (pump)
            pump();
    }
    for (const auto &[key, value] : parameters)
        connector.getParams().add(std::make_unique<TServletParam>(key, value));
}

void readTransformerSpec(
    const SocketMsg &reply, TTransformer &transformer, const std::function<void()> &pump)
{
    std::vector<std::string> methods;
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const auto &[key, value] : reply) {
        // Since "sysParam" is a substring test, keys such as "sysParamName" or "sysParam2" also
        // give parameters.
        if (contains(key, "Method"))
            methods.push_back(value);
        else if (contains(key, "sysConfigParamName") || contains(key, "sysParam"))
            parameters.emplace_back(key, value);
    }
    for (const std::string &value : methods) {
        // "h:t.Run" gives "Run", and "h:t.A.B" keeps "A.B".
        std::string name = afterFirst(afterFirst(value, ':'), '.');
        transformer.getMethods().add(std::make_unique<TServletMethod>(name, name));
        if (pump)
            pump();
    }
    for (const auto &[key, value] : parameters)
        transformer.getParams().add(std::make_unique<TServletParam>(key, value));
}
