/*
 * Tests the transaction editor window, mostly through the window messages it receives: opening,
 * naming and renaming tabs, canvas colour, status bar notices, the window's popup, closing, and
 * node panels across tabs. The fixture takes the editor from getTransactionEditor and drives it
 * with sendMessage for work done before the call returns, or with postMessage for work that waits
 * for the event loop. Opening hands a TTransaction over in a TransactionHandover, and renaming
 * sends an object together with its new name. Results are read from the tab bar, the window title,
 * the status bar, the stored ini text and the model objects.
 */
#include "designer/editor/UITransactionEditor.h"

#include "designer/common/DesignerMessages.h"
#include "designer/editor/EditorCanvas.h"
#include "designer/editor/NodePanel.h"
#include "designer/common/TransactionHandover.h"
#include "model/OBJTransaction.h"
#include "platform/qt/WindowMessage.h"
#include "tests/designer/DesignerFixture.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>

namespace
{

// Tab labels in tab order, so whole lists can be compared at once.
std::vector<std::string> tabTexts(const TfrmTransactionEditor &editor)
{
    std::vector<std::string> texts;
    for (int i = 0; i < editor.TabControl1->count(); ++i)
        texts.push_back(editor.TabControl1->tabText(i).toStdString());
    return texts;
}

// A transaction with a code and a name, standing for one read from storage; a bare TTransaction
// has neither, and the editor names it BusinessProcessN.
std::unique_ptr<TTransaction> storedTransaction(const std::string &code, const std::string &name)
{
    auto transaction = std::make_unique<TTransaction>();
    transaction->setCode(code);
    transaction->setName(name);
    return transaction;
}

} // namespace

class TransactionEditorTest : public DesignerFixture
{
protected:
    // Bound when the fixture is built; the first call to getTransactionEditor makes the editor.
    TfrmTransactionEditor &editor = *getTransactionEditor(nullptr);

    void openNew() { open(std::make_unique<TTransaction>()); }
    void open(std::unique_ptr<TTransaction> transaction)
    {
        // The handover takes ownership of the transaction, so the test keeps no pointer to it.
        sendMessage(&editor, WM_OPENTRANSACTION, 0, TransactionHandover(std::move(transaction)));
    }
    void rename(TPersistentEx *object, const std::string &name)
    {
        // Pairs the object with its new name; the editor decides whether the object is the one it
        // shows.
        sendMessage(&editor, WM_RENAMEOBJECT, 0, TNAMEINFO { object, name });
    }
};

TEST_F(TransactionEditorTest, OneEditorIsMadeOnFirstUse)
{
    // Later calls return the same editor, and existingTransactionEditor finds it without making a
    // new one.
    EXPECT_EQ(getTransactionEditor(nullptr), &editor);
    EXPECT_EQ(existingTransactionEditor(), &editor);
}

TEST_F(TransactionEditorTest, SentTransactionHasItsTabWhenSendReturns)
{
    // Checked right after the send, with no event processing in between.
    sendMessage(&editor, 1024, 0, TransactionHandover(std::make_unique<TTransaction>()));

    EXPECT_EQ(tabTexts(editor), std::vector<std::string> { "BusinessProcess1" });
    ASSERT_NE(editor.currentTransaction(), nullptr);
    EXPECT_EQ(editor.currentTransaction()->getName(), "BusinessProcess1");
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Lumivar - BusinessProcess1"));
}

TEST_F(TransactionEditorTest, RenamedFirstTabFreesItsNumber)
{
    openNew();
    openNew();
    editor.TabControl1->setCurrentIndex(0);
    rename(editor.currentTransaction(), "X");
    openNew();

    // Trace: BusinessProcess1 and BusinessProcess2 are opened, the first is renamed X, so the next
    // new tab takes the freed number 1 and is added at the end.
    EXPECT_EQ(tabTexts(editor),
        (std::vector<std::string> { "X", "BusinessProcess2", "BusinessProcess1" }));
    EXPECT_EQ(editor.currentTransaction()->getName(), "BusinessProcess1");
    EXPECT_EQ(editor.TabControl1->currentIndex(), 2);
}

TEST_F(TransactionEditorTest, StoredTransactionKeepsItsCodeAndNameEvenTwice)
{
    open(storedTransaction("QX7", "Orders"));
    open(storedTransaction("QX7", "Orders"));

    // Opening the same stored transaction twice gives two tabs; names are neither merged nor
    // numbered.
    EXPECT_EQ(tabTexts(editor), (std::vector<std::string> { "Orders", "Orders" }));
    EXPECT_EQ(editor.currentTransaction()->getCode(), "QX7");
    EXPECT_EQ(editor.transactionCount(), 2);
}

TEST_F(TransactionEditorTest, SelectingATabShowsItsTransaction)
{
    open(storedTransaction("A1", "Alpha"));
    open(storedTransaction("B2", "Beta"));

    // Changing the tab alone switches the current transaction and the title.
    editor.TabControl1->setCurrentIndex(0);

    EXPECT_EQ(editor.currentTransaction()->getCode(), "A1");
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Lumivar - Alpha"));
}

TEST_F(TransactionEditorTest, RenameOfTheCurrentTransactionRenamesItAndItsTab)
{
    openNew();
    TTransaction *current = editor.currentTransaction();

    rename(current, "Invoices");

    EXPECT_EQ(current->getName(), "Invoices");
    EXPECT_EQ(tabTexts(editor), std::vector<std::string> { "Invoices" });
}

TEST_F(TransactionEditorTest, RenameOfAnObjectNotShownChangesNothing)
{
    open(storedTransaction("A1", "Alpha"));
    open(storedTransaction("B2", "Beta"));
    // Both tabs are visited first, so Alpha has been shown before and is only not current when the
    // rename arrives.
    editor.TabControl1->setCurrentIndex(0);
    editor.TabControl1->setCurrentIndex(1);
    TTransaction other;
    other.setName("Other");

    rename(&other, "Changed");
    editor.TabControl1->setCurrentIndex(0);
    TTransaction *alpha = editor.currentTransaction();
    editor.TabControl1->setCurrentIndex(1);
    // Alpha is a real transaction of the editor but not the current one, so the rename is ignored.
    rename(alpha, "Changed");

    EXPECT_EQ(tabTexts(editor), (std::vector<std::string> { "Alpha", "Beta" }));
    EXPECT_EQ(alpha->getName(), "Alpha");
    EXPECT_EQ(other.getName(), "Other");
}

TEST_F(TransactionEditorTest, TransactionRenamedRefreshesEveryTabAndTheCaption)
{
    open(storedTransaction("A1", "Alpha"));
    TTransaction *alpha = editor.currentTransaction();
    open(storedTransaction("B2", "Beta"));
    TTransaction *beta = editor.currentTransaction();
    // The names are changed on the model directly, bypassing the rename message, so only the
    // message below can bring the tabs up to date.
    alpha->setName("Alpha2");
    beta->setName("Beta2");

    sendMessage(&editor, WM_TRANSACTIONRENAMED);

    EXPECT_EQ(tabTexts(editor), (std::vector<std::string> { "Alpha2", "Beta2" }));
    // The title follows Beta, the last opened and so current transaction.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Lumivar - Beta2"));
}

TEST_F(TransactionEditorTest, PostedCanvasColourWaitsForTheEventLoop)
{
    // The lowest byte holds red, as the QColor(255, 0, 0) check below shows.
    const TColor red = 0x0000FF;
    postMessage(&editor, WM_SETCANVASCOLOR, red);
    // A posted message is only queued, so the colour is still the default until posted events are
    // delivered.
    EXPECT_EQ(editor.canvasColor(), clWhite);

    QCoreApplication::sendPostedEvents(&editor);

    EXPECT_EQ(editor.canvasColor(), red);
    EXPECT_EQ(editor.ScrollBox1->palette().color(QPalette::Window), QColor(255, 0, 0));
}

TEST_F(TransactionEditorTest, ReadOnlyStatusShowsAndClearsTheNotice)
{
    sendMessage(&editor, WM_READONLYSTATUS, 1);
    EXPECT_EQ(editor.StatusBar1->currentMessage(), QStringLiteral("Read-Only Area"));

    sendMessage(&editor, WM_READONLYSTATUS, 0);
    // Sending 0 clears the status bar message to an empty string.
    EXPECT_EQ(editor.StatusBar1->currentMessage(), QString());
}

TEST_F(TransactionEditorTest, LongHintOfAnyWindowShowsInTheStatusBar)
{
    // This widget has no link to the editor, so its status tip must be picked up beyond the
    // editor's own widgets.
    QWidget elsewhere;
    QStatusTipEvent tip(QStringLiteral("Create a new Transaction Diagram"));

    QCoreApplication::sendEvent(&elsewhere, &tip);

    EXPECT_EQ(
        editor.StatusBar1->currentMessage(), QStringLiteral("Create a new Transaction Diagram"));
}

TEST_F(TransactionEditorTest, PopupOnTheWindowOffersScriptGenerationForTheTransaction)
{
    openNew();

    editor.FormContextPopup();

    EXPECT_EQ(editor.selectedObject(), editor.currentTransaction());
    EXPECT_TRUE(editor.GenerateCommandScript1->isVisible());
    EXPECT_TRUE(editor.Configure1->isVisible());
    EXPECT_FALSE(editor.DeleteConnection1->isVisible());
    // These items belong to connections and panels, so they are hidden for the window popup.
    EXPECT_FALSE(editor.SetBreakpoint1->isVisible());
}

TEST_F(TransactionEditorTest, BreakpointItemOnlyTogglesItsCheckMark)
{
    openNew();
    editor.SetBreakpoint1->trigger();
    EXPECT_TRUE(editor.SetBreakpoint1->isChecked());
    editor.SetBreakpoint1->trigger();
    EXPECT_FALSE(editor.SetBreakpoint1->isChecked());
    // Triggering the item twice changes only its check mark; the transaction count is untouched.
    EXPECT_EQ(editor.transactionCount(), 1);
}

TEST_F(TransactionEditorTest, TransactionPostedToAClosedEditorIsFreed)
{
    postMessage(
        &editor, WM_OPENTRANSACTION, 0, TransactionHandover(std::make_unique<TTransaction>()));
    // The editor closes before the posted open is delivered.
    editor.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(existingTransactionEditor(), nullptr);
}

TEST_F(TransactionEditorTest, PlacementIsStoredWhenTheEditorCloses)
{
    editor.show();
    editor.setGeometry(40, 50, 700, 400);
    editor.close();

    std::string ini = readIni();
    EXPECT_NE(ini.find("[TfrmTransactionEditor]"), std::string::npos);
    // The stored position is left, top, right, bottom: 40 + 700 = 740 and 50 + 400 = 450.
    EXPECT_NE(ini.find("NormPos=40,50,740,450"), std::string::npos) << ini;
}

TEST_F(TransactionEditorTest, EachTabShowsItsNodesAndKeepsTheirMovedPlaces)
{
    auto first = storedTransaction("1", "First");
    auto node = std::make_unique<TBusinessObject>();
    node->setCode("10");
    node->setName("BusinessObject1");
    node->setLeft(20);
    node->setTop(30);
    node->setWidth(150);
    node->setHeight(52);
    // The raw pointer stays valid after ownership moves into the business object collection; it is
    // used to look up the node's panel.
    TBusinessObject *shown = first->getBusinessObjects().add(std::move(node));
    // Shown, as the editor is when a user moves panels: a move reaches the node as it happens.
    editor.show();
    open(std::move(first));
    NodePanel *panel = editor.findObjectPanel(*shown);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(20, 30, 150, 52));
    EXPECT_EQ(panel->objectName(), QStringLiteral("BusinessObject1"));

    // Moving the panel by hand stands for a user's move of the node.
    panel->setGeometry(60, 70, 200, 90);
    open(storedTransaction("2", "Second"));
    // Opening another tab removes the first tab's panels, so no panel exists for the node.
    EXPECT_EQ(editor.findObjectPanel(*shown), nullptr);
    editor.TabControl1->setCurrentIndex(0);

    // The moved place was written back to the node, and the panel rebuilt on returning to the tab
    // uses it.
    EXPECT_EQ((QRect(shown->getLeft(), shown->getTop(), shown->getWidth(), shown->getHeight())),
        QRect(60, 70, 200, 90));
    ASSERT_NE(editor.findObjectPanel(*shown), nullptr);
    EXPECT_EQ(editor.findObjectPanel(*shown)->geometry(), QRect(60, 70, 200, 90));
}
