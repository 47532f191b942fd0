/*
 * Builds the server requests an object inspector sends about servlet configuration, runs one
 * request-reply exchange on a shared socket, and edits a node's stored parameter values so that a
 * change can be undone. Parameters are numbered: "sysConfigParamName<k>" holds a parameter's name
 * and "sysParamValue<k>" its stored value, and lookups walk k upward from 0. exchangeRunning is
 * the only shared state, and it keeps exchanges from overlapping.
 */
#include "designer/inspector/InspectorConfigExchange.h"

#include "designer/common/DesignerRequest.h"
#include "model/OBJConnector.h"
#include "model/OBJTransformer.h"
#include "model/Objservletparam.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"

#include <QScopedValueRollback>

#include <memory>

namespace
{

const char *const ClientId = "Lumivar";

// Set while an inspector exchanges with the server on the main window's one socket. Window
// messages run during an exchange (and its error box); another inspector's exchange then
// would reuse the socket under it, so it is refused.
bool exchangeRunning = false;

} // namespace

bool exchangeConfiguration(
    ClientSocket *socket, SocketMsg &message, const std::function<void()> &pump)
{
    if (!socket || exchangeRunning)
        return false;
    // The rollback clears the flag on every return, the early failures included.
    const QScopedValueRollback<bool> running(exchangeRunning, true);
    SocketObj client(socket, pump);
    try {
        client.open();
    } catch (...) {
        return false;
    }
    try {
        client.send(message);
    } catch (...) {
        return false;
    }
    // Emptied so that the reply does not mix with the request's keys.
    message.clear();
    try {
        client.receive(message);
    } catch (...) {
        return false;
    }
    try {
        client.close();
    } catch (...) {
        return false;
    }
    return true;
}

SocketMsg getConfigValuesRequest(const TTransformer &transformer)
{
    SocketMsg message = designerRequest("Get Config Values", ClientId);
    message["sysServletHostName"] = transformer.getServletHostName();
    message["sysServletTypeName"] = transformer.getServletTypeName();
    return message;
}

SocketMsg tmpServletConfRequest(const TConnector &connector)
{
    const TServletParamCollection &params = connector.getParams();
    SocketMsg message = designerRequest("Tmp Servlet Conf", ClientId);
    // The loop stops at the first missing index: with names at 0, 1 and 3, only 0 and 1 are sent.
    for (int k = 0;
         const TServletParam *configured = params.find("sysConfigParamName" + std::to_string(k));
         ++k) {
        const std::string index = std::to_string(k);
        message["sysParamName" + index] = configured->getName();
        const TServletParam *stored = params.find("sysParamValue" + index);
        // A parameter without a stored value is sent with an empty one.
        message["sysParamValue" + index] = stored ? stored->getName() : std::string();
    }
    message["sysServletHostName"] = connector.getServletHostName();
    message["sysServletTypeName"] = connector.getServletTypeName();
    message["sysModelName"] = "No Idead";
    return message;
}

std::optional<ReplacedConfigurationValue> replaceConfigurationValue(
    TServletParamCollection &params, const std::string &name, const std::string &value)
{
    for (int k = 0;
         const TServletParam *configured = params.find("sysConfigParamName" + std::to_string(k));
         ++k) {
        if (configured->getName() != name)
            continue;
        // For a parameter named "Port" under "sysConfigParamName2", the value lives under
        // "sysParamValue2"; its old text, if any, is kept before it is replaced.
        ReplacedConfigurationValue replaced { "sysParamValue" + std::to_string(k), std::nullopt };
        if (const TServletParam *old = params.find(replaced.code))
            replaced.before = old->getName();
        params.remove(replaced.code);
        params.add(std::make_unique<TServletParam>(replaced.code, value));
        return replaced;
    }
    return std::nullopt;
}

void restoreConfigurationValue(
    TServletParamCollection &params, const ReplacedConfigurationValue &replaced)
{
    // A value that was absent before the change ends absent again.
    params.remove(replaced.code);
    if (replaced.before)
        params.add(std::make_unique<TServletParam>(replaced.code, *replaced.before));
}

bool replyRebuildsNode(bool completed, const SocketMsg &reply)
{
    return completed && !reply.empty() && reply.value("sysResultStatus") != "-1";
}
