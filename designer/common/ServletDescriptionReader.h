#pragma once

// Reading the server's servlet catalogue replies into catalogue entries. Plain functions
// over SocketMsg and the model, so the rules are tested without a window or a socket.
//
// A "List Servlet Types" reply lists servlet i under sysServletTypeName<i>, sysServletType<i>
// and sysServletHostName<i>, for i = 0, 1, ...; the first missing sysServletTypeName<i> ends
// the list, even when later indexes follow.

#include <functional>
#include <string>
#include <vector>

class SocketMsg;
class TConnector;
class TTransformer;

struct ServletListing {
    std::string typeName;
    std::string kind; // "Connector", "Transformer", or anything else (then skipped)
    std::string hostName;

    bool operator==(const ServletListing &) const = default;
};

std::vector<ServletListing> readServletList(const SocketMsg &reply);

// The catalogue's code, name and display text of a servlet: "host:type" and "type@host".
std::string servletEntryName(const ServletListing &servlet);
std::string servletDisplayName(const ServletListing &servlet);

// Walks a connector's specification in key order: keys containing "Field" give connector
// object fields, else keys containing "Method" give methods (values "x:y.Object.Item"), and
// the remaining keys, but for the request's own, give parameters (code = key, name = value).
// pump runs after each field and method.
void readConnectorSpec(
    const SocketMsg &reply, TConnector &connector, const std::function<void()> &pump);

// Keys containing "Method" give methods (values "x:y.Name"); keys containing
// "sysConfigParamName" or "sysParam" give parameters; everything else is ignored.
void readTransformerSpec(
    const SocketMsg &reply, TTransformer &transformer, const std::function<void()> &pump);
