/*
 * Start-up runs against a ScriptedServer that replays its scripted replies in order and records
 * every request. FormCreate connects with the host or address and the port taken from the settings
 * file and sends "List Servlet Types". It then sends one "Get Servlet Spec" per listed connector
 * or transformer and fills the global ConnectorCollection and TransformerCollection.
 * connectorCatalogue and transformerCatalogue turn those collections into comparable EntryContent
 * maps, and the request and reply builders below give the expected messages. Later suites cover
 * how a stored port is checked and how Setup Comms changes the settings and rebuilds the
 * catalogue.
 */
#include "designer/shell/UIMain.h"

#include "designer/shell/TfrmAbout.h"
#include "designer/shell/TfrmSetupComms.h"
#include "model/OBJConnectorObject.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "platform/qt/FormStorage.h"
#include "platform/qt/SlotGuard.h"
#include "tests/designer/CollectionContent.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/support/ScriptedServer.h"
#include "widgets/IpEdit.h"
#include "tests/support/RowName.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cerrno>
#include <map>

namespace
{

// A catalogue entry as one comparable value.
struct EntryContent {
    std::string name;
    std::string display;
    std::string host;
    std::string type;
    // Keyed by object name; each holds the object's field names and method names. Only connectors
    // fill objects, and only transformers fill methods.
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> objects;
    std::vector<std::string> methods;
    std::map<std::string, std::string> params;

    bool operator==(const EntryContent &) const = default;
};

std::map<std::string, EntryContent> connectorCatalogue()
{
    std::map<std::string, EntryContent> entries;
    for (const auto &[code, connector] : *ConnectorCollection()) {
        // Entries are keyed by the collection's code; each connector's objects are added after its
        // entry is set.
        EntryContent &entry = entries[code];
        entry = { connector->getName(), connector->getServletDisplayName(),
            connector->getServletHostName(), connector->getServletTypeName(), {}, {},
            paramsOf(connector->getParams()) };
        for (const auto &[objectCode, object] : connector->getConnectorObjects())
            entry.objects[object->getName()]
                = { namesOf(object->getFields()), namesOf(object->getMethods()) };
    }
    return entries;
}

std::map<std::string, EntryContent> transformerCatalogue()
{
    std::map<std::string, EntryContent> entries;
    for (const auto &[code, transformer] : *TransformerCollection())
        entries[code] = { transformer->getName(), transformer->getServletDisplayName(),
            transformer->getServletHostName(), transformer->getServletTypeName(), {},
            namesOf(transformer->getMethods()), paramsOf(transformer->getParams()) };
    return entries;
}

SocketMsg listRequest()
{
    // Every request carries the same client id and asks for a reply with debug on.
    return { { "sysRequest", "List Servlet Types" }, { "sysClientId", "Brisquel" },
        { "sysReply", "True" }, { "sysDebug", "True" } };
}

SocketMsg specRequest(const std::string &host, const std::string &type, bool connector)
{
    SocketMsg request { { "sysRequest", "Get Servlet Spec" }, { "sysClientId", "Brisquel" },
        { "sysServletHostName", host }, { "sysServletTypeName", type }, { "sysReply", "True" },
        { "sysDebug", "True" } };
    // Only connector spec requests carry sysServlet, built as host:type, for example "h1:Mail".
    if (connector)
        request["sysServlet"] = host + ":" + type;
    return request;
}

SocketMsg mailAndCalcList()
{
    // The index suffix ties each type name to its kind and host: Mail is a Connector on h1, and
    // Calc is a Transformer on h2.
    return { { "sysServletTypeName0", "Mail" }, { "sysServletType0", "Connector" },
        { "sysServletHostName0", "h1" }, { "sysServletTypeName1", "Calc" },
        { "sysServletType1", "Transformer" }, { "sysServletHostName1", "h2" } };
}

SocketMsg mailSpec()
{
    // The Field0 and Method0 values end in Customer.Id and Customer.Send, which mailEntry expects
    // as object Customer with field Id and method Send.
    return { { "Field0", "x:y.Customer.Id" }, { "Method0", "x:y.Customer.Send" },
        { "sysConfigParamName0", "Port" }, { "sysParamName", "z" } };
}

SocketMsg calcSpec()
{
    return { { "Method0", "a:b.Add" }, { "sysParamName", "p" }, { "sysConfigParamValue0", "9" } };
}

// The expected entries: name "h1:Mail" and display "Mail@h1". Of the spec's parameters, mailEntry
// keeps only sysConfigParamName0 and calcEntry keeps only sysParamName.
const EntryContent mailEntry { "h1:Mail", "Mail@h1", "h1", "Mail",
    { { "Customer", { { "Id" }, { "Send" } } } }, {}, { { "sysConfigParamName0", "Port" } } };
const EntryContent calcEntry { "h2:Calc", "Calc@h2", "h2", "Calc", {}, { "Add" },
    { { "sysParamName", "p" } } };

} // namespace

class StartupTest : public DesignerFixture
{
protected:
    void pointSettingsAt(const std::string &key, const std::string &target, int port)
    {
        // Settings under [TfrmMain]: the given host or address key set to target, plus
        // ClientSocket1_Port.
        writeIni("[TfrmMain]\n" + key + "=" + target
            + "\nClientSocket1_Port=" + std::to_string(port) + "\n");
    }

    // The server's replies to a start-up that finds Mail on h1 and Calc on h2.
    void scriptMailAndCalc()
    {
        // Replies are used in order (the list, then Mail's spec, then Calc's), matching the order
        // the requests are sent.
        server.script(mailAndCalcList());
        server.script(mailSpec());
        server.script(calcSpec());
    }

    // The main window made with its settings pointing at the scripted server (by host name
    // unless key says otherwise) and started.
    std::unique_ptr<TfrmMain> startedWindow(
        const std::string &key = "ClientSocket1_Host", const std::string &target = "127.0.0.1")
    {
        // The settings must exist before the window is made and FormCreate runs.
        pointSettingsAt(key, target, server.port());
        auto window = makeMainWindow();
        window->FormCreate();
        return window;
    }

    ScriptedServer server;
};

TEST_F(StartupTest, CatalogueIsBuiltFromTheServersReplies)
{
    scriptMailAndCalc();

    auto window = startedWindow();

    // Three requests in order: the list, then one spec request per listed servlet in index order.
    EXPECT_EQ(server.messages(),
        (std::vector<SocketMsg> {
            listRequest(), specRequest("h1", "Mail", true), specRequest("h2", "Calc", false) }));
    EXPECT_EQ(
        connectorCatalogue(), (std::map<std::string, EntryContent> { { "h1:Mail", mailEntry } }));
    EXPECT_EQ(
        transformerCatalogue(), (std::map<std::string, EntryContent> { { "h2:Calc", calcEntry } }));
    EXPECT_TRUE(window->aNewTransaction->isEnabled());
    EXPECT_TRUE(window->aOpenTransaction->isEnabled());
    EXPECT_TRUE(prompts->boxes().empty());
    // A successful start-up removes the splash and runs no dialog.
    EXPECT_TRUE(window->findChildren<TfrmAbout *>().isEmpty());
    EXPECT_EQ(dialogCount(), 0);
}

TEST_F(StartupTest, UnreachableServerIsReportedAndNewAndOpenAreOff)
{
    // The address key with a port nothing listens on, so the connection is refused.
    pointSettingsAt("ClientSocket1_Address", "127.0.0.1", portNothingListensOn());
    auto window = makeMainWindow();

    window->FormCreate();

    // Two boxes are expected: DEBUG with the refusal's errno, then the advice to fix the settings.
    // New and Open are turned off, and both collections exist but are empty.
    std::vector<PromptRecord> expected { { "DEBUG",
                                             "An Error Occured: " + std::to_string(ECONNREFUSED) },
        { "Unable to Connect",
            "Unable to connect to server.\nEnter correct connection settings in Comms Setup." } };
    EXPECT_EQ(prompts->boxes(), expected);
    EXPECT_FALSE(window->aNewTransaction->isEnabled());
    EXPECT_FALSE(window->aOpenTransaction->isEnabled());
    ASSERT_NE(ConnectorCollection(), nullptr);
    ASSERT_NE(TransformerCollection(), nullptr);
    EXPECT_TRUE(ConnectorCollection()->empty());
    EXPECT_TRUE(TransformerCollection()->empty());
    EXPECT_TRUE(window->findChildren<TfrmAbout *>().isEmpty());
}

TEST_F(StartupTest, UnknownTypeIsSkippedAndTheListEndsAtTheFirstGap)
{
    // Index 0 has the unknown kind Foo and is skipped; index 1 is missing, so reading stops there
    // and index 2 is never used. Only the list request is sent.
    server.script(SocketMsg { { "sysServletTypeName0", "A" }, { "sysServletType0", "Foo" },
        { "sysServletHostName0", "h" }, { "sysServletTypeName2", "C" },
        { "sysServletType2", "Connector" }, { "sysServletHostName2", "h" } });

    auto window = startedWindow();

    EXPECT_EQ(server.messages(), std::vector<SocketMsg> { listRequest() });
    EXPECT_TRUE(ConnectorCollection()->empty());
    EXPECT_TRUE(TransformerCollection()->empty());
}

TEST_F(StartupTest, SecondServletWithTheSameHostAndTypeIsAskedForButNotKept)
{
    // Both entries are Mail on h1, so each gets a spec request, but the catalogue keeps only the
    // first one's content; the second's Other.Thing field never appears.
    server.script(SocketMsg { { "sysServletTypeName0", "Mail" }, { "sysServletType0", "Connector" },
        { "sysServletHostName0", "h1" }, { "sysServletTypeName1", "Mail" },
        { "sysServletType1", "Connector" }, { "sysServletHostName1", "h1" } });
    server.script(mailSpec());
    server.script(SocketMsg { { "Field0", "x:y.Other.Thing" } });

    auto window = startedWindow();

    EXPECT_EQ(server.messages(),
        (std::vector<SocketMsg> {
            listRequest(), specRequest("h1", "Mail", true), specRequest("h1", "Mail", true) }));
    EXPECT_EQ(
        connectorCatalogue(), (std::map<std::string, EntryContent> { { "h1:Mail", mailEntry } }));
}

TEST_F(StartupTest, StoredHostIsUsedWithoutAskingForSettings)
{
    // An empty list reply, so start-up ends after the list request.
    server.script(SocketMsg {});

    auto window = startedWindow("ClientSocket1_Host", "localhost");

    EXPECT_EQ(window->ClientSocket1().host(), "localhost");
    EXPECT_EQ(server.messages(), std::vector<SocketMsg> { listRequest() });
    EXPECT_EQ(dialogCount(), 0);
}

TEST_F(StartupTest, SettingsAreAskedForUntilAHostIsGiven)
{
    server.script(SocketMsg {});
    // With no settings written, start-up opens the setup dialog. The first answer rejects it, so
    // it opens again; the second fills in host and port and accepts, two runs in all.
    onDialog([](QDialog &) { return QDialog::Rejected; });
    onDialog([this](QDialog &dialog) {
        auto &setup = dynamic_cast<TfrmSetupComms &>(dialog);
        QTest::keyClicks(setup.ebHost, QStringLiteral("127.0.0.1"));
        setup.ebPort->setValue(server.port());
        return int(QDialog::Accepted);
    });
    auto window = makeMainWindow();

    window->FormCreate();

    EXPECT_EQ(dialogCount(), 2);
    EXPECT_EQ(window->ClientSocket1().host(), "127.0.0.1");
    EXPECT_EQ(window->ClientSocket1().port(), server.port());
    EXPECT_EQ(server.messages(), std::vector<SocketMsg> { listRequest() });
}

TEST_F(StartupTest, WindowHasAFixedSize)
{
    server.script(SocketMsg {});
    auto window = startedWindow();

    EXPECT_EQ(window->minimumHeight(), window->maximumHeight());
    EXPECT_GT(window->minimumHeight(), window->ToolBar1->sizeHint().height());
    // Fixed width of 423, and a fixed height taller than the toolbar.
    EXPECT_EQ(window->minimumWidth(), 423);
    EXPECT_EQ(window->maximumWidth(), 423);
}

TEST_F(StartupTest, SetupCommsAndExitWaitWhileTheCatalogueLoads)
{
    // The list reply is held back for 300 ms, so the 50 ms timer fires while FormCreate is still
    // waiting; Setup Comms, Exit and close tried then must have no effect.
    server.script(ScriptedReply::message(mailAndCalcList()).after(std::chrono::milliseconds(300)));
    server.script(mailSpec());
    server.script(calcSpec());
    pointSettingsAt("ClientSocket1_Host", "127.0.0.1", server.port());
    auto window = makeMainWindow();
    window->show();
    bool triedDuringLoad = false;
    QTimer::singleShot(50, window.get(), [&] {
        triedDuringLoad = window->isLoadingCatalogue();
        window->aSetupComms->trigger();
        window->Exit1->trigger();
        window->close();
    });

    window->FormCreate();

    EXPECT_TRUE(triedDuringLoad);
    EXPECT_EQ(dialogCount(), 0);
    // The close tried during loading is ignored, and once loading ends Setup Comms and Exit are
    // enabled again.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(
        connectorCatalogue(), (std::map<std::string, EntryContent> { { "h1:Mail", mailEntry } }));
    EXPECT_EQ(
        transformerCatalogue(), (std::map<std::string, EntryContent> { { "h2:Calc", calcEntry } }));
    EXPECT_TRUE(window->aSetupComms->isEnabled());
    EXPECT_TRUE(window->Exit1->isEnabled());
}

// While a slow list reply is awaited the splash stays on screen as painted, and the window
// system's work goes on: a timer keeps firing all through the wait.
TEST_F(StartupTest, SplashStaysDrawnWhileTheListWaits)
{
    server.script(ScriptedReply::message(mailAndCalcList()).after(std::chrono::milliseconds(700)));
    server.script(mailSpec());
    server.script(calcSpec());
    pointSettingsAt("ClientSocket1_Host", "127.0.0.1", server.port());
    auto window = makeMainWindow();
    // onScreen is what the screen holds for the splash, and painted is what it renders now; equal
    // images mean the screen is not stale.
    struct SplashShot {
        QImage onScreen;
        QImage painted;
    };
    std::vector<SplashShot> shots;
    QTimer camera;
    camera.setInterval(40);
    QObject::connect(&camera, &QTimer::timeout, window.get(), [&] {
        auto *splash = window->findChild<TfrmAbout *>();
        // Shots are taken only while the splash is shown and before any connector is filled in,
        // which is during the wait.
        if (!splash || !splash->isVisible() || !ConnectorCollection()->empty())
            return;
        QImage screen = splash->screen()->grabWindow(splash->winId()).toImage();
        shots.push_back({ screen.convertToFormat(QImage::Format_RGB32),
            splash->grab().toImage().convertToFormat(QImage::Format_RGB32) });
    });
    camera.start();

    window->FormCreate();

    // 700 ms of 40 ms turns; without the waits kept drawn only the pump points after the
    // reply would run the timer.
    EXPECT_GT(shots.size(), 3u);
    for (const SplashShot &shot : shots)
        EXPECT_TRUE(shot.onScreen == shot.painted);
    EXPECT_EQ(
        connectorCatalogue(), (std::map<std::string, EntryContent> { { "h1:Mail", mailEntry } }));
}

TEST_F(StartupTest, FailureAfterTheProbeIsShownAndLeavesTheCatalogueAsFarAsBuilt)
{
    // The list reply comes late; meanwhile the server stops taking connections, so the first
    // "Get Servlet Spec" cannot connect.
    server.script(ScriptedReply::message(mailAndCalcList()).after(std::chrono::milliseconds(300)));
    pointSettingsAt("ClientSocket1_Host", "127.0.0.1", server.port());
    auto window = makeMainWindow();
    QTimer::singleShot(50, window.get(), [this] { server.stop(); });

    // Run through guardSlot, since the failure is expected to show as the second box, with an
    // error icon.
    guardSlot([&] { window->FormCreate(); });

    ASSERT_EQ(prompts->boxes().size(), 2u);
    EXPECT_EQ(prompts->boxes()[0],
        (PromptRecord { "DEBUG", "An Error Occured: " + std::to_string(ECONNREFUSED) }));
    EXPECT_EQ(prompts->boxes()[1].icon, PromptIcon::Error) << "the exception display";
    EXPECT_EQ(server.messages(), std::vector<SocketMsg> { listRequest() });
    // The catalogue keeps what was built before the failure: Mail's entry from the list with no
    // objects, and no Calc.
    EXPECT_EQ(namesOf(*ConnectorCollection()), std::vector<std::string> { "h1:Mail" });
    EXPECT_TRUE(ConnectorCollection()->find("h1:Mail")->getConnectorObjects().empty());
    EXPECT_TRUE(TransformerCollection()->empty());
    EXPECT_TRUE(window->findChildren<TfrmAbout *>().isEmpty());
    EXPECT_TRUE(window->aNewTransaction->isEnabled());
    EXPECT_TRUE(window->aOpenTransaction->isEnabled());
    // The loading flag is cleared and the commands come back even after a failure.
    EXPECT_FALSE(window->isLoadingCatalogue());
    EXPECT_TRUE(window->aSetupComms->isEnabled());
    EXPECT_TRUE(window->Exit1->isEnabled());
}

// A server that drips its reply without ever ending it is cut off at the exchange wait and
// reported the way a broken connection is.
TEST_F(StartupTest, ServerDrippingWithoutEndIsReportedAsABrokenConnection)
{
    server.script(ScriptedReply::drip(std::string(60, 'a'), std::chrono::milliseconds(20)));
    pointSettingsAt("ClientSocket1_Host", "127.0.0.1", server.port());
    auto window = makeMainWindow();
    // Only the exchange wait is set, to 400 ms, from the short waits; running out of it is
    // expected to be reported with ETIMEDOUT.
    SocketWaits waits = ShortWaits;
    waits.exchange = std::chrono::milliseconds(400);
    window->ClientSocket1().setWaits(waits);

    guardSlot([&] { window->FormCreate(); });

    ASSERT_EQ(prompts->boxes().size(), 2u);
    EXPECT_EQ(prompts->boxes()[0],
        (PromptRecord { "DEBUG", "An Error Occured: " + std::to_string(ETIMEDOUT) }));
    EXPECT_EQ(prompts->boxes()[1].icon, PromptIcon::Error) << "the exception display";
    EXPECT_TRUE(ConnectorCollection()->empty());
    EXPECT_FALSE(window->isLoadingCatalogue());
}

// stored is the text written to the settings; used is the port the socket must end up with.
struct StoredPortRow {
    const char *name;
    const char *stored;
    int used;
};

class StoredPortTest : public DesignerFixture, public testing::WithParamInterface<StoredPortRow>
{
};

TEST_P(StoredPortTest, OnlyAUsablePortIsTakenFromTheSettings)
{
    writeIni(std::string("[TfrmMain]\nClientSocket1_Host=srv\nClientSocket1_Port=")
        + GetParam().stored + "\n");
    auto window = makeMainWindow();

    // Only restores the settings; with no FormCreate, no server is contacted.
    window->FormStorage1->restore();

    EXPECT_EQ(window->ClientSocket1().host(), "srv");
    EXPECT_EQ(window->ClientSocket1().port(), GetParam().used);
}

// Only whole numbers from 1 to 65535 are taken; empty values, text, trailing text, zero, negatives
// and anything above 65535 leave the default 3491.
const StoredPortRow storedPortRows[] = {
    { "WholeNumberIsUsed", "4000", 4000 },
    { "HighestPortIsUsed", "65535", 65535 },
    { "EmptyValueKeepsTheDefault", "", 3491 },
    { "TextKeepsTheDefault", "abc", 3491 },
    { "TrailingTextKeepsTheDefault", "4000x", 3491 },
    { "ZeroKeepsTheDefault", "0", 3491 },
    { "NegativeKeepsTheDefault", "-1", 3491 },
    { "AboveTheHighestPortKeepsTheDefault", "65536", 3491 },
    { "OldSpinEditMaximumKeepsTheDefault", "999999", 3491 },
};

INSTANTIATE_TEST_SUITE_P(Settings, StoredPortTest, testing::ValuesIn(storedPortRows), rowName);

class SetupCommsTest : public StartupTest
{
protected:
    // Started on Mail and Calc, and shown.
    std::unique_ptr<TfrmMain> shownWindow(const std::string &key, const std::string &target)
    {
        // The first server is scripted before start, so the catalogue holds Mail and Calc before
        // Setup Comms runs.
        scriptMailAndCalc();
        auto window = startedWindow(key, target);
        window->show();
        return window;
    }

    // What the setup dialog showed when it opened.
    struct ShownSettings {
        QString host;
        QString address;
    };
    // Setup Comms on window, answered by typing into the dialog, giving the second server's
    // port and pressing OK.
    ShownSettings setUpCommsTyping(TfrmMain &window, std::function<void(TfrmSetupComms &)> type)
    {
        ShownSettings shown;
        onDialog([&](QDialog &dialog) {
            auto &setup = dynamic_cast<TfrmSetupComms &>(dialog);
            shown = { setup.ebHost->text(), setup.ebIP->text() };
            type(setup);
            setup.ebPort->setValue(secondServer.port());
            return int(QDialog::Accepted);
        });
        window.aSetupComms->trigger();
        return shown;
    }

    ScriptedServer secondServer;
};

TEST_F(SetupCommsTest, AddressTypedAfterHostReplacesIt)
{
    auto window = shownWindow("ClientSocket1_Host", "localhost");
    // The second server lists nothing, so the catalogue rebuilt after OK ends empty.
    secondServer.script(SocketMsg {});

    ShownSettings shown = setUpCommsTyping(*window, [](TfrmSetupComms &setup) {
        setup.ebIP->selectAll();
        QTest::keyClicks(setup.ebIP, QStringLiteral("127.0.0.1"));
    });

    EXPECT_EQ(shown.host, QStringLiteral("localhost"));
    EXPECT_EQ(shown.address, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(window->ClientSocket1().host(), "");
    EXPECT_EQ(window->ClientSocket1().address(), "127.0.0.1");
    EXPECT_EQ(window->ClientSocket1().port(), secondServer.port());
    // The typed address is saved under the address key.
    EXPECT_NE(readIni().find("ClientSocket1_Address=127.0.0.1"), std::string::npos);
    EXPECT_EQ(secondServer.messages(), std::vector<SocketMsg> { listRequest() });
    EXPECT_TRUE(ConnectorCollection()->empty());
    EXPECT_TRUE(TransformerCollection()->empty());
}

TEST_F(SetupCommsTest, HostTypedAfterAddressReplacesIt)
{
    auto window = shownWindow("ClientSocket1_Address", "127.0.0.1");
    secondServer.script(SocketMsg {});

    ShownSettings shown = setUpCommsTyping(*window,
        [](TfrmSetupComms &setup) { QTest::keyClicks(setup.ebHost, QStringLiteral("localhost")); });

    EXPECT_EQ(shown.host, QString());
    EXPECT_EQ(shown.address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(window->ClientSocket1().host(), "localhost");
    EXPECT_EQ(window->ClientSocket1().address(), "");
    EXPECT_EQ(secondServer.messages(), std::vector<SocketMsg> { listRequest() });
}

TEST_F(SetupCommsTest, CancelChangesNothingAndSendsNothing)
{
    auto window = shownWindow("ClientSocket1_Host", "127.0.0.1");
    TConnectorCollection *connectors = ConnectorCollection();
    // Cancel must send no request: the count is compared before and after.
    std::size_t requestsBefore = server.requests().size();
    onDialog([](QDialog &dialog) {
        auto &setup = dynamic_cast<TfrmSetupComms &>(dialog);
        QTest::keyClicks(setup.ebHost, QStringLiteral("elsewhere"));
        setup.ebPort->setValue(4000);
        return int(QDialog::Rejected);
    });

    window->aSetupComms->trigger();

    EXPECT_EQ(dialogCount(), 1);
    EXPECT_EQ(window->ClientSocket1().host(), "127.0.0.1");
    EXPECT_EQ(window->ClientSocket1().port(), server.port());
    EXPECT_EQ(server.requests().size(), requestsBefore);
    // The very same collection object remains, so nothing was rebuilt.
    EXPECT_EQ(ConnectorCollection(), connectors);
    EXPECT_EQ(
        connectorCatalogue(), (std::map<std::string, EntryContent> { { "h1:Mail", mailEntry } }));
}

TEST_F(SetupCommsTest, OkWithoutChangesStillRebuildsTheCatalogue)
{
    auto window = shownWindow("ClientSocket1_Host", "127.0.0.1");
    // OK with nothing changed still reconnects to the same server and rebuilds. Its new list holds
    // only Calc, so connectors end empty and the last request is Calc's spec.
    server.script(SocketMsg { { "sysServletTypeName0", "Calc" },
        { "sysServletType0", "Transformer" }, { "sysServletHostName0", "h2" } });
    server.script(calcSpec());
    onDialog([](QDialog &) { return int(QDialog::Accepted); });

    window->aSetupComms->trigger();

    EXPECT_TRUE(ConnectorCollection()->empty());
    EXPECT_EQ(
        transformerCatalogue(), (std::map<std::string, EntryContent> { { "h2:Calc", calcEntry } }));
    EXPECT_EQ(server.messages().back(), specRequest("h2", "Calc", false));
}
