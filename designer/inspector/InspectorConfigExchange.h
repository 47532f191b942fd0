#pragma once

// What an object inspector exchanges with the server about a servlet's configuration: the
// "Get Config Values" request of a transformer, the "Tmp Servlet Conf" request of a connector
// with the node's stored values, and the exchange itself on the main window's one socket. A
// family of free functions; the inspector shows the results.

#include "model/OBJPersistentExList.h"

#include <functional>
#include <optional>
#include <string>

class ClientSocket;
class SocketMsg;
class TConnector;
class TTransformer;

// One exchange: open, send, empty the message, receive, close, each step guarded on its own;
// an exception ends it silently and leaves the message as it was at that point. pump runs
// window messages while it waits. Refused, sending nothing, without a socket or while another
// inspector's exchange runs (its pump could start one on the same socket). True when every
// step ran.
bool exchangeConfiguration(
    ClientSocket *socket, SocketMsg &message, const std::function<void()> &pump);

SocketMsg getConfigValuesRequest(const TTransformer &transformer);
// "Tmp Servlet Conf" with every configuration parameter of the node and its stored value.
SocketMsg tmpServletConfRequest(const TConnector &connector);

// A configuration parameter's stored value as it was before a change: under code, or none.
struct ReplacedConfigurationValue {
    std::string code;
    std::optional<std::string> before;
};

// The stored value of the configuration parameter called name becomes value. Nothing changes
// and nothing is returned when no parameter has that name.
std::optional<ReplacedConfigurationValue> replaceConfigurationValue(
    TServletParamCollection &params, const std::string &name, const std::string &value);
void restoreConfigurationValue(
    TServletParamCollection &params, const ReplacedConfigurationValue &replaced);

// Whether the reply may rebuild the node: the exchange ran to the end and the server neither
// answered nothing nor refused ("sysResultStatus" -1).
bool replyRebuildsNode(bool completed, const SocketMsg &reply);
