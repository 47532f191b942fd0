/*
 * Exercises handleRequest on a copy of the default seed state, with the clock stopped at Now.
 * Scenarios are ordered request/expected-reply steps run on one fixture, so each step sees the
 * state the earlier steps left, while each scenario starts again from the seed. ClassificationTest
 * compares isReadOnlyRequest with whether a request changes a snapshot of every list and query.
 * The remaining tests pin complete replies, notes, withheld replies, settings and
 * addFailedTransaction.
 */
#include "engine/core/RequestHandler.h"

#include "engine/core/DateText.h"
#include "engine/core/SeedLoader.h"
#include "model/NumberedKeys.h"
#include "platform/Clock.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

namespace
{

// The fixed clock time. Every date the handler stamps during a test, such as sysStopDate after
// Halt or CompletedAt after a recovery, equals this text.
const char *const Now = "2025-01-02 03:04:05";

// Expected reply for a success: the given keys plus sysResultStatus "0".
SocketMsg ok(SocketMsg::Entries keys = {})
{
    SocketMsg expected;
    for (auto &[key, value] : keys)
        expected.set(key, value);
    // Set after the given keys, so a status supplied by the caller is replaced by "0".
    expected.set("sysResultStatus", "0");
    return expected;
}

// Expected reply for a refusal, checked on status and reason only. Any further keys the refusal
// carries are compared only when a step lists them itself.
SocketMsg refused(const std::string &reason)
{
    return SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", reason } };
}

SocketMsg req(const std::string &name, SocketMsg::Entries keys = {})
{
    // Every scenario request is built through monitorRequest from a name and its extra keys.
    return monitorRequest(name, std::move(keys));
}

// One request, the part of its reply that matters, and keys the reply must not hold.
struct Step {
    SocketMsg request;
    SocketMsg expected;
    std::vector<std::string> absent = {};
};

struct Scenario {
    const char *name;
    std::vector<Step> steps;
};

// Lets googletest print a scenario by its name in test output instead of dumping its bytes.
void PrintTo(const Scenario &scenario, std::ostream *out)
{
    *out << scenario.name;
}

class EngineHandlerTest : public testing::Test
{
protected:
    Reply handle(const SocketMsg &request)
    {
        return handleRequest(m_state, request, PeerInfo { "127.0.0.1", 4000 }, m_clock);
    }

    void runSteps(const std::vector<Step> &steps)
    {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Labels any failure inside this iteration with the step index and request name, since
            // one scenario often repeats the same request.
            SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].request.value("sysRequest"));
            SocketMsg reply = handle(steps[i].request).message;
            // Only the keys named in expected are compared, so keys the step does not name never
            // fail it.
            EXPECT_EQ(pickKeys(reply, steps[i].expected), steps[i].expected);
            // None of the absent keys may appear in the reply.
            EXPECT_EQ(presentKeys(reply, steps[i].absent), std::vector<std::string> {});
        }
    }

    // googletest builds a fresh fixture for each test, so every scenario starts from an unchanged
    // seed.
    EngineState m_state = loadSeed("default", defaultSeedDirectory());
    // Nothing in these tests advances the clock. Two stamps in one scenario are therefore equal,
    // as the start and stop dates are after Halt then Run.
    ManualClock m_clock { *parseDate(Now) };
};

// Every scenario table is instantiated on this one test under its own prefix, and each scenario
// gets a fresh fixture.
class CatalogueTest : public EngineHandlerTest, public testing::WithParamInterface<Scenario>
{
};

TEST_P(CatalogueTest, RepliesAsDescribed)
{
    // Steps run in table order on this test's own state.
    runSteps(GetParam().steps);
}

// Numbered keys count from 0. An absent key one past the last expected row pins the row count.
// That gives 12 servlet types, 5 models, 4 processes, 4 failed transactions, 4 connectors, 5 node
// controllers and 3 transformers. Process 0 holds three models and process 3 none. Servlet types
// list connectors in rows 0–3, transformers in 4–6 and node controllers in 7–11. A success carries
// neither sysResultString nor the sysRequest it answers.
const Scenario listScenarios[] = {
    { "ServletTypesListConnectorsThenTransformersThenNodeControllers",
        { { req("List Servlet Types"),
            ok({ { "sysServletTypeName0", "SQL" }, { "sysServletType0", "Connector" },
                { "sysServletHostName0", "dbhost01" }, { "sysServletTypeName3", "MQ" },
                { "sysServletTypeName4", "XSLT" }, { "sysServletType4", "Transformer" },
                { "sysServletTypeName6", "CSVParse" }, { "sysServletHostName6", "appsrv02" },
                { "sysServletType7", "NodeController" }, { "sysServletHostName11", "edge01" } }),
            { "sysServletTypeName12", "sysResultString", "sysRequest" } } } },
    { "ModelsInInstallationOrder",
        { { req("List Models"),
            ok({ { "sysModelName0", "OrderEntry" }, { "sysModelFile0", "OrderEntry.bpm" },
                { "sysModelState0", "Active" }, { "sysModelTimesRun0", "1342" },
                { "sysModelName2", "ShipmentNotify" }, { "sysModelState2", "Suspended" },
                { "sysModelName4", "LedgerPost" } }),
            { "sysModelName5" } } } },
    { "ProcessesWithTheirModels",
        { { req("List Biz Procs"),
            ok({ { "BizProcName0", "Order Fulfilment" },
                { "BizProcName0ModelName2", "ShipmentNotify" },
                { "BizProcName1ModelName1", "CreditCheck" },
                { "BizProcName3", "Returns Handling" } }),
            { "BizProcName0ModelName3", "BizProcName3ModelName0", "BizProcName4" } } } },
    { "FailedTransactionsInIdOrder",
        { { req("List Failed Trans"),
            ok({ { "FailedTrans0", "TX-000412" }, { "TransTimeStamp0", "2024-05-13 22:41:07" },
                { "TransModel0", "OrderEntry" }, { "ClientId0", "WebShop" },
                { "ResultString0", "SQL error 1205: deadlock victim on Order insert" },
                { "ConnectorName0", "OrdersDB" }, { "TransPhase0", "3" },
                { "FailedTrans3", "TX-000420" } }),
            { "FailedTrans4" } } } },
    { "ConnectorsInSeedOrder",
        { { req("List Connectors"),
            ok({ { "Connector0", "OrdersDB" }, { "HostName0", "dbhost01" },
                { "Connector3", "LedgerQueue" }, { "HostName3", "appsrv01" } }),
            { "Connector4", "HostName4" } } } },
    { "NodeControllersInSeedOrder",
        { { req("List Node Controllers"),
            ok({ { "NodeController3", "NC-appsrv01-b" }, { "HostName3", "appsrv01" },
                { "NodeController4", "NC-edge01" } }),
            { "NodeController5" } } } },
    { "TransformersInSeedOrder",
        { { req("List Transformers"),
            ok({ { "Transformer0", "XmlToOrder" }, { "HostName0", "appsrv02" },
                { "Transformer2", "CsvSplitter" } }),
            { "Transformer3" } } } },
    { "RunStatusOfEveryKind",
        { { req("Get Servlet Run Status",
                { { "sysServletName", "OrdersDB" }, { "sysServletHostName", "dbhost01" } }),
              ok({ { "sysRunStatus", "Running" } }) },
            { req("Get Servlet Run Status",
                  { { "sysServletName", "PartnerDrop" }, { "sysServletHostName", "appsrv02" } }),
                ok({ { "sysRunStatus", "Stopped" } }) },
            { req("Get Servlet Run Status",
                  { { "sysServletName", "NC-edge01" }, { "sysServletHostName", "edge01" } }),
                ok({ { "sysRunStatus", "Stopped" } }) },
            { req("Get Servlet Run Status",
                  { { "sysServletName", "OrdersDB" }, { "sysServletHostName", "appsrv01" } }),
                refused("No servlet 'OrdersDB' on host 'appsrv01'"), { "sysRunStatus" } } } },
    { "ServletInfoNamesTheModelOnlyWhenBusy",
        { { req("Get Servlet Info",
                { { "sysQueryServletName", "OrdersDB" },
                    { "sysQueryServletHostName", "dbhost01" } }),
              ok({ { "Port Number", "5401" }, { "Max Limit", "20" }, { "Min Limit", "2" },
                  { "Used", "3" }, { "Total", "5" }, { "Available", "2" },
                  { "Model Name", "OrderEntry" } }) },
            { req("Get Servlet Info",
                  { { "sysQueryServletName", "MailOut" },
                      { "sysQueryServletHostName", "appsrv01" } }),
                ok({ { "Available", "1" } }), { "Model Name" } },
            { req("Get Servlet Info",
                  { { "sysServletName", "MailOut" }, { "sysServletHostName", "appsrv01" } }),
                refused("No servlet '' on host ''"), { "Port Number" } } } },
    { "ConfigValuesByNameAndHostOrByHostAndType",
        { { req("Get Config Values",
                { { "sysServletName", "OrdersDB" }, { "sysServletHostName", "dbhost01" } }),
              ok({ { "sysConfigParamName2", "Password" }, { "sysConfigParamValue2", "s3cret" },
                  { "sysConfigParamName3", "Timeout" }, { "Requests Received", "18234" },
                  { "sysRunStatus", "Running" } }),
              { "sysConfigParamName4" } },
            { req("Get Config Values",
                  { { "sysServletHostName", "appsrv01" },
                      { "sysServletTypeName", "CurrencyConvert" } }),
                ok({ { "sysConfigParamName0", "BaseCurrency" }, { "sysConfigParamValue0", "EUR" },
                    { "sysConfigParamName2", "CacheMinutes" }, { "Requests Received", "9120" } }),
                { "sysConfigParamName3" } },
            { req("Get Config Values",
                  { { "sysServletHostName", "appsrv01" }, { "sysServletTypeName", "XSLT" } }),
                refused("No servlet of type 'XSLT' on host 'appsrv01'"),
                { "sysConfigParamName0" } } } },
    { "TransformerDescriptionNamesMethodsAndParameters",
        { { req("Get Servlet Spec",
                { { "sysServletHostName", "appsrv01" },
                    { "sysServletTypeName", "CurrencyConvert" } }),
            ok({ { "sysMethodName0", "appsrv01:CurrencyConvert.Convert" },
                { "sysMethodName1", "appsrv01:CurrencyConvert.GetRate" },
                { "sysConfigParamName0", "BaseCurrency" }, { "sysParamSize0", "3" },
                { "sysParamAllow0", "[A-Z]{3}" }, { "sysParamSize1", "255" } }),
            { "sysFieldName0", "sysMethodName2", "sysResultString" } } } },
    { "DescriptionRefusedForNodeControllerOrUnknownType",
        { { req("Get Servlet Spec",
                { { "sysServletHostName", "dbhost01" },
                    { "sysServletTypeName", "NodeController" } }),
              refused("No servlet of type 'NodeController' on host 'dbhost01'"),
              { "sysConfigParamName0" } },
            { req("Get Servlet Spec",
                  { { "sysServletHostName", "dbhost02" }, { "sysServletTypeName", "SQL" } }),
                refused("No servlet of type 'SQL' on host 'dbhost02'") } } },
    { "TransCodeComesBackLineByLine",
        { { req("Get Trans Code", { { "sysTransName", "OrderEntry" } }),
              ok({ { "sysTextLine0", "// Web order intake: convert, price and store" },
                  { "sysTextLine1", "OrderEntry:" },
                  { "sysTextLine5", "          Channel = \"WEB\"" }, { "sysTextLine10", "" },
                  { "sysTextLine22", "}" }, { "sysFileName", "OrderEntry.bpm" } }),
              { "sysTextLine23" } },
            { req("Get Trans Code", { { "sysTransName", "LegacyBilling" } }),
                refused("No model named 'LegacyBilling'"), { "sysFileName" } },
            { req("Get Trans Code", { { "sysTransName", "" } }), refused("No model named ''"),
                { "sysFileName" } } } },
    { "TransSchemaNamesTheServletOfEachPhase",
        { { req("Get Trans Schema", { { "sysTransName", "OrderEntry" } }),
              ok({ { "sysPhaseName0", "No Name" }, { "sysPhaseName1", "XmlToOrder" },
                  { "sysPhaseName4", "MailOut" } }),
              { "sysPhaseName5" } },
            { req("Get Trans Schema", { { "sysTransName", "LegacyBilling" } }),
                refused("No model named 'LegacyBilling'") } } },
    { "RecoveryPointsUpToTheLastPhase",
        { { req("List Recovery Points", { { "sysTransId", "TX-000412" }, { "sysLastPhase", "2" } }),
              ok({ { "PhaseNumber0", "0" }, { "FailedServlet0", "No Name" },
                  { "TimeStamp0", "2024-05-13 22:41:02" }, { "PhaseNumber2", "2" },
                  { "FailedServlet2", "FxRates" } }),
              { "PhaseNumber3" } },
            { req("List Recovery Points",
                  { { "sysTransId", "TX-000412" }, { "sysLastPhase", "all" } }),
                ok({ { "PhaseNumber3", "3" }, { "FailedServlet3", "OrdersDB" } }),
                { "PhaseNumber4" } },
            { req("List Recovery Points", { { "sysTransId", "TX-999" }, { "sysLastPhase", "3" } }),
                refused("No failed transaction 'TX-999'"), { "PhaseNumber0" } } } },
    { "PhaseDataOfOnePoint",
        { { req("Get Phase Data", { { "sysTransId", "TX-000412" }, { "sysPhaseNumber", "3" } }),
              ok({ { "sysParameter0", "OrderNo" }, { "sysValue0", "SO-88121" },
                  { "sysParameter4", "Status" }, { "sysValue4", "NEW" } }),
              { "sysParameter5" } },
            { req("Get Phase Data", { { "sysTransId", "TX-000412" }, { "sysPhaseNumber", "4" } }),
                refused("No recovery point 4 for 'TX-000412'") } } },
    { "UnknownAndMissingRequestNames",
        { { req("List Everything"), refused("Unknown request 'List Everything'") },
            { SocketMsg { { "sysClientId", "Kestrow" } }, refused("Missing sysRequest") },
            { SocketMsg {}, refused("Missing sysRequest") } } },
};

// Rules these scenarios fix for callers. Get Servlet Info reads only the sysQuery keys, so plain
// sysServletName keys give the empty-name refusal. Model Name appears for OrdersDB (Used 3 of
// Total 5, Available 2) but not for MailOut. List Recovery Points stops at sysLastPhase, and "all"
// reaches phase 3 of TX-000412. Trans code keeps empty lines as empty rows. A message without
// sysRequest, even an empty one, is refused as Missing sysRequest.
INSTANTIATE_TEST_SUITE_P(Lists, CatalogueTest, testing::ValuesIn(listScenarios), rowName);

SocketMsg modelRequest(const char *name, const char *model)
{
    // Model actions name their model in sysModelName.
    return req(name, { { "sysModelName", model } });
}

SocketMsg engineState(const char *state)
{
    return req("Set Engine State", { { "sysEngineState", state } });
}

// Extra keys travel with the parameter, as Halt On Failure needs sysNumbOfFailures beside it.
SocketMsg consoleParam(const char *param, const char *value, SocketMsg::Entries extra = {})
{
    extra.emplace("sysParam", param);
    extra.emplace("sysValue", value);
    return req("Set Console Param", std::move(extra));
}

// The seed's counters satisfy 2699 = 2695 completed + 4 failed. Halt stamps sysStopDate with Now
// and keeps the start date. Run after Halt stamps sysStartDate, while Run on a running engine
// keeps both seed dates. State words, flag values and parameter names must match exactly, so
// "run", "TRUE" and "Email" are refused. Halt On Failure "True" stores its count, but "False"
// ignores it, even "x". Counts "0" and " 5" are refused and change nothing. Lock is refused while
// locked, and Un-Lock while unlocked.
const Scenario engineScenarios[] = {
    { "HaltThenRunStampsEachTransition",
        { { engineState("Halt"),
              ok({ { "sysStopDate", Now }, { "sysStartDate", "2024-05-13 06:00:12" },
                  { "sysServletCount", "5" }, { "sysTransFailed", "4" },
                  { "sysTransCount", "2699" }, { "sysTransCompleted", "2695" } }) },
            { req("Get Engine State"),
                ok({ { "sysEngineState", "Halt" }, { "sysStopDate", Now } }) },
            { engineState("Run"), ok({ { "sysStartDate", Now }, { "sysStopDate", Now } }) },
            { req("Get Engine State"), ok({ { "sysEngineState", "Run" } }) } } },
    { "RunWhileRunningKeepsTheStartDate",
        { { engineState("Run"),
            ok({ { "sysStartDate", "2024-05-13 06:00:12" },
                { "sysStopDate", "2024-05-13 05:58:40" } }) } } },
    { "EngineStateWordsAreExact",
        { { engineState("run"), refused("Unknown engine state 'run'"), { "sysStartDate" } },
            { req("Get Engine State"), ok({ { "sysEngineState", "Run" } }) } } },
    { "ConsoleFlagsRoundTripThroughEngineState",
        { { consoleParam("Encryption", "True"), ok() },
            { consoleParam("Transaction Mode", "False"), ok() },
            { consoleParam("Re-start Connectors", "True"), ok() },
            { consoleParam("Email On Failure", "False"), ok() },
            { consoleParam("EMail", "night@example.com"), ok() },
            { req("Get Engine State"),
                ok({ { "sysEncryption", "True" }, { "sysTransactionMode", "False" },
                    { "sysAudit", "True" }, { "sysRestartConnectors", "True" },
                    { "sysEmailOnFailure", "False" },
                    { "sysEmailAddress", "night@example.com" } }) } } },
    { "HaltOnFailureStoresItsCount",
        { { consoleParam("Halt On Failure", "True", { { "sysNumbOfFailures", "3" } }), ok() },
            { req("Get Engine State"),
                ok({ { "sysHaltOnFailure", "True" }, { "sysNumbOfFailures", "3" } }) },
            { consoleParam("Halt On Failure", "False", { { "sysNumbOfFailures", "x" } }), ok() },
            { req("Get Engine State"),
                ok({ { "sysHaltOnFailure", "False" }, { "sysNumbOfFailures", "3" } }) } } },
    { "ConsoleParamRefusalsChangeNothing",
        { { consoleParam("Halt On Failure", "True", { { "sysNumbOfFailures", "0" } }),
              refused("Invalid number of failures '0'") },
            { consoleParam("Halt On Failure", "True", { { "sysNumbOfFailures", " 5" } }),
                refused("Invalid number of failures ' 5'") },
            { consoleParam("Audit", "TRUE"), refused("Value 'TRUE' not allowed for Audit") },
            { consoleParam("EMail", "nobody"), refused("Invalid e-mail address 'nobody'") },
            { consoleParam("Email", "True"), refused("Unknown console parameter 'Email'") },
            { req("Get Engine State"),
                ok({ { "sysHaltOnFailure", "False" }, { "sysNumbOfFailures", "5" },
                    { "sysAudit", "True" }, { "sysEmailAddress", "ops@example.com" } }) } } },
    { "LockAndUnlock",
        { { req("Get Engine State"), ok({ { "sysConsoleLock", "False" } }),
              { "sysConsoleLockBy" } },
            { req("Lock"), ok() },
            { req("Get Engine State"),
                ok({ { "sysConsoleLock", "True" },
                    { "sysConsoleLockBy", "Kestrow at 127.0.0.1" } }) },
            { req("Lock"), refused("Console is already locked by Kestrow at 127.0.0.1") },
            { req("Un-Lock"), ok() },
            { req("Get Engine State"), ok({ { "sysConsoleLock", "False" } }),
                { "sysConsoleLockBy" } },
            { req("Un-Lock"), refused("Console is not locked") } } },
};

INSTANTIATE_TEST_SUITE_P(Engine, CatalogueTest, testing::ValuesIn(engineScenarios), rowName);

// Suspending an already suspended model succeeds again, and Delete is refused while a model is
// active. Deleting ShipmentNotify, row 2, moves CustomerCreate from row 3 to 2 and LedgerPost from
// 4 to 3. It also drops the model from process 0, whose model rows now end at 1. Actions on
// unknown names, the literal "Model Name" and the empty name alike, are refused with the name
// quoted.
const Scenario modelScenarios[] = {
    { "SuspendShowsInTheNextList",
        { { modelRequest("Suspend Model", "OrderEntry"), ok() },
            { req("List Models"), ok({ { "sysModelState0", "Suspended" } }) },
            { modelRequest("Suspend Model", "OrderEntry"), ok() } } },
    { "ActivateShowsInTheNextList",
        { { modelRequest("Activate Model", "ShipmentNotify"), ok() },
            { req("List Models"), ok({ { "sysModelState2", "Active" } }) } } },
    { "DeleteRefusedWhileActive",
        { { modelRequest("Delete Model", "OrderEntry"),
              refused("Model 'OrderEntry' is active; suspend it before deleting") },
            { req("List Models"), ok({ { "sysModelName0", "OrderEntry" } }) } } },
    { "DeleteRemovesTheModelFromItsProcesses",
        { { modelRequest("Delete Model", "ShipmentNotify"), ok() },
            { req("List Models"),
                ok({ { "sysModelName2", "CustomerCreate" }, { "sysModelName3", "LedgerPost" } }),
                { "sysModelName4" } },
            { req("List Biz Procs"), ok({ { "BizProcName0ModelName1", "CreditCheck" } }),
                { "BizProcName0ModelName2" } } } },
    { "ModelActionsOnAnUnknownName",
        { { modelRequest("Activate Model", "Model Name"), refused("No model named 'Model Name'") },
            { modelRequest("Delete Model", ""), refused("No model named ''") } } },
};

INSTANTIATE_TEST_SUITE_P(Models, CatalogueTest, testing::ValuesIn(modelScenarios), rowName);

SocketMsg setParam(const char *name, const char *host, const char *param, const char *value)
{
    // Set Param names the servlet by name and host, then one parameter and its new value.
    return req("Set Param",
        { { "sysServletName", name }, { "sysServletHostName", host }, { "sysParamName", param },
            { "sysParamValue", value } });
}

SocketMsg configValues(const char *name, const char *host)
{
    return req("Get Config Values", { { "sysServletName", name }, { "sysServletHostName", host } });
}

SocketMsg runState(const char *name, const char *host, const char *state)
{
    // Set Run State accepts only the exact words seen here, Run and Halt; Stop is refused.
    return req("Set Run State",
        { { "sysServletName", name }, { "sysServletHostName", host }, { "sysState", state } });
}

// Carries an extra sysServlet key beside host and type. The exact comparison in
// ConnectorDescriptionIsComplete shows such keys are not echoed.
SocketMsg sqlDescription()
{
    return req("Get Servlet Spec",
        { { "sysServletHostName", "dbhost01" }, { "sysServletTypeName", "SQL" },
            { "sysServlet", "dbhost01:SQL" } });
}

// Adds the SQL servlet on dbhost01 and the model keys around the caller's numbered
// sysParamName/sysParamValue pairs.
SocketMsg tmpConf(SocketMsg::Entries params)
{
    params.emplace("sysServletHostName", "dbhost01");
    params.emplace("sysServletTypeName", "SQL");
    params.emplace("sysModelName", "No Idead");
    return req("Tmp Servlet Conf", std::move(params));
}

// A stored value shows in both Get Config Values and the description, as Timeout at row 3. Refused
// values leave Timeout at its seed 30. DataSource picks the object set: "hr" gives Employee and
// Department fields and three methods, and "xyz" is refused. Tmp Servlet Conf replies as if its
// values were set, yet stored values stay orders and 30. A refused one still carries the installed
// description, while an unknown servlet gets none. Halting OrdersDB and starting PartnerDrop keep
// the servlet count at 5, and starting NC-edge01 leaves it there.
const Scenario servletScenarios[] = {
    { "SetParamStoresAValidValue",
        { { setParam("OrdersDB", "dbhost01", "Timeout", "60"), ok() },
            { configValues("OrdersDB", "dbhost01"), ok({ { "sysConfigParamValue3", "60" } }) },
            { sqlDescription(), ok({ { "sysParamValue3", "60" } }) } } },
    { "SetParamRefusesValuesOutsidePatternOrSize",
        { { setParam("OrdersDB", "dbhost01", "Timeout", "6a"),
              refused("Value '6a' not allowed for Timeout") },
            { setParam("OrdersDB", "dbhost01", "Timeout", "12345"),
                refused("Value '12345' not allowed for Timeout") },
            { setParam("OrdersDB", "dbhost01", "Timeout", ""),
                refused("Value '' not allowed for Timeout") },
            { setParam("XmlToOrder", "appsrv02", "Validate", "Truer"),
                refused("Value 'Truer' not allowed for Validate") },
            { configValues("OrdersDB", "dbhost01"), ok({ { "sysConfigParamValue3", "30" } }) } } },
    { "SetParamOnUnknownServletOrParameter",
        { { setParam("OrdersDB", "appsrv01", "Timeout", "60"),
              refused("No servlet 'OrdersDB' on host 'appsrv01'") },
            { setParam("OrdersDB", "dbhost01", "Timeut", "60"),
                refused("Unknown parameter 'Timeut' for servlet 'OrdersDB'") } } },
    { "SelectorValueChangesTheObjectSet",
        { { setParam("OrdersDB", "dbhost01", "DataSource", "xyz"),
              refused("Value 'xyz' not allowed for DataSource") },
            { setParam("OrdersDB", "dbhost01", "DataSource", "hr"), ok() },
            { sqlDescription(),
                ok({ { "sysFieldName0", "dbhost01:SQL.Employee.Id" },
                    { "sysFieldName3", "dbhost01:SQL.Department.Code" },
                    { "sysMethodName2", "dbhost01:SQL.Department.Get" },
                    { "sysParamValue0", "hr" } }),
                { "sysFieldName5", "sysMethodName3" } } } },
    { "RunStateShowsInRunStatusAndServletCount",
        { { runState("OrdersDB", "dbhost01", "Halt"), ok() },
            { runState("PartnerDrop", "appsrv02", "Run"), ok() },
            { runState("PartnerDrop", "appsrv02", "Run"), ok() },
            { req("Get Servlet Run Status",
                  { { "sysServletName", "OrdersDB" }, { "sysServletHostName", "dbhost01" } }),
                ok({ { "sysRunStatus", "Stopped" } }) },
            { req("Get Engine State"), ok({ { "sysServletCount", "5" } }) },
            { runState("NC-edge01", "edge01", "Run"), ok() },
            { req("Get Engine State"), ok({ { "sysServletCount", "5" } }) } } },
    { "RunStateRefusals",
        { { runState("OrdersDB", "dbhost01", "Stop"), refused("Unknown run state 'Stop'") },
            { runState("Nobody", "dbhost01", "Run"),
                refused("No servlet 'Nobody' on host 'dbhost01'") } } },
    { "TemporaryConfigurationIsAppliedButNotStored",
        { { tmpConf({ { "sysParamName0", "DataSource" }, { "sysParamValue0", "hr" },
                { "sysParamName1", "Timeout" }, { "sysParamValue1", "45" } }),
              ok({ { "sysResultString", "Temporary configuration applied to SQL@dbhost01" },
                  { "sysFieldName0", "dbhost01:SQL.Employee.Id" }, { "sysParamValue0", "hr" },
                  { "sysParamValue3", "45" }, { "sysConfigParamName2", "Password" },
                  { "sysParamDisplay2", "False" } }) },
            { configValues("OrdersDB", "dbhost01"),
                ok({ { "sysConfigParamValue0", "orders" },
                    { "sysConfigParamValue3", "30" } }) } } },
    { "RefusedTemporaryConfigurationCarriesTheInstalledDescription",
        { { tmpConf({ { "sysParamName0", "DataSource" }, { "sysParamValue0", "xyz" } }),
              SocketMsg { { "sysResultStatus", "-1" },
                  { "sysResultString", "Unknown data source 'xyz'" },
                  { "sysFieldName0", "dbhost01:SQL.Customer.Id" },
                  { "sysParamValue0", "orders" } } },
            { tmpConf({ { "sysParamName0", "DataSource" }, { "sysParamValue0", "orders" },
                  { "sysParamName1", "Timeout" }, { "sysParamValue1", "abc" } }),
                SocketMsg { { "sysResultStatus", "-1" },
                    { "sysResultString", "Value 'abc' not allowed for Timeout" },
                    { "sysParamValue3", "30" } } },
            { tmpConf({ { "sysParamName0", "Colour" }, { "sysParamValue0", "red" } }),
                SocketMsg { { "sysResultStatus", "-1" },
                    { "sysResultString", "Unknown parameter 'Colour' for SQL" },
                    { "sysMethodName0", "dbhost01:SQL.Customer.Get" } } } } },
    { "TemporaryConfigurationForAnUnknownServletHasNoDescription",
        { { req("Tmp Servlet Conf",
                { { "sysServletHostName", "dbhost09" }, { "sysServletTypeName", "SQL" } }),
            refused("No servlet of type 'SQL' on host 'dbhost09'"),
            { "sysFieldName0", "sysConfigParamName0" } } } },
};

INSTANTIATE_TEST_SUITE_P(Servlets, CatalogueTest, testing::ValuesIn(servletScenarios), rowName);

SocketMsg registration(const char *file, const char *script)
{
    // Built whole rather than through req, so the message carries exactly these five keys.
    return SocketMsg { { "sysRequest", "Register Transaction" }, { "sysClientId", "Lumivar" },
        { "sysFileName", file }, { "sysData", script }, { "sysInstall", "True" } };
}

SocketMsg transCode(const char *model)
{
    // The model is named in sysTransName, not sysModelName.
    return req("Get Trans Code", { { "sysTransName", model } });
}

// A new file installs an active model as row 5 with 0 runs, keeping its file name as sent, plus a
// new process 4. A known file replaces the code but keeps its model name, even against "Renamed:",
// and its 1342 runs. A known model name matches despite a blank before the colon and keeps its
// file. Lines split on CRLF or LF; a final break adds no row but a leading one does. Without a
// name line the file name is used. Re-registering a deleted model reuses its process. A script
// holding 0x04 as a line or name changes nothing.
const Scenario registrationScenarios[] = {
    { "NewScriptInstallsAnActiveModelAndItsProcess",
        { { registration("BusinessProcess1", "BusinessProcess1:\r\n{\r\n     create_bo\r\n}"),
              ok() },
            { req("List Models"),
                ok({ { "sysModelName5", "BusinessProcess1" },
                    { "sysModelFile5", "BusinessProcess1" }, { "sysModelState5", "Active" },
                    { "sysModelTimesRun5", "0" } }) },
            { req("List Biz Procs"),
                ok({ { "BizProcName4", "BusinessProcess1" },
                    { "BizProcName4ModelName0", "BusinessProcess1" } }) },
            { transCode("BusinessProcess1"),
                ok({ { "sysTextLine0", "BusinessProcess1:" }, { "sysTextLine2", "     create_bo" },
                    { "sysTextLine3", "}" }, { "sysFileName", "BusinessProcess1" } }),
                { "sysTextLine4" } } } },
    { "SameFileReplacesCodeAndKeepsNameStateAndRuns",
        { { registration("OrderEntry.bpm", "// edited\r\nRenamed:\r\n{\r\n}\r\n"), ok() },
            { transCode("OrderEntry"),
                ok({ { "sysTextLine0", "// edited" }, { "sysTextLine1", "Renamed:" },
                    { "sysTextLine3", "}" }, { "sysFileName", "OrderEntry.bpm" } }),
                { "sysTextLine4" } },
            { req("List Models"),
                ok({ { "sysModelName0", "OrderEntry" }, { "sysModelTimesRun0", "1342" } }),
                { "sysModelName5" } } } },
    { "SameModelNameReplacesCodeAndKeepsTheFile",
        { { registration("CreditCheck", "\n// note\nCreditCheck :\n{\n}"), ok() },
            { transCode("CreditCheck"),
                ok({ { "sysTextLine0", "" }, { "sysTextLine2", "CreditCheck :" },
                    { "sysFileName", "CreditCheck.bpm" } }),
                { "sysTextLine5" } },
            { req("List Models"), ok(), { "sysModelName5" } } } },
    { "ScriptWithoutANameLineUsesTheFileName",
        { { registration("Notes", "// only a comment\r\n\r\n"), ok() },
            { req("List Models"), ok({ { "sysModelName5", "Notes" } }) } } },
    { "RegisteringADeletedModelAgainReusesItsProcess",
        { { registration("BusinessProcess1", "BusinessProcess1:\r\n{\r\n}"), ok() },
            { modelRequest("Suspend Model", "BusinessProcess1"), ok() },
            { modelRequest("Delete Model", "BusinessProcess1"), ok() },
            { req("List Biz Procs"), ok({ { "BizProcName4", "BusinessProcess1" } }),
                { "BizProcName4ModelName0" } },
            { registration("BusinessProcess1", "BusinessProcess1:\r\n{\r\n}"), ok() },
            { req("List Biz Procs"),
                ok({ { "BizProcName4", "BusinessProcess1" },
                    { "BizProcName4ModelName0", "BusinessProcess1" } }),
                { "BizProcName4ModelName1", "BizProcName5" } } } },
    { "ScriptThatWouldSendTheEndMarkAsAValueIsRefused",
        { { registration("Odd.bpm", "Odd:\r\n\x04\r\n}"),
              refused("Transaction script holds the end mark as a line or model name") },
            { registration("Odd.bpm", " \x04 :\r\n{\r\n}"),
                refused("Transaction script holds the end mark as a line or model name") },
            { registration("OrderEntry.bpm", "OrderEntry:\r\n\x04"),
                refused("Transaction script holds the end mark as a line or model name") },
            { req("List Models"), ok(), { "sysModelName5" } },
            { transCode("OrderEntry"),
                ok({ { "sysTextLine0", "// Web order intake: convert, price and store" } }) } } },
    { "EmptyFileNameOrScriptIsRefused",
        { { registration("", "X:\r\n{\r\n}"), refused("Empty file name") },
            { registration("X", ""), refused("Empty transaction script") },
            { req("List Models"), ok(), { "sysModelName5" } } } },
};

INSTANTIATE_TEST_SUITE_P(
    Registration, CatalogueTest, testing::ValuesIn(registrationScenarios), rowName);

SocketMsg recovery(const char *id, const char *phase)
{
    // Recovery restarts the failed transaction from the given recovery point.
    return req("Run Recovery", { { "sysTransId", id }, { "sysPhaseNumber", phase } });
}

// Set Phase Data replaces the point's list and stops at the first missing name index. Names 0–2
// are kept, including an empty name, and a name without a value gets "". Gap at index 4 is lost
// behind the hole at 3. Recovering TX-000412 from phase 0 returns its data plus Outcome,
// RecoveredFromPhase and CompletedAt = Now. It removes TX-000412 from the failed list, moves the
// counts from 2699/2695 to 2700/2696 with failed still 4, and raises OrderEntry's runs from 1342
// to 1343. Refusals come in turn: suspended model, stopped servlet, halted engine, then missing
// point.
const Scenario recoveryScenarios[] = {
    { "PhaseDataIsReplacedInSentOrder",
        { { req("Set Phase Data",
                { { "sysTransId", "TX-000412" }, { "sysPhaseNumber", "3" },
                    { "ParamName0", "Currency" }, { "ParamValue0", "GBP" }, { "ParamName1", "" },
                    { "ParamValue1", "x" }, { "ParamName2", "Total" }, { "ParamName4", "Gap" } }),
              ok() },
            { req("Get Phase Data", { { "sysTransId", "TX-000412" }, { "sysPhaseNumber", "3" } }),
                ok({ { "sysParameter0", "Currency" }, { "sysValue0", "GBP" },
                    { "sysParameter1", "" }, { "sysValue1", "x" }, { "sysParameter2", "Total" },
                    { "sysValue2", "" } }),
                { "sysParameter3" } } } },
    { "PhaseDataMayBeEmptied",
        { { req("Set Phase Data", { { "sysTransId", "TX-000419" }, { "sysPhaseNumber", "1" } }),
              ok() },
            { req("Get Phase Data", { { "sysTransId", "TX-000419" }, { "sysPhaseNumber", "1" } }),
                ok(), { "sysParameter0" } },
            { req("Set Phase Data", { { "sysTransId", "TX-000419" }, { "sysPhaseNumber", "7" } }),
                refused("No recovery point 7 for 'TX-000419'") } } },
    { "SuccessfulRecoveryReturnsDataAndUpdatesCounters",
        { { recovery("TX-000412", "0"),
              ok({ { "sysParameter0", "OrderRef" }, { "sysValue0", "SO-88121" },
                  { "sysParameter2", "Outcome" }, { "sysValue2", "Completed" },
                  { "sysParameter3", "RecoveredFromPhase" }, { "sysValue3", "0" },
                  { "sysParameter4", "CompletedAt" }, { "sysValue4", Now } }),
              { "sysParameter5", "sysResultString" } },
            { req("List Failed Trans"), ok({ { "FailedTrans0", "TX-000415" } }),
                { "FailedTrans3" } },
            { req("Get Engine State"),
                ok({ { "sysTransCount", "2700" }, { "sysTransCompleted", "2696" },
                    { "sysTransFailed", "4" } }) },
            { req("List Models"), ok({ { "sysModelTimesRun0", "1343" } }) },
            { configValues("XmlToOrder", "appsrv02"), ok({ { "Requests Received", "13378" } }) },
            { configValues("MailOut", "appsrv01"), ok({ { "Requests Received", "4410" } }) } } },
    { "RecoveryRefusedForEachReasonInTurn",
        { { recovery("TX-000415", "0"), refused("Model 'ShipmentNotify' is suspended") },
            { modelRequest("Activate Model", "ShipmentNotify"), ok() },
            { recovery("TX-000415", "0"),
                refused("Servlet 'PartnerDrop' on host 'appsrv02' is not running") },
            { runState("PartnerDrop", "appsrv02", "Run"), ok() }, { engineState("Halt"), ok() },
            { recovery("TX-000415", "0"), refused("Engine is halted") },
            { engineState("Run"), ok() },
            { recovery("TX-000415", "5"), refused("No recovery point 5 for 'TX-000415'") },
            { recovery("TX-000415", "0"), ok({ { "sysParameter0", "ShipmentId" } }) },
            { recovery("TX-000415", "0"), refused("No recovery point 0 for 'TX-000415'") } } },
    { "RecoveryOfAMissingModelIsRefused",
        { { recovery("TX-000420", "1"), refused("Model 'LegacyBilling' is not installed") },
            { req("List Failed Trans"), ok({ { "FailedTrans3", "TX-000420" } }) } } },
    { "OnlyServletsFromTheChosenPhaseOnMustRun",
        { { runState("OrdersDB", "dbhost01", "Halt"), ok() },
            { recovery("TX-000419", "1"),
                refused("Servlet 'OrdersDB' on host 'dbhost01' is not running") },
            { recovery("TX-000419", "2"),
                ok({ { "sysParameter1", "Decision" }, { "sysValue1", "REFER" } }) } } },
    { "DeleteFailedTransKeepsTheCounters",
        { { req("Delete Failed Trans", { { "sysTransId", "TX-000415" } }), ok() },
            { req("List Failed Trans"),
                ok({ { "FailedTrans1", "TX-000419" }, { "FailedTrans2", "TX-000420" } }),
                { "FailedTrans3" } },
            { req("Get Engine State"),
                ok({ { "sysTransFailed", "4" }, { "sysTransCount", "2699" } }) },
            { req("List Recovery Points",
                  { { "sysTransId", "TX-000415" }, { "sysLastPhase", "2" } }),
                refused("No failed transaction 'TX-000415'") },
            { req("Delete Failed Trans", { { "sysTransId", "TX-000415" } }),
                refused("No failed transaction 'TX-000415'") },
            { req("Delete Failed Trans", { { "sysTransId", "" } }),
                refused("No failed transaction ''") } } },
};

// Here deleting a failed transaction removes it and its points but leaves sysTransFailed at 4 and
// sysTransCount at 2699. Halting OrdersDB blocks recovering TX-000419 from phase 1 but not from
// phase 2. A failed transaction whose model is not installed is refused and stays listed.
INSTANTIATE_TEST_SUITE_P(Recovery, CatalogueTest, testing::ValuesIn(recoveryScenarios), rowName);

// Read-only requests are served side by side under a shared lock, so a request that
// changes the state must never be classed as read-only.
struct Classification {
    const char *name;
    SocketMsg request;
    // Expected both from isReadOnlyRequest and from whether the snapshot stays equal.
    bool readOnly;
};

void PrintTo(const Classification &row, std::ostream *out)
{
    *out << row.name;
}

class ClassificationTest : public EngineHandlerTest,
                           public testing::WithParamInterface<Classification>
{
protected:
    // Every list and query of the catalogue, as one value to compare before and after.
    SocketMsg snapshot()
    {
        // Each key gets the request or servlet it came from as a prefix, since different lists
        // reuse names such as HostName0.
        SocketMsg all;
        for (const char *name :
            { "Get Engine State", "List Models", "List Biz Procs", "List Failed Trans",
                "List Connectors", "List Node Controllers", "List Transformers" }) {
            for (const auto &[key, value] : handle(req(name)).message)
                all.set(std::string(name) + "/" + key, value);
        }
        // Looks up host and type by name in the current state, so each of these four names must be
        // a servlet there.
        for (const char *servlet : { "OrdersDB", "MailOut", "PartnerDrop", "XmlToOrder" })
            for (const auto &[key, value] : handle(
                     req("Get Servlet Spec",
                         { { "sysServletHostName", m_state.findServletByName(servlet)->host },
                             { "sysServletTypeName", m_state.findServletByName(servlet)->type } }))
                                                .message)
                all.set(std::string(servlet) + "/" + key, value);
        // Whole replies stored as one encoded value each: the OrderEntry code, and point 3 of
        // TX-000412.
        all.set("code", encodeMessage(handle(transCode("OrderEntry")).message));
        all.set("phase",
            encodeMessage(handle(
                req("Get Phase Data", { { "sysTransId", "TX-000412" }, { "sysPhaseNumber", "3" } }))
                              .message));
        return all;
    }
};

TEST_P(ClassificationTest, ReadOnlyExactlyWhenTheStateStaysTheSame)
{
    SocketMsg before = snapshot();
    // Checks the classification before the request runs, so the answer depends on the message
    // alone.
    EXPECT_EQ(isReadOnlyRequest(GetParam().request), GetParam().readOnly);
    handle(GetParam().request);
    // A row marked false must change the snapshot, so each such row sends a request that really
    // changes the seed. Examples: Halt while running, Audit False over True, Timeout 60 over 30,
    // and an empty phase list over five entries.
    EXPECT_EQ(snapshot() == before, GetParam().readOnly);
}

// Tmp Servlet Conf and an unknown request count as read-only. Each mutating row aims at something
// the seed holds, such as the suspended ShipmentNotify for Delete Model and TX-000412 for
// recovery.
const Classification classifications[] = {
    { "ListServletTypes", req("List Servlet Types"), true },
    { "TmpServletConf", tmpConf({ { "sysParamName0", "DataSource" }, { "sysParamValue0", "hr" } }),
        true },
    { "GetConfigValues", configValues("OrdersDB", "dbhost01"), true },
    { "GetServletInfo",
        req("Get Servlet Info",
            { { "sysQueryServletName", "OrdersDB" }, { "sysQueryServletHostName", "dbhost01" } }),
        true },
    { "ListRecoveryPoints",
        req("List Recovery Points", { { "sysTransId", "TX-000412" }, { "sysLastPhase", "3" } }),
        true },
    { "GetTransSchema", req("Get Trans Schema", { { "sysTransName", "OrderEntry" } }), true },
    { "UnknownRequest", req("Drop Everything"), true },
    { "RegisterTransaction", registration("OrderEntry.bpm", "OrderEntry:\r\n{\r\n}"), false },
    { "SetEngineState", engineState("Halt"), false },
    { "SetConsoleParam", consoleParam("Audit", "False"), false },
    { "SuspendModel", modelRequest("Suspend Model", "OrderEntry"), false },
    { "DeleteModel", modelRequest("Delete Model", "ShipmentNotify"), false },
    { "SetParam", setParam("OrdersDB", "dbhost01", "Timeout", "60"), false },
    { "SetRunState", runState("OrdersDB", "dbhost01", "Halt"), false },
    { "SetPhaseData",
        req("Set Phase Data", { { "sysTransId", "TX-000412" }, { "sysPhaseNumber", "3" } }),
        false },
    { "RunRecovery", recovery("TX-000412", "0"), false },
    { "DeleteFailedTrans", req("Delete Failed Trans", { { "sysTransId", "TX-000412" } }), false },
};

INSTANTIATE_TEST_SUITE_P(Requests, ClassificationTest, testing::ValuesIn(classifications), rowName);

// Checked by classification only, without the snapshot comparison.
TEST_F(EngineHandlerTest, LockAndUnlockAreNotReadOnly)
{
    EXPECT_FALSE(isReadOnlyRequest(req("Lock")));
    EXPECT_FALSE(isReadOnlyRequest(req("Un-Lock")));
    EXPECT_FALSE(isReadOnlyRequest(req("Activate Model")));
}

// The comparison is exact. The seed's engine state holds these 17 keys and nothing else, with no
// sysConsoleLockBy while unlocked, and its stop date lies before its start date.
TEST_F(EngineHandlerTest, EngineStateOfTheSeedIsComplete)
{
    SocketMsg expected { { "sysResultStatus", "0" }, { "sysConsoleLock", "False" },
        { "sysEngineState", "Run" }, { "sysStartDate", "2024-05-13 06:00:12" },
        { "sysStopDate", "2024-05-13 05:58:40" }, { "sysServletCount", "5" },
        { "sysTransFailed", "4" }, { "sysTransCount", "2699" }, { "sysTransCompleted", "2695" },
        { "sysEncryption", "False" }, { "sysTransactionMode", "True" }, { "sysAudit", "True" },
        { "sysRestartConnectors", "False" }, { "sysEmailOnFailure", "True" },
        { "sysHaltOnFailure", "False" }, { "sysEmailAddress", "ops@example.com" },
        { "sysNumbOfFailures", "5" } };
    EXPECT_EQ(handle(req("Get Engine State")).message, expected);
}

// Full reply for the SMTP connector on appsrv01: four fields, one method, and four configuration
// rows of five keys each.
TEST_F(EngineHandlerTest, ConnectorDescriptionIsComplete)
{
    SocketMsg expected { { "sysResultStatus", "0" },
        { "sysFieldName0", "appsrv01:SMTP.Message.To" },
        { "sysFieldName1", "appsrv01:SMTP.Message.Cc" },
        { "sysFieldName2", "appsrv01:SMTP.Message.Subject" },
        { "sysFieldName3", "appsrv01:SMTP.Message.Body" },
        { "sysMethodName0", "appsrv01:SMTP.Message.Send" } };
    const char *params[][4] = { { "Server", "mail.example.com", "True", "255" },
        { "Port", "25", "True", "5" }, { "From", "engine@example.com", "True", "255" },
        { "Password", "mailpw", "False", "255" } };
    // Each param entry becomes one numbered row of the five keys set below.
    writeNumberedRows(expected, params, [](NumberedRowWriter &row, const auto &param) {
        // Only Port carries a pattern, [0-9]+; the others send an empty sysParamAllow.
        row.set("sysConfigParamName", param[0])
            .set("sysParamValue", param[1])
            .set("sysParamDisplay", param[2])
            .set("sysParamSize", param[3])
            .set("sysParamAllow", std::string(param[0]) == "Port" ? "[0-9]+" : "");
    });
    // sysServlet, sysReply, sysDebug and sysClientId do not come back; the exact comparison would
    // catch any of them.
    SocketMsg request { { "sysRequest", "Get Servlet Spec" }, { "sysClientId", "Brisquel" },
        { "sysServletHostName", "appsrv01" }, { "sysServletTypeName", "SMTP" },
        { "sysServlet", "appsrv01:SMTP" }, { "sysReply", "True" }, { "sysDebug", "True" } };
    EXPECT_EQ(handle(request).message, expected);
}

TEST_F(EngineHandlerTest, RegistrationNotesAnInstallFlagOtherThanTrue)
{
    SocketMsg request = registration("Y", "Y:\r\n{\r\n}");
    // The note stays empty when sysInstall is exactly "True".
    EXPECT_EQ(handle(request).note, "");
    request.set("sysInstall", "Yes");
    Reply reply = handle(request);
    // "Yes" is still accepted. The reply is a plain success, and only the note records how the
    // flag was read.
    EXPECT_EQ(reply.message, ok());
    EXPECT_EQ(reply.note, "sysInstall 'Yes' taken as True");
}

TEST_F(EngineHandlerTest, StrictModeWithholdsTheReplyOnlyWithoutSysReply)
{
    SocketMsg request = registration("Y", "Y:\r\n{\r\n}");
    // Without strictReply the reply is sent even when sysReply is missing.
    EXPECT_FALSE(handle(request).withheld);
    m_state.settings.strictReply = true;
    // With strictReply the reply is withheld until the request carries sysReply "True".
    EXPECT_TRUE(handle(request).withheld);
    request.set("sysReply", "True");
    EXPECT_FALSE(handle(request).withheld);
}

TEST_F(EngineHandlerTest, NodeControllersCanBeLeftOutOfServletTypes)
{
    // Node controllers are the last rows, so dropping them ends the list after CSVParse at row 6.
    m_state.settings.listNodeControllersInTypes = false;
    SocketMsg reply = handle(req("List Servlet Types")).message;
    EXPECT_EQ(reply.value("sysServletTypeName6"), "CSVParse");
    EXPECT_FALSE(reply.contains("sysServletTypeName7"));
}

TEST_F(EngineHandlerTest, HugeValueForAPatternIsRefusedWithoutMatching)
{
    // 1 << 20 = 1048576 digits. The value is refused, and the stored CacheMinutes stays 60.
    std::string huge(1 << 20, '7');
    SocketMsg reply = handle(setParam("FxRates", "appsrv01", "CacheMinutes", huge.c_str())).message;
    EXPECT_EQ(reply.value("sysResultStatus"), "-1");
    EXPECT_EQ(
        handle(configValues("FxRates", "appsrv01")).message.value("sysConfigParamValue2"), "60");
}

TEST_F(EngineHandlerTest, AddedFailedTransactionIsListedInIdOrderAndCounted)
{
    // Control message naming the transaction, its model, the failing phase and two recovery
    // points.
    SocketMsg control { { "FailedTrans", "TX-000413" }, { "TransModel", "OrderEntry" },
        { "TransPhase", "1" }, { "PhaseNumber0", "0" }, { "FailedServlet0", "No Name" },
        { "PhaseNumber1", "1" }, { "FailedServlet1", "XmlToOrder" } };
    // An empty result means added; otherwise the text is the reason, as for the message with no
    // FailedTrans.
    EXPECT_EQ(addFailedTransaction(m_state, control), "");
    EXPECT_EQ(addFailedTransaction(m_state, SocketMsg {}), "Missing FailedTrans");
    // TX-000413 sorts between TX-000412 and TX-000415, so it lists as row 1, and sysTransFailed
    // rises from 4 to 5. With no phase data given, recovery from phase 1 returns Outcome as its
    // first parameter.
    runSteps({ { req("List Failed Trans"),
                   ok({ { "FailedTrans1", "TX-000413" }, { "TransModel1", "OrderEntry" },
                       { "FailedTrans2", "TX-000415" } }) },
        { req("Get Engine State"), ok({ { "sysTransFailed", "5" } }) },
        { req("List Recovery Points", { { "sysTransId", "TX-000413" }, { "sysLastPhase", "1" } }),
            ok({ { "PhaseNumber1", "1" }, { "FailedServlet1", "XmlToOrder" } }),
            { "PhaseNumber2" } },
        { recovery("TX-000413", "1"), ok({ { "sysParameter0", "Outcome" } }) } });
}

} // namespace
