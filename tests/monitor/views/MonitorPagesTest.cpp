// Every page of the console filled from the real stand-in engine, its actions changing the
// engine, and (when KESTROW_SCREENSHOT_DIR names a folder) a picture of each page as the
// operator sees it.

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/StatusPage.h"
#include "tests/monitor/views/ViewsFixture.h"
#include "tests/support/qt/RunningEngine.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTabWidget>

namespace
{

// Connects the console to a running engine on loopback, so that every page is filled by real
// replies.
class MonitorPagesTest : public ConsoleFixture
{
protected:
    void connectToEngine()
    {
        // The engine is reached on loopback at whatever port it was given.
        connectTo(QStringLiteral("127.0.0.1"), QString::number(engine.port()));
    }

    // Saves the dialog showing page as name.png in the screenshot folder, if one is named.
    void capture(QWidget *page, const char *name)
    {
        // The page is made current before the folder check, so the test steps that follow see the
        // same current page whether or not pictures are taken.
        dialog.PageControl1->setCurrentWidget(page);
        QString folder = qEnvironmentVariable("KESTROW_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // mkpath creates the folder and any missing parents; grab renders the whole dialog, not
        // only the page.
        QDir().mkpath(folder);
        QImage picture = dialog.grab().toImage();
        EXPECT_TRUE(
            picture.save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png"))))
            << name;
    }

    // The engine is chosen with a four-digit port.
    RunningEngine engine { RunningEngine::PortChoice::FourDigits };
};

} // namespace

TEST_F(MonitorPagesTest, ConnectFillsEveryPageAndTheActionsChangeTheEngine)
{
    // A port of 0 means the engine did not start, so nothing below could connect.
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    connectToEngine();
    ASSERT_TRUE(consoleLocked());
    // Google Test streams the message only when the assertion fails, so front() is read only when
    // there is a box.
    ASSERT_TRUE(prompts->boxes().empty()) << prompts->texts().front();

    EXPECT_GT(dialog.configurationPage->PageControl4->AdvStringGrid3->rowCount(), 2);
    EXPECT_GT(dialog.configurationPage->PageControl4->TreeList1->topLevelItemCount(), 1);
    EXPECT_GT(dialog.connectorPage->tree->topLevelItemCount(), 1)
        << "connectors on more than one host";
    EXPECT_GT(dialog.transformerPage->tree->topLevelItemCount(), 1);
    EXPECT_GT(dialog.nodePage->tree->topLevelItemCount(), 1);
    EXPECT_GT(dialog.failedPage->lineCount(), 0);
    EXPECT_EQ(dialog.statusPage->Image2->property("alarmIndex").toInt(), 2)
        << "running with failures";
    capture(dialog.statusPage, "1-status");

    dialog.configurationPage->PageControl4->setCurrentWidget(
        dialog.configurationPage->PageControl4->TabSheet13);
    capture(dialog.configurationPage, "2-configuration-models");
    dialog.configurationPage->PageControl4->setCurrentWidget(
        dialog.configurationPage->PageControl4->TabSheet12);
    capture(dialog.configurationPage, "2-configuration-processes");

    // For each servlet page, clicking the first servlet node must show its status grid with more
    // than seven rows.
    for (ServletPage *page : { dialog.nodePage, dialog.connectorPage, dialog.transformerPage }) {
        ASSERT_FALSE(page->servletNodes().empty()) << toStdString(page->objectName());
        QTreeWidgetItem *servlet = page->servletNodes().front();
        clickNode(page->tree, servlet);
        EXPECT_FALSE(page->statusGrid->isHidden()) << toStdString(page->objectName());
        EXPECT_GT(page->statusGrid->rowCount(), 7) << toStdString(page->objectName());
    }
    EXPECT_TRUE(prompts->boxes().empty());
    capture(dialog.nodePage, "3-node-management");
    dialog.connectorPage->details->setCurrentWidget(dialog.connectorPage->configSheet);
    capture(dialog.connectorPage, "4-connector-management");
    capture(dialog.transformerPage, "5-transformer-management");
    capture(dialog.failedPage, "6-failed-transactions");

    std::string firstModel = dialog.configurationPage->PageControl4->modelNameAt(0);
    // The state cell of the first model is read before the action, to pick the action that changes
    // it.
    std::string stateBefore = dialog.configurationPage->PageControl4->AdvStringGrid3->cell(0, 1);
    dialog.configurationPage->PageControl4->selectModelRow(0);
    (stateBefore.find("idx:0") != std::string::npos ? dialog.SuspendModel1 : dialog.ActivateModel1)
        ->trigger();
    EXPECT_EQ(dialog.configurationPage->PageControl4->modelNameAt(0), firstModel);
    EXPECT_NE(dialog.configurationPage->PageControl4->AdvStringGrid3->cell(0, 1), stateBefore);
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(MonitorPagesTest, RunAndHaltChangeTheServletsPicture)
{
    ASSERT_NE(engine.port(), 0) << "the stand-in engine did not start";
    connectToEngine();
    ServletPage &page = *dialog.connectorPage;
    ASSERT_FALSE(page.servletNodes().empty());
    QTreeWidgetItem *servlet = page.servletNodes().front();
    clickNode(page.tree, servlet);
    // Emitting the context-menu signal runs the handler that prepares the popup's items, and
    // hiding the popup keeps the test from waiting on an open menu.
    auto openPopup = [&] {
        Q_EMIT page.tree->customContextMenuRequested(QPoint(5, 5));
        dialog.PopupMenu4->hide();
    };
    // Image 0 marks a running servlet, and the test expects 4 after a halt.
    bool running = nodeImage(servlet) == 0;

    openPopup();
    (running ? dialog.MenuItem2 : dialog.MenuItem1)->trigger();
    EXPECT_EQ(nodeImage(servlet), running ? 4 : 0);
    openPopup();
    (running ? dialog.MenuItem1 : dialog.MenuItem2)->trigger();
    EXPECT_EQ(nodeImage(servlet), running ? 0 : 4);
    EXPECT_TRUE(prompts->boxes().empty());
}
