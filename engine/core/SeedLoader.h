#pragma once

// Builds an EngineState from a seed data set in JSON. A seed is named ("default", "empty",
// "edge": the file <name>.json in the seed directory) or given as a path (any text with a
// "/" or ending in ".json"). A missing file or a malformed seed raises SeedError; a seed is
// never half loaded.
//
// Format (every member optional): {"engine": {running, startDate, stopDate, transCount,
// transCompleted, transFailed, encryption, transactionMode, audit, restartConnectors,
// emailOnFailure, haltOnFailure, emailAddress, numbOfFailures, lockHolder},
// "servlets": [{kind: Connector|Transformer|NodeController, name, host, type, running, port,
// maxLimit, minLimit, used, total, model, requests, config: [{name, value, display, size,
// allow, selector, index}], objects: [{name, fields, methods}], objectSets: {value: objects},
// methods}], "models": [{name, file, state, timesRun, code: [lines] or text, schema}],
// "processes": [{name, models}], "failed": [{id, timeStamp, model, clientId, resultString,
// connectorName, lastPhase, points: [{phase, servlet, timeStamp, data: [[name, value]]}]}],
// "settings": {listNodeControllersInTypes, strictReply}}.

#include "engine/core/EngineState.h"

#include <stdexcept>
#include <string>

class SeedError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where named seeds live: the directory the build was configured with.
std::string defaultSeedDirectory();
// The file a seed name or path stands for.
std::string seedPath(const std::string &nameOrPath, const std::string &seedDirectory);
EngineState loadSeed(const std::string &nameOrPath, const std::string &seedDirectory);
EngineState parseSeed(const std::string &jsonText);
