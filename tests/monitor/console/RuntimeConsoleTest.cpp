/*
 * Checks the console dialog as built and its general behaviour. This covers tab titles, initial
 * shown state, grids, popup menus, the controls DisableAll and EnableAll switch, focus on page
 * entry, Escape and Enter handling, storing host and port texts, guarded error display and
 * tooltips. The fixture's dialog is already shown. namedWidgets reads each named control's own
 * disabled flag, and WorkingControls lists the exact set the console switches off. Parameterized
 * suites cover the servlet pages and the control hints.
 */
#include "monitor/console/RuntimeConsole.h"

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/ConsoleGuard.h"
#include "monitor/console/StatusPage.h"
#include "monitor/views/FailedTransactionsPage.h"
#include "monitor/views/ModelViews.h"
#include "monitor/views/ServletPage.h"
#include "platform/LibraryError.h"
#include "platform/qt/IniFile.h"
#include "platform/qt/SlotGuard.h"
#include "tests/monitor/console/ConsoleFixture.h"
#include "widgets/BusyAnimation.h"
#include "tests/support/RowName.h"
#include "widgets/HtmlGrid.h"

#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QHeaderView>

namespace
{

class RuntimeConsoleTest : public ConsoleFixture
{
protected:
    // Collects the titles in tab order so the whole list can be compared at once.
    std::vector<std::string> tabTitles(QTabWidget *tabs) const
    {
        std::vector<std::string> titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles.push_back(toStdString(tabs->tabText(i)));
        return titles;
    }

    // The objectNames of the dialog's own controls that are switched off (or on) themselves,
    // not merely inside a disabled parent; Qt's internal parts (scroll buttons) left out.
    std::set<std::string> namedWidgets(bool enabled) const
    {
        std::set<std::string> names;
        // findChildren searches recursively, so controls on every tab page are included.
        for (QWidget *widget : dialog.findChildren<QWidget *>()) {
            QString name = widget->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))
                || name.startsWith(QLatin1String("Scroll")))
                continue;
            // WA_ForceDisabled is set only by an explicit setEnabled(false) on that widget, so
            // children of a disabled parent are not listed. With enabled true, the set holds the
            // controls not switched off themselves.
            if (widget->testAttribute(Qt::WA_ForceDisabled) != enabled)
                names.insert(toStdString(name));
        }
        return names;
    }
};

// Fifteen names, matching the fifteen working flags the start test expects to be false on a fresh
// console.
const std::set<std::string> WorkingControls = { "Button6", "Button1", "CancelBtn", "HelpBtn",
    "CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "Edit2", "Edit1",
    "AdvStringGrid3", "Label7", "Label26" };

} // namespace

TEST_F(RuntimeConsoleTest, StartsAsBuilt)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zarnith Kestrow"));
    EXPECT_EQ(dialog.size(), QSize(638, 385));
    EXPECT_EQ(tabTitles(dialog.PageControl1),
        (std::vector<std::string> { "Status", "Configuration", "Node Management",
            "Connector Management", "Transformer Management", "Failed Transactions" }));
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);
    // Before any reply the light index is -1, no option is ticked and the failure limit reads 1.
    // The mail text is compared with whatever Edit2 holds.
    EXPECT_EQ(shownState(dialog),
        (ShownState { "Start Engine", "Unknown", "0", "0", "0", "0", -1, "------",
            toStdString(dialog.configurationPage->Edit2->text()), "1" }));
    // Four spaces are the port mask's empty positions, while the socket itself keeps port 4000 and
    // no target.
    EXPECT_EQ(dialog.configurationPage->MaskEdit3->text(), QStringLiteral("    "));
    EXPECT_EQ(dialog.ClientSocket1.port(), 4000);
    EXPECT_EQ(dialog.ClientSocket1.target(), "");
    // Only these three start switched off, and DisableAll adds the rest of WorkingControls.
    EXPECT_EQ(namedWidgets(false), (std::set<std::string> { "Edit1", "Edit2", "Label26" }));
    // The light starts with no picture, while ImageList2 already holds five loaded ones.
    EXPECT_TRUE(dialog.statusPage->Image2->pixmap().isNull());
    EXPECT_EQ(dialog.ImageList2.size(), 5);
    for (const QPixmap &picture : dialog.ImageList2)
        EXPECT_FALSE(picture.isNull());
}

TEST_F(RuntimeConsoleTest, ListsAndGridsStartEmptyWithTheirHeaders)
{
    std::vector<std::string> headers;
    // cell takes the column first, then the row. Row 0 carries the column titles, and a row count
    // of 1 means the list holds only that header row.
    for (int i = 0; i < dialog.failedPage->ListView2->colCount(); ++i)
        headers.push_back(dialog.failedPage->ListView2->cell(i, 0));
    EXPECT_EQ(headers,
        (std::vector<std::string> { "Id", "Date/Time", "Model", "Initiated By", "Error Message",
            "Connector Involved", "Recovery Points" }));
    EXPECT_FALSE(dialog.failedPage->ListView2->horizontalHeader()->sectionsClickable());
    EXPECT_EQ(dialog.failedPage->ListView2->rowCount(), 1);
    EXPECT_EQ(dialog.configurationPage->PageControl4->TreeList1->headerItem()->text(0),
        QStringLiteral("Business Processes"));
    EXPECT_EQ(dialog.connectorPage->tree->headerItem()->text(0), QStringLiteral("Connector List"));
    EXPECT_EQ(
        dialog.transformerPage->tree->headerItem()->text(0), QStringLiteral("Transformer List"));
    EXPECT_EQ(dialog.nodePage->tree->headerItem()->text(0), QStringLiteral("Node Controller List"));
    EXPECT_EQ(dialog.configurationPage->PageControl4->AdvStringGrid3->colCount(), 4);
    for (HtmlGrid *grid : { dialog.transformerPage->configGrid, dialog.connectorPage->configGrid,
             dialog.nodePage->configGrid, dialog.nodePage->statusGrid,
             dialog.connectorPage->statusGrid, dialog.transformerPage->statusGrid }) {
        EXPECT_TRUE(grid->isHidden()) << toStdString(grid->objectName());
        EXPECT_EQ(grid->colCount(), 2);
    }
    // The header rows are blank until the views fill them, not numbered.
    for (HtmlGrid *grid : { dialog.configurationPage->PageControl4->AdvStringGrid3,
             dialog.transformerPage->configGrid, dialog.transformerPage->statusGrid })
        for (int column = 0; column < grid->colCount(); ++column)
            EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(), QString())
                << toStdString(grid->objectName()) << " column " << column;
}

TEST_F(RuntimeConsoleTest, PopupMenusHoldTheirItems)
{
    auto items = [](QMenu *menu) {
        std::vector<std::string> texts;
        // Separators become "-", so the comparison checks layout too. The trailing space in the
        // first item of PopupMenu3 is part of its text.
        for (QAction *action : menu->actions())
            texts.push_back(action->isSeparator() ? "-" : toStdString(action->text()));
        return texts;
    };
    EXPECT_EQ(items(dialog.PopupMenu2),
        (std::vector<std::string> { "Edit", "-", "Suspend", "Activate", "-", "Delete" }));
    EXPECT_EQ(items(dialog.PopupMenu3),
        (std::vector<std::string> { "Delete ", "-", "Recovery manager" }));
    EXPECT_EQ(items(dialog.PopupMenu4), (std::vector<std::string> { "Run", "Halt" }));
    EXPECT_EQ(items(dialog.PopupMenu5), (std::vector<std::string> { "Stop Node" }));
}

TEST_F(RuntimeConsoleTest, DisableAllAndEnableAllSwitchExactlyTheWorkingControls)
{
    std::set<std::string> enabledBefore = namedWidgets(true);

    dialog.DisableAll();
    std::set<std::string> disabled = namedWidgets(false);
    dialog.EnableAll();
    std::set<std::string> disabledAfterEnable = namedWidgets(false);

    // DisableAll switches off exactly WorkingControls. EnableAll then leaves nothing switched off,
    // including Edit1, Edit2 and Label26, which started disabled.
    EXPECT_EQ(disabled, WorkingControls);
    EXPECT_TRUE(disabledAfterEnable.empty());
    // These start enabled and lie outside WorkingControls, so DisableAll leaves them on.
    for (const char *stays : { "MaskEdit2", "MaskEdit3", "TreeList1", "TreeList2", "TreeList3",
             "TreeList4", "ListView2", "PageControl1" })
        EXPECT_TRUE(enabledBefore.count(stays)) << stays;
}

namespace
{

struct PageEntryCase {
    const char *name;
    const char *page;
    const char *focused;
};

class PageEntry : public RuntimeConsoleTest, public testing::WithParamInterface<PageEntryCase>
{
};

} // namespace

TEST_P(PageEntry, ServletPagePutsTheFocusOnItsTree)
{
    // Focus only moves inside an active window, so the test waits for activation before switching
    // pages.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Selecting a management tab page by objectName must move keyboard focus to that page's tree.
    dialog.PageControl1->setCurrentWidget(
        dialog.findChild<QWidget *>(QLatin1String(GetParam().page)));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(GetParam().focused));
}

INSTANTIATE_TEST_SUITE_P(Pages, PageEntry,
    testing::Values(PageEntryCase { "ConnectorManagement", "TabSheet4", "TreeList2" },
        PageEntryCase { "NodeManagement", "TabSheet7", "TreeList4" },
        PageEntryCase { "TransformerManagement", "TabSheet10", "TreeList3" }),
    rowName);

TEST_F(RuntimeConsoleTest, EscapeLeavesOnlyWhileExitCanBePressed)
{
    dialog.hide();
    // A zero-delay singleShot runs inside exec's event loop, so the key press reaches the modal
    // dialog. Escape rejects the dialog while the exit button is enabled.
    QTimer::singleShot(0, &dialog, [this] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);

    dialog.DisableAll();
    bool stillOpen = false;
    // After DisableAll the exit button is off, so Escape must leave the dialog open. close() then
    // ends exec, still as Rejected.
    QTimer::singleShot(0, &dialog, [this, &stillOpen] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        stillOpen = dialog.isVisible();
        dialog.close(); // the close box works whatever the state
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(stillOpen);
}

TEST_F(RuntimeConsoleTest, EnterInThePortFieldDoesNothing)
{
    connectTo(QStringLiteral("127.0.0.1"), QString::number(server->port()));
    dialog.configurationPage->MaskEdit2->setFocus();
    // Waits for the connect's socket traffic to settle before counting, so only requests caused by
    // the keys below could raise the count.
    server->waitForConnections(3, std::chrono::seconds(2));
    std::size_t before = server->requests().size();
    // Return in the port field must neither send a request nor close the dialog, and typing in the
    // host field sends nothing either.
    QTest::keyClick(dialog.configurationPage->MaskEdit3, Qt::Key_Return);
    QTest::keyClicks(dialog.configurationPage->MaskEdit2, QStringLiteral("x"));
    EXPECT_EQ(server->requests().size(), before);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(RuntimeConsoleTest, HostAndPortTextsAreStoredAndRestored)
{
    dialog.configurationPage->MaskEdit2->setText(QStringLiteral("localhost"));
    dialog.configurationPage->MaskEdit3->setText(QStringLiteral("4100"));
    // Rejecting the dialog stores both texts and a MinMaxPos entry.
    dialog.reject();
    EXPECT_EQ(IniFile(iniPath()).value("TPagesDlg", "MaskEdit2_Text"), "localhost");
    EXPECT_EQ(IniFile(iniPath()).value("TPagesDlg", "MaskEdit3_Text"), "4100");
    EXPECT_EQ(IniFile(iniPath()).value("TPagesDlg", "MinMaxPos"), "-1,-1,-1,-1");

    dialog.configurationPage->MaskEdit2->clear();
    dialog.configurationPage->MaskEdit3->setText(QStringLiteral("4000"));
    // Showing the dialog again reads the stored texts back over the cleared host and the 4000
    // typed into the port.
    dialog.show();
    EXPECT_EQ(dialog.configurationPage->MaskEdit2->text(), QStringLiteral("localhost"));
    EXPECT_EQ(dialog.configurationPage->MaskEdit3->text(), QStringLiteral("4100"));
}

TEST_F(RuntimeConsoleTest, GuardedStepShowsRuntimeErrorsUnderItsLabel)
{
    std::vector<std::string> reached;
    // guarded returns false after showing a runtime error under its label, or a socket error under
    // the console caption. Any other exception escapes both guarded and the rest of the slot, and
    // guardSlot then shows it.
    guardSlot([&] {
        EXPECT_FALSE(guarded("Delete Model ", [] { throw std::runtime_error("boom"); }));
        reached.push_back("after runtime error");
        EXPECT_FALSE(guarded("Delete Model ", [] { throw SocketError("Connection reset", 104); }));
        reached.push_back("after socket error");
        guarded("Delete Model ", [] { throw std::logic_error("passes on"); });
        reached.push_back("after logic error");
    });

    EXPECT_EQ(reached, (std::vector<std::string> { "after runtime error", "after socket error" }));
    // Runtime errors get an empty caption and the label joined to the message. The socket error
    // and the escaped logic error show the message alone under the dialog's caption.
    EXPECT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> {
            { "", "Delete Model boom", PromptButtons::Ok, PromptIcon::Error },
            { "Zarnith Kestrow", "Connection reset", PromptButtons::Ok, PromptIcon::Error },
            { "Zarnith Kestrow", "passes on", PromptButtons::Ok, PromptIcon::Error } }));
}

namespace
{

struct HintCase {
    const char *name;
    const char *control;
    const char *hint;
};

class ControlHint : public RuntimeConsoleTest, public testing::WithParamInterface<HintCase>
{
};

} // namespace

TEST_P(ControlHint, ShowsItsHintWordForWord)
{
    auto *control = dialog.findChild<QWidget *>(QLatin1String(GetParam().control));
    ASSERT_NE(control, nullptr);
    // Tooltips are compared exactly, with spacing, line breaks and spelling included, so any edit
    // to a hint text must be copied here.
    EXPECT_EQ(toStdString(control->toolTip()), GetParam().hint);
}

INSTANTIATE_TEST_SUITE_P(Hints, ControlHint,
    testing::Values(HintCase { "HostField", "MaskEdit2",
                        "Type in here the host name on which the exngine is running" },
        HintCase {
            "PortField", "MaskEdit3", "Type in here the port number for the engine service" },
        HintCase { "ServletsRunning", "Label5",
            "The number of Servlets running thoughout the infrastructure." },
        HintCase { "TransactionsCount", "Label2",
            "The number of transactions that have occured since last refresh." },
        HintCase { "Encryption", "CheckBox6",
            "When enableddata transmitted though the network during a transaction will be "
            "encrypted." },
        HintCase { "Audit", "CheckBox2",
            "When eanble an audit trail of the data exchanges during each transaction is "
            "maintained on the host running the Engine." },
        HintCase { "AlarmStatus", "Label26",
            "Green  - indicates no transaction failures. \nAmber  - indicates that there "
            "have been some failures; run the recovery manager to see details of failures. "
            "\nRed     - indicates the Engine is halted." },
        HintCase { "AlarmLight", "Image2",
            "Green  - indicates no transaction failures. \nAmber  - indicates that there "
            "have been some failures; run the recovery manager to see details of failures. "
            "\nRed     - indicates the Engine is halted." },
        HintCase { "EngineStatus", "Label1",
            "Information pertaining to when the engine was last stopped or started" },
        HintCase { "Successful", "Label12",
            "The number of successful transactions carried out since last refresh." },
        HintCase { "Failed", "Label13", "The number of transaction failures since last refresh." },
        HintCase { "StartStop", "Button6", "Press to start/stop the Engine" },
        HintCase { "RestartConnectors", "CheckBox3",
            "When enabled the Engine will send a messages to node controllers to start and "
            "re-start servlets as required." },
        HintCase { "MailOnFailure", "CheckBox4",
            "Check after having provided an e-mail address. When enabled an e-mail will be sent "
            "to the address provided after each failure of a transaction" },
        HintCase { "HaltOnFailure", "CheckBox5",
            "Check after having entered a number (1-n) for the limit of failed transaction "
            "before Engine services are shut down" },
        HintCase { "NodeTree", "TreeList4", "Click on node names to view details in right panel" },
        HintCase { "Help", "HelpBtn", "Press to get help on using the Kestrow." },
        HintCase { "Refresh", "Button1", "Press to refresh the Kestrow's view of the Engine." },
        HintCase { "Exit", "CancelBtn", "Press to leave the Kestrow." },
        HintCase { "StatusBar", "StatusBar1",
            "Will display various messages of Engine state and error information." }),
    rowName);
