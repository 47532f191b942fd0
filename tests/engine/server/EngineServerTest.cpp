/*
 * Runs an InProcessEngine whose designer, monitor and control ports share one engine state, and
 * talks to it over real sockets through exchange and probe. The tests replay client start-up
 * sequences and check the replies and the journal counts that follow. They also drive the control
 * port's "StandIn" requests, which cover the journal, reset and reseeding, clock, lock, added
 * failed transactions and switching the public ports. Control requests never appear in the
 * journal, so a journal count equals the exchanges and probes made on the public ports. A last
 * test shows that a second server cannot bind a port already in use.
 */
#include "engine/server/EngineServer.h"

#include "model/NumberedKeys.h"
#include "tests/engine/server/InProcessEngine.h"
#include "tests/support/EngineTestMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

namespace
{

// A monitor request with sysClientId set to "Brisquel", the only key that sets it apart here.
SocketMsg designerRequest(const std::string &name, SocketMsg::Entries keys = {})
{
    SocketMsg request = monitorRequest(name, std::move(keys));
    request.set("sysClientId", "Brisquel");
    return request;
}

// Walks Entry0Kind, Entry1Kind and onward until the first index with no Kind key, and gives
// "kind:request" for each entry; a probe has no request, so it reads as "probe:".
std::vector<std::string> journalKinds(const SocketMsg &journal)
{
    std::vector<std::string> kinds;
    for (std::size_t i = 0; journal.contains(numberedKey("Entry", i) + "Kind"); ++i) {
        std::string stem = numberedKey("Entry", i);
        kinds.push_back(journal.value(stem + "Kind") + ":" + journal.value(stem + "Request"));
    }
    return kinds;
}

// Each test gets a fresh engine, so journal counts start at zero and no state change carries over
// between tests.
class EngineServerTest : public testing::Test
{
protected:
    InProcessEngine m_engine;
};

// The designer opens its first connection as a reachability test and sends "List Servlet
// Types" on it after a pause, then asks for each connector's and transformer's description.
TEST_F(EngineServerTest, DesignerStartUpGetsTheCatalogue)
{
    ClientSocket socket(ShortWaits);
    socket.setAddress("127.0.0.1");
    socket.setPort(m_engine.designerPort);
    SocketObj client(&socket);
    client.open();
    // The connection stays silent for a moment before its first request. Entry0Request below shows
    // the request is still journaled as an ordinary message.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.send(designerRequest("List Servlet Types"));
    SocketMsg types;
    client.receive(types);
    client.close();

    std::vector<std::string> descriptions;
    // Looping over the kinds on the outside lists every connector before any transformer, whatever
    // order the catalogue uses.
    for (const char *kind : { "Connector", "Transformer" }) {
        for (std::size_t i = 0, n = numberedCount(types, "sysServletTypeName"); i < n; ++i) {
            NumberedRow row(types, i);
            if (row.value("sysServletType") != kind)
                continue;
            // Each description is fetched over its own new connection.
            SocketMsg description = exchange(m_engine.designerPort,
                designerRequest("Get Servlet Spec",
                    { { "sysServletHostName", row.value("sysServletHostName") },
                        { "sysServletTypeName", row.value("sysServletTypeName") } }));
            descriptions.push_back(
                description.value("sysResultStatus") + " " + description.value("sysMethodName0"));
        }
    }
    std::vector<std::string> expected
        = { "0 dbhost01:SQL.Customer.Get", "0 appsrv01:SMTP.Message.Send",
              "0 appsrv02:FTP.File.Put", "0 appsrv01:MQ.Entry.Post", "0 appsrv02:XSLT.Transform",
              "0 appsrv01:CurrencyConvert.Convert", "0 appsrv02:CSVParse.Parse" };
    EXPECT_EQ(descriptions, expected);
    SocketMsg journal = m_engine.control("StandIn Journal");
    // 8 is the one "List Servlet Types" plus the seven "Get Servlet Spec" requests.
    EXPECT_EQ(journal.value("sysEntryCount"), "8");
    EXPECT_EQ(journal.value("Entry0Request"), "List Servlet Types");
}

// A monitor connect: probe, engine state, lock, the six lists with a run status per servlet.
TEST_F(EngineServerTest, MonitorConnectCostsOneProbeAndTwentyExchanges)
{
    int port = m_engine.monitorPort;
    probe(port);
    SocketMsg state = exchange(port, monitorRequest("Get Engine State"));
    EXPECT_EQ(state.value("sysConsoleLock"), "False");
    EXPECT_EQ(state.value("sysEngineState"), "Run");
    EXPECT_EQ(exchange(port, monitorRequest("Lock")).value("sysResultStatus"), "0");
    // sysModelName4 shows the default seed holds at least five models.
    EXPECT_EQ(exchange(port, monitorRequest("List Models")).value("sysModelName4"), "LedgerPost");
    const std::pair<std::string, std::string> servletLists[] = { { "List Connectors", "Connector" },
        { "List Node Controllers", "NodeController" }, { "List Transformers", "Transformer" } };
    std::vector<std::string> statuses;
    // Each list names its rows by stem and index (Connector0 and so on), with each row's host in
    // HostName plus the same index.
    for (const auto &[list, stem] : servletLists) {
        SocketMsg servlets = exchange(port, monitorRequest(list));
        for (std::size_t i = 0, n = numberedCount(servlets, stem); i < n; ++i) {
            NumberedRow row(servlets, i);
            SocketMsg status = exchange(port,
                monitorRequest("Get Servlet Run Status",
                    { { "sysServletName", row.value(stem) },
                        { "sysServletHostName", row.value("HostName") } }));
            statuses.push_back(status.value("sysRunStatus"));
        }
    }
    EXPECT_EQ(
        exchange(port, monitorRequest("List Failed Trans")).value("FailedTrans0"), "TX-000412");
    EXPECT_EQ(
        exchange(port, monitorRequest("List Biz Procs")).value("BizProcName3"), "Returns Handling");
    // The twelve statuses come in list order: connectors, then node controllers, then
    // transformers.
    std::vector<std::string> expectedStatuses = { "Running", "Running", "Stopped", "Running",
        "Running", "Running", "Running", "Running", "Stopped", "Running", "Running", "Stopped" };
    EXPECT_EQ(statuses, expectedStatuses);

    SocketMsg journal = m_engine.control("StandIn Journal");
    // 21 = 1 probe + Get Engine State + Lock + List Models + 3 servlet lists + 12 run statuses +
    // List Failed Trans + List Biz Procs, which is the title's one probe and twenty exchanges.
    EXPECT_EQ(journal.value("sysEntryCount"), "21");
    std::vector<std::string> kinds = journalKinds(journal);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "probe:"), 1);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "message:Get Servlet Run Status"), 12);
    // This exchange comes after the journal is read, so it is not in the 21. The holder the Lock
    // above set is reported as "Kestrow at " followed by the peer's address.
    EXPECT_EQ(exchange(port, monitorRequest("Get Engine State")).value("sysConsoleLockBy"),
        "Kestrow at 127.0.0.1");
}

TEST_F(EngineServerTest, BothPortsShareOneState)
{
    SocketMsg registration { { "sysRequest", "Register Transaction" }, { "sysClientId", "Lumivar" },
        { "sysFileName", "BusinessProcess1" }, { "sysData", "BusinessProcess1:\r\n{\r\n}" },
        { "sysInstall", "True" } };
    // The model registered on the designer port shows up at index 5 of the monitor port's list,
    // after the seed's five models.
    EXPECT_EQ(
        exchange(m_engine.designerPort, registration), (SocketMsg { { "sysResultStatus", "0" } }));
    EXPECT_EQ(exchange(m_engine.monitorPort, monitorRequest("List Models")).value("sysModelName5"),
        "BusinessProcess1");
}

TEST_F(EngineServerTest, JournalHoldsTheExactRequestAndResetForgetsEverything)
{
    // sysInstall "Yes" is accepted, and the journal notes that it was taken as True.
    exchange(m_engine.designerPort,
        SocketMsg { { "sysRequest", "Register Transaction" }, { "sysClientId", "Lumivar" },
            { "sysFileName", "X" }, { "sysData", "X:" }, { "sysInstall", "Yes" } });
    SocketMsg journal = m_engine.control("StandIn Journal");
    // The journal lays the request's keys out in sorted order as Entry0Key/Entry0Value pairs.
    // pickKeys compares only the keys listed here, so the values of Key2 to Key4 go unchecked.
    SocketMsg expected { { "sysEntryCount", "1" }, { "Entry0Kind", "message" },
        { "Entry0Request", "Register Transaction" },
        { "Entry0Note", "sysInstall 'Yes' taken as True" }, { "Entry0Fault", "" },
        { "Entry0Key0", "sysClientId" }, { "Entry0Value0", "Lumivar" }, { "Entry0Key1", "sysData" },
        { "Entry0Value1", "X:" }, { "Entry0Key2", "sysFileName" }, { "Entry0Key3", "sysInstall" },
        { "Entry0Key4", "sysRequest" } };
    EXPECT_EQ(pickKeys(journal, expected), expected);
    // With no Entry0Key5 there were exactly five keys, so the engine added nothing to the stored
    // request.
    EXPECT_FALSE(journal.contains("Entry0Key5"));

    // A reset with no seed named drops both the registered model and the journal.
    EXPECT_EQ(m_engine.control("StandIn Reset").value("sysResultStatus"), "0");
    EXPECT_EQ(m_engine.control("StandIn Journal").value("sysEntryCount"), "0");
    EXPECT_FALSE(
        exchange(m_engine.monitorPort, monitorRequest("List Models")).contains("sysModelName5"));
    // Reseeding with "empty" leaves no models at all.
    EXPECT_EQ(
        m_engine.control("StandIn Reset", { { "sysSeed", "empty" } }).value("sysResultStatus"),
        "0");
    EXPECT_FALSE(
        exchange(m_engine.monitorPort, monitorRequest("List Models")).contains("sysModelName0"));
    // A seed that cannot be loaded is refused, and the engine stays on the empty seed, whose
    // engine state is "Halt".
    SocketMsg badSeed = m_engine.control("StandIn Reset", { { "sysSeed", "no-such-seed" } });
    EXPECT_EQ(badSeed.value("sysResultStatus"), "-1");
    EXPECT_EQ(
        exchange(m_engine.monitorPort, monitorRequest("Get Engine State")).value("sysEngineState"),
        "Halt");
}

TEST_F(EngineServerTest, ControlRequestsSteerClockLockAndFailures)
{
    EXPECT_EQ(m_engine.control("StandIn Set Clock", { { "sysNow", "2026-01-02 03:04:05" } })
                  .value("sysResultStatus"),
        "0");
    EXPECT_EQ(m_engine.control("StandIn Set Clock", { { "sysNow", "tomorrow" } })
                  .value("sysResultString"),
        "Invalid time 'tomorrow'");
    SocketMsg halted = exchange(
        m_engine.monitorPort, monitorRequest("Set Engine State", { { "sysEngineState", "Halt" } }));
    // The halt is stamped with the clock set above, not with real time.
    EXPECT_EQ(halted.value("sysStopDate"), "2026-01-02 03:04:05");

    // Setting a holder locks the console directly, and an empty holder clears the lock.
    m_engine.control("StandIn Set Lock", { { "sysConsoleLockBy", "Kestrow at 10.1.4.22" } });
    SocketMsg locked = exchange(m_engine.monitorPort, monitorRequest("Get Engine State"));
    EXPECT_EQ(locked.value("sysResultStatus"), "0");
    EXPECT_EQ(locked.value("sysConsoleLock"), "True");
    EXPECT_EQ(locked.value("sysConsoleLockBy"), "Kestrow at 10.1.4.22");
    m_engine.control("StandIn Set Lock", { { "sysConsoleLockBy", "" } });
    EXPECT_EQ(
        exchange(m_engine.monitorPort, monitorRequest("Get Engine State")).value("sysConsoleLock"),
        "False");

    SocketMsg added = m_engine.control("StandIn Add Failed Trans",
        { { "FailedTrans", "TX-000500" }, { "TransModel", "OrderEntry" } });
    EXPECT_EQ(added.value("sysResultStatus"), "0");
    // The added transaction lands at index 4, after the seed's four failed transactions.
    EXPECT_EQ(
        exchange(m_engine.monitorPort, monitorRequest("List Failed Trans")).value("FailedTrans4"),
        "TX-000500");
    EXPECT_EQ(m_engine.control("StandIn Restart").value("sysResultString"),
        "Unknown control request 'StandIn Restart'");
    // The first journal entry is the halt request, because the control requests made before it are
    // not journaled.
    EXPECT_EQ(m_engine.control("StandIn Journal").value("Entry0Request"), "Set Engine State");
}

TEST_F(EngineServerTest, ListenSwitchRefusesAndReopensThePublicPorts)
{
    // Switching listening off closes both public ports, so both a probe and an exchange throw.
    EXPECT_EQ(
        m_engine.control("StandIn Listen", { { "sysEnabled", "False" } }).value("sysResultStatus"),
        "0");
    EXPECT_THROW(probe(m_engine.monitorPort), std::exception);
    EXPECT_THROW(exchange(m_engine.designerPort, monitorRequest("List Models")), std::exception);
    // Only "True" and "False" are accepted, and "maybe" gets status "-1".
    EXPECT_EQ(
        m_engine.control("StandIn Listen", { { "sysEnabled", "maybe" } }).value("sysResultStatus"),
        "-1");
    EXPECT_EQ(
        m_engine.control("StandIn Listen", { { "sysEnabled", "True" } }).value("sysResultStatus"),
        "0");
    EXPECT_EQ(exchange(m_engine.monitorPort, monitorRequest("List Models")).value("sysModelName0"),
        "OrderEntry");
    // Turning listening on while the ports are already open still succeeds, and they go on
    // serving.
    EXPECT_EQ(
        m_engine.control("StandIn Listen", { { "sysEnabled", "True" } }).value("sysResultStatus"),
        "0");
    EXPECT_EQ(exchange(m_engine.designerPort, monitorRequest("List Models")).value("sysModelName0"),
        "OrderEntry");
}

// A second engine started by mistake on a port in use must fail to bind, not quietly share
// the port's newcomers with the first.
TEST_F(EngineServerTest, APortInUseCannotBeBoundAgain)
{
    EngineHost otherHost(loadSeed("empty", defaultSeedDirectory()), "empty", defaultSeedDirectory());
    EngineServer other(otherHost);
    // The second server's listen must throw. The twenty rounds that follow check that the first
    // engine still answers every connection on its port.
    EXPECT_THROW(other.listen("127.0.0.1", m_engine.monitorPort), std::system_error);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(exchange(m_engine.monitorPort, monitorRequest("List Models"))
                      .value("sysModelName0"),
            "OrderEntry");
}

} // namespace
