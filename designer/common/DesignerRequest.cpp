#include "designer/common/DesignerRequest.h"

#include "model/SocketMsg.h"

SocketMsg designerRequest(const std::string &request, const std::string &clientId)
{
    SocketMsg message;
    message["sysRequest"] = request;
    message["sysClientId"] = clientId;
    // Registration has always gone out without the two; it stays so, since a server may
    // treat a registration that asks for a reply differently.
    if (request != "Register Transaction") {
        message["sysReply"] = "True";
        message["sysDebug"] = "True";
    }
    return message;
}
