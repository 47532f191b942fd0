#pragma once

// The envelope of every request the designer sends: the request's name ("sysRequest"), the
// client id of the part that sends it ("sysClientId"), and "sysReply" and "sysDebug" set to
// "True", which the designer adds to every request except "Register Transaction". Callers add
// the request's own keys to the message returned.

#include <string>

class SocketMsg;

SocketMsg designerRequest(const std::string &request, const std::string &clientId);
