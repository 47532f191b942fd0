/*
 * The main window's menu bar, toolbar and hints are checked against fixed lists, along with what
 * the Setup and Help commands open. menusOf and toolBarOf flatten the window's actions into
 * strings, with "-" for separators, so a whole layout compares in one EXPECT_EQ. Other tests
 * trigger actions and look at the result: the About box through the fixture's dialog hook, the
 * script viewer and designer options window through their global pointers, and the canvas colour
 * through messages posted to the editor.
 */
#include "designer/shell/UIMain.h"

#include "widgets/ColorComboBox.h"
#include "designer/common/DesignerMessages.h"
#include "designer/shell/TfrmAbout.h"
#include "designer/shell/TfrmDesignerOptions.h"
#include "designer/editor/UITransactionEditor.h"
#include "designer/script/TfrmCommandScriptViewer.h"
#include "tests/designer/DesignerFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace
{

struct MenuContent {
    std::string title;
    std::vector<std::string> items; // "-" for a separator

    // The defaulted comparison checks title, then items element by element, which is what
    // EXPECT_EQ needs.
    bool operator==(const MenuContent &) const = default;
};

std::vector<MenuContent> menusOf(TfrmMain &window)
{
    std::vector<MenuContent> menus;
    for (QAction *menuAction : window.menuBar()->actions()) {
        MenuContent content { menuAction->text().toStdString(), {} };
        // Items in the menu's own order, with separators turned into "-".
        for (QAction *item : menuAction->menu()->actions())
            content.items.push_back(item->isSeparator() ? "-" : item->text().toStdString());
        menus.push_back(content);
    }
    return menus;
}

std::vector<std::string> toolBarOf(TfrmMain &window)
{
    std::vector<std::string> buttons;
    for (QAction *action : window.ToolBar1->actions()) {
        // An entry shown as a QToolButton is named by its default action's objectName, and any
        // other entry by the action's own objectName.
        if (action->isSeparator())
            buttons.push_back("-");
        else if (auto *button
            = qobject_cast<QToolButton *>(window.ToolBar1->widgetForAction(action)))
            buttons.push_back(button->defaultAction()->objectName().toStdString());
        else
            buttons.push_back(action->objectName().toStdString());
    }
    return buttons;
}

} // namespace

class MainMenuTest : public DesignerFixture
{
protected:
    std::unique_ptr<TfrmMain> window = makeMainWindow();
};

TEST_F(MainMenuTest, MenusHoldTheirItemsInOrder)
{
    std::vector<MenuContent> expected {
        { "Transactions",
            { "Create New", "Open Transaction", "-", "Save", "Save As...", "Save All", "-", "Close",
                "Close All", "-", "Exit" } },
        { "Debug", { "Set All Breakpoints", "Clear All Breakpoints" } },
        { "Setup",
            { "Design Environment Options...", "Scripting Environment Options",
                "Setup Comms..." } },
        { "Help", { "Contents", "-", "About..." } },
    };
    EXPECT_EQ(menusOf(*window), expected);
    // The Debug menu and both options commands start hidden; they appear only once an editor or
    // script viewer exists.
    EXPECT_FALSE(window->Debug1->menuAction()->isVisible());
    EXPECT_FALSE(window->aDesignEnvironmentOptions->isVisible());
    EXPECT_FALSE(window->aScriptEnvironmentOptions->isVisible());
}

TEST_F(MainMenuTest, ToolBarHoldsItsButtonsInOrder)
{
    EXPECT_EQ(toolBarOf(*window),
        (std::vector<std::string> { "aNewTransaction", "aOpenTransaction", "-", "aSetupComms",
            "aDesignEnvironmentOptions", "aScriptEnvironmentOptions" }));
    EXPECT_EQ(window->ToolBar1->iconSize(), QSize(32, 32));
    EXPECT_TRUE(window->PopupMenu1->actions().isEmpty());
    // MenuButtonPopup gives OpenButton a separate arrow for its menu, while the button's main part
    // runs its action.
    EXPECT_EQ(window->OpenButton->popupMode(), QToolButton::MenuButtonPopup);
}

TEST_F(MainMenuTest, HintsSplitIntoToolTipAndStatusTip)
{
    // Each hint is split: the short text goes in the tool tip and the longer sentence in the
    // status tip.
    EXPECT_EQ(window->aNewTransaction->toolTip(), QStringLiteral("New Transaction"));
    EXPECT_EQ(
        window->aNewTransaction->statusTip(), QStringLiteral("Create a new Transaction Diagram"));
    EXPECT_EQ(window->Exit1->toolTip(), QStringLiteral("Exit"));
    EXPECT_EQ(window->Exit1->statusTip(), QStringLiteral("Exit Zarnith Orvanel"));
    EXPECT_EQ(window->SaveAs1->statusTip(),
        QStringLiteral("Specify a new name for the current transaction, and save it"));
    EXPECT_EQ(window->Contents1->statusTip(), QStringLiteral("Help Contents"));
    EXPECT_EQ(window->CreateNew1->toolTip(), QStringLiteral("New Transaction"));
    EXPECT_EQ(window->CreateNew1->statusTip(), QStringLiteral("Create a new Transaction Diagram"));
}

TEST_F(MainMenuTest, ItemsWithoutACommandDoNothing)
{
    window->aNewTransaction->trigger();
    // Commands with no handler, each triggered once while an editor is open.
    std::vector<QAction *> idle { window->SaveAs1, window->SaveAll1, window->Close1,
        window->CloseAll1, window->Contents1 };
    for (QAction *item : window->Debug1->actions())
        idle.push_back(item);

    for (QAction *item : idle)
        item->trigger();

    // Nothing may result: no box, no file dialog, no dialog run, and still just one transaction in
    // the editor.
    EXPECT_TRUE(prompts->boxes().empty());
    EXPECT_TRUE(prompts->fileDialogs().empty());
    EXPECT_EQ(dialogCount(), 0);
    EXPECT_EQ(existingTransactionEditor()->transactionCount(), 1);
}

// The main window lends its scripting options command down to the script viewer its editor
// makes: offered while the viewer exists.
TEST_F(MainMenuTest, ScriptingOptionsAreOfferedWhileTheEditorsScriptViewerExists)
{
    window->aNewTransaction->trigger();
    ASSERT_NE(existingTransactionEditor(), nullptr);

    // Asks the editor to make its command script viewer; the options command must be visible while
    // the viewer exists and hidden once it is gone.
    existingTransactionEditor()->GenerateCommandScript1Click(true);
    ASSERT_NE(frmCommandScriptViewer(), nullptr);
    const bool offeredWithTheViewer = window->aScriptEnvironmentOptions->isVisible();
    frmCommandScriptViewer()->close();
    // Runs the viewer's queued deletion, so its pointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(offeredWithTheViewer);
    EXPECT_TRUE(frmCommandScriptViewer().isNull());
    EXPECT_FALSE(window->aScriptEnvironmentOptions->isVisible());
}

TEST_F(MainMenuTest, AboutIsAModalBoxWithItsCloseButton)
{
    bool closeVisible = false;
    // The hook receives the About box in place of a modal run and returns Accepted at once.
    onDialog([&](QDialog &dialog) {
        auto &about = dynamic_cast<TfrmAbout &>(dialog);
        about.show();
        closeVisible = about.btnClose->isVisible();
        return int(QDialog::Accepted);
    });

    window->About1->trigger();

    EXPECT_EQ(dialogCount(), 1);
    EXPECT_TRUE(closeVisible);
    // The About box does not stay as a child of the main window after it ends.
    EXPECT_TRUE(window->findChildren<TfrmAbout *>().isEmpty());
}

TEST_F(MainMenuTest, DesignOptionsFollowAndSetTheCanvasColour)
{
    window->aNewTransaction->trigger();
    TfrmTransactionEditor &editor = *existingTransactionEditor();
    // Posts a colour straight to the editor and delivers it, so the canvas is 0xC0C0C0 before the
    // options window opens.
    postMessage(&editor, WM_SETCANVASCOLOR, 0xC0C0C0);
    QCoreApplication::sendPostedEvents(&editor);

    window->aDesignEnvironmentOptions->trigger();
    ASSERT_FALSE(frmDesignerOptions().isNull());
    TfrmDesignerOptions &options = *frmDesignerOptions();
    // The options window belongs to the editor and opens showing the editor's current colour.
    EXPECT_EQ(options.parent(), &editor);
    EXPECT_TRUE(options.isVisible());
    EXPECT_EQ(options.ColorComboBox1->color(), 0xC0C0C0);

    // A choice posts WM_SETCANVASCOLOR to the editor, and delivering posted events applies it.
    options.ColorComboBox1->setColor(0x00FFFF);
    QCoreApplication::sendPostedEvents(&editor);
    EXPECT_EQ(editor.canvasColor(), 0x00FFFF);
}

TEST_F(MainMenuTest, DesignOptionsWithoutAnEditorDoNothing)
{
    // Calls the handler directly, past the hidden action; with no editor it must create neither an
    // options window nor an editor.
    window->aDesignEnvironmentOptionsExecute();
    EXPECT_TRUE(frmDesignerOptions().isNull());
    EXPECT_EQ(existingTransactionEditor(), nullptr);
}
