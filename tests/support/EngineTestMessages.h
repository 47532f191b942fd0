#pragma once

// Builders and printers shared by the engine's tests: a request with the monitor's
// envelope, the part of a reply a test names, and readable SocketMsg output in failures.

#include "model/SocketMsg.h"

#include <ostream>
#include <string>
#include <vector>

inline SocketMsg monitorRequest(const std::string &name, SocketMsg::Entries keys = {})
{
    SocketMsg message;
    for (auto &[key, value] : keys)
        message.set(key, value);
    message.set("sysRequest", name);
    message.set("sysClientId", "Kestrow");
    message.set("sysReply", "True");
    message.set("sysDebug", "True");
    return message;
}

// The designer's registration of a generated script of the given number of lines, each
// "     line <i> of a long generated script" (the model's code line i + 1).
inline SocketMsg generatedScriptRegistration(const std::string &name, int lines)
{
    std::string script = name + ":";
    for (int i = 0; i < lines; ++i)
        script += "\r\n     line " + std::to_string(i) + " of a long generated script";
    return SocketMsg { { "sysRequest", "Register Transaction" }, { "sysClientId", "Lumivar" },
        { "sysFileName", name + ".bpm" }, { "sysData", script }, { "sysInstall", "True" } };
}

// The reply's values under the keys of expected; a key missing from the reply is left out,
// so comparing the result with expected shows every difference at once.
inline SocketMsg pickKeys(const SocketMsg &reply, const SocketMsg &expected)
{
    SocketMsg picked;
    for (const auto &entry : expected)
        if (reply.contains(entry.first))
            picked.set(entry.first, reply.value(entry.first));
    return picked;
}

inline std::vector<std::string> presentKeys(
    const SocketMsg &reply, const std::vector<std::string> &keys)
{
    std::vector<std::string> present;
    for (const std::string &key : keys)
        if (reply.contains(key))
            present.push_back(key);
    return present;
}

inline void PrintTo(const SocketMsg &message, std::ostream *out)
{
    *out << "{";
    for (const auto &[key, value] : message)
        *out << "\n  \"" << key << "\" = \"" << value << "\"";
    *out << "}";
}
