#pragma once

// Internal to the request handler: the context each request function gets, the reply
// builders they share, and the functions of each request family.

#include "engine/core/RequestHandler.h"
#include "model/NumberedKeys.h"

#include <optional>
#include <string>

struct RequestContext {
    EngineState &state;
    const SocketMsg &request;
    const PeerInfo &peer;
    const Clock &clock;

    const std::string &arg(const std::string &key) const { return request.value(key); }
    std::string now() const;
};

Reply success();
Reply refusal(const std::string &reason);
// Whole non-negative decimal numbers only; nothing for any other text.
std::optional<long long> wholeNumber(const std::string &text);

// Engine and console (EngineRequests.cpp)
Reply getEngineState(RequestContext &ctx);
Reply lockConsole(RequestContext &ctx);
Reply unlockConsole(RequestContext &ctx);
Reply setEngineState(RequestContext &ctx);
Reply setConsoleParam(RequestContext &ctx);

// Servlets (ServletRequests.cpp)
Reply listServletTypes(RequestContext &ctx);
Reply describeServlet(RequestContext &ctx);
Reply getConfigValues(RequestContext &ctx);
Reply tmpServletConf(RequestContext &ctx);
Reply listConnectors(RequestContext &ctx);
Reply listNodeControllers(RequestContext &ctx);
Reply listTransformers(RequestContext &ctx);
Reply getServletRunStatus(RequestContext &ctx);
Reply setParam(RequestContext &ctx);
Reply getServletInfo(RequestContext &ctx);
Reply setRunState(RequestContext &ctx);

// Models and processes (ModelRequests.cpp)
Reply registerTransaction(RequestContext &ctx);
Reply listModels(RequestContext &ctx);
Reply activateModel(RequestContext &ctx);
Reply suspendModel(RequestContext &ctx);
Reply deleteModel(RequestContext &ctx);
Reply listBizProcs(RequestContext &ctx);
Reply getTransCode(RequestContext &ctx);
// The most that building its reply holds at once, about.
std::size_t transCodeWorkingBytes(EngineState &state, const SocketMsg &request);

// Failed transactions and recovery (RecoveryRequests.cpp)
Reply listFailedTrans(RequestContext &ctx);
Reply listRecoveryPoints(RequestContext &ctx);
Reply getPhaseData(RequestContext &ctx);
Reply getTransSchema(RequestContext &ctx);
Reply setPhaseData(RequestContext &ctx);
Reply runRecovery(RequestContext &ctx);
Reply deleteFailedTrans(RequestContext &ctx);
