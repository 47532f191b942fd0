// The object inspector's window: its rows' editors (names, field values, the statement
// editor's button), the choice of servlet, refreshes, closing, and how the grid looks.

#include "tests/designer/inspector/InspectorFixture.h"

#include "model/OBJConditionalObject.h"
#include "model/OBJTransaction.h"
#include "tests/designer/Screenshots.h"
#include "tests/support/RowName.h"
#include "tests/support/qt/BoxClosedByEnter.h"
#include "widgets/PropertyGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace
{

// Typing "a b" must leave "ab", the space being refused, while the owner is told a rename on each
// of the three keys: "a", then "a" again for the refused space, then "ab". Pasting "x y" must
// insert nothing at all, not even the letters, or the text would read "abxy".
TEST_F(ObjectInspector, ObjectNameTakesOnlyNameCharactersAndRenamesOnEveryKey)
{
    auto node = businessObject();
    open(node.get());
    QLineEdit *editor = editRow("^Object Name");
    ASSERT_NE(editor, nullptr);
    // The editor is emptied first so the typed keys alone decide the names reported to the owner.
    editor->clear();
    QTest::keyClicks(editor, QStringLiteral("a b"));

    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    EXPECT_EQ(owner.records,
        std::vector<InspectorOwner::Record>(
            { { WM_RENAMEOBJECT, "a" }, { WM_RENAMEOBJECT, "a" }, { WM_RENAMEOBJECT, "ab" } }));

    QApplication::clipboard()->setText(QStringLiteral("x y"));
    editor->paste();
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
}

// Renaming: the usual ways of selecting the old name select it, so typing replaces it.
struct NameSelectionCase {
    // Printed as the case's name in test output.
    const char *name;
    // Selects the whole name in one way; the test checks the selection right after it runs.
    std::function<void(QLineEdit &)> select;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const NameSelectionCase &row, std::ostream *out)
{
    *out << row.name;
}

class NameSelectionTest : public ObjectInspector,
                          public testing::WithParamInterface<NameSelectionCase>
{
};

// Each way of selecting must select the full "BusinessObject1", so three typed keys replace it and
// the owner's last rename carries just "Zed".
TEST_P(NameSelectionTest, TypingReplacesTheSelectedName)
{
    auto node = businessObject();
    open(node.get());
    QLineEdit *editor = editRow("^Object Name");
    ASSERT_NE(editor, nullptr);
    // The cursor starts inside the name, so no way of selecting can pass by finding the cursor
    // already at one end of it.
    editor->setCursorPosition(3);
    GetParam().select(*editor);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("BusinessObject1"));
    QTest::keyClicks(editor, QStringLiteral("Zed"));
    EXPECT_EQ(editor->text(), QStringLiteral("Zed"));
    EXPECT_EQ(owner.records.back(), (InspectorOwner::Record { WM_RENAMEOBJECT, "Zed" }));
}

INSTANTIATE_TEST_SUITE_P(Ways, NameSelectionTest,
    testing::Values(
        NameSelectionCase { "CtrlA",
            [](QLineEdit &editor) {
                // As the X server types it: the key carries the control character.
                const QString control(QChar(0x01));
                // Sent by hand so the press and release carry exactly this text with the key and
                // modifier.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, control);
                QCoreApplication::sendEvent(&editor, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, control);
                QCoreApplication::sendEvent(&editor, &release);
            } },
        NameSelectionCase { "DoubleClick",
            [](QLineEdit &editor) {
                // Double-clicks 10 pixels in from the left at half height, over the name's text;
                // "BusinessObject1" has no word break, so the word under the click is the whole
                // name.
                QTest::mouseDClick(&editor, Qt::LeftButton, {}, QPoint(10, editor.height() / 2));
            } },
        NameSelectionCase { "ShiftEndFromTheStart",
            [](QLineEdit &editor) {
                // Home first, so Shift+End selects from the first character to the last.
                QTest::keyClick(&editor, Qt::Key_Home);
                QTest::keyClick(&editor, Qt::Key_End, Qt::ShiftModifier);
            } }),
    rowName);

// Of the three keys in x"y only the quote is refused, so the field holds "xy"; the row then shows
// the with-value picture and the owner is told to recolour bindings. A pasted text holding quotes
// must add nothing, or the value would grow past "xy".
TEST_F(ObjectInspector, FieldValueTakesEveryKeyButADoubleQuote)
{
    auto node = businessObject();
    open(node.get());
    QLineEdit *editor = editRow("^Fields^B");
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("x\"y"));

    EXPECT_EQ(node->getFields().findByName("B")->getValue(), "xy");
    EXPECT_EQ(row("^Fields^B")->picture(), TfrmObjectInspector::FieldWithValue);
    EXPECT_EQ(owner.records.back(), (InspectorOwner::Record { WM_RECOLORBINDINGS, "" }));
    // Three regenerations for three keys, the refused quote counted with the others.
    EXPECT_EQ(regenerations, 3);
    QApplication::clipboard()->setText(QStringLiteral("\"quoted\""));
    editor->paste();
    EXPECT_EQ(node->getFields().findByName("B")->getValue(), "xy");
}

// Keys come through the inspector's window to the row editor that has the focus, as a
// person's do.
class KeysThroughTheWindow : public ObjectInspector
{
protected:
    // Activates the inspector and waits until it is active, so keys sent to its window handle
    // reach the focused row editor. Returns null, focusing nothing, when the row has no line
    // editor; EXPECT_TRUE is used because an ASSERT cannot return a pointer.
    QLineEdit *focusRow(const char *path)
    {
        inspector->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(inspector));
        QLineEdit *editor = editRow(path);
        if (editor)
            editor->setFocus();
        return editor;
    }
};

// A box answered with Enter while a row is being edited: its press closes the box, its
// release lands in the row, and that release is no key of the row's.
struct RowUnderABoxCase {
    const char *name;
    const char *path;
    // Compared with the owner's last record after "z" is typed.
    InspectorOwner::Record typed; // what the owner is told last for "z" typed in the row
};

void PrintTo(const RowUnderABoxCase &row, std::ostream *out)
{
    *out << row.name;
}

class RowUnderABoxTest : public KeysThroughTheWindow,
                         public testing::WithParamInterface<RowUnderABoxCase>
{
};

// Types "z" through the window so the owner holds records, snapshots them with the regeneration
// count, then answers a box with Enter; neither the records nor the count may change afterwards.
TEST_P(RowUnderABoxTest, ReleaseOfTheEnterThatClosedABoxIsNoKeyOfTheRow)
{
    auto node = businessObject();
    open(node.get());
    QLineEdit *editor = focusRow(GetParam().path);
    ASSERT_NE(editor, nullptr);
    // Moves the cursor to the end without selecting, so "z" is appended: "BusinessObject1" becomes
    // "BusinessObject1z" instead of replacing a selection.
    editor->end(false);
    QTest::keyClick(inspector->windowHandle(), 'z');
    ASSERT_FALSE(owner.records.empty());
    EXPECT_EQ(owner.records.back(), GetParam().typed);
    // Copied by value so later records cannot change the snapshot.
    const std::vector<InspectorOwner::Record> told = owner.records;
    const int regenerated = regenerations;

    ASSERT_TRUE(closeBoxWithEnter(*inspector));

    EXPECT_EQ(owner.records, told);
    EXPECT_EQ(regenerations, regenerated);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowUnderABoxTest,
    testing::Values(
        RowUnderABoxCase { "ObjectName", "^Object Name", { WM_RENAMEOBJECT, "BusinessObject1z" } },
        RowUnderABoxCase { "FieldValue", "^Fields^B", { WM_RECOLORBINDINGS, "" } }),
    rowName);

// While the script viewer is open every field value typed regenerates the script, whose boxes
// a person answers with Enter: they come once for the key, not again for each answer.
TEST_F(KeysThroughTheWindow, BoxesAnsweredWithEnterComeOncePerKey)
{
    auto node = businessObject();
    open(node.get());
    // Runs during each regeneration and answers a box there with Enter, as a person would.
    whileRegenerating = [this] {
        // A run of boxes stops after a few, so a fault shows as a count, not as a hang.
        if (regenerations <= 3) {
            EXPECT_TRUE(closeBoxWithEnter(*inspector));
        }
    };
    QLineEdit *editor = focusRow("^Fields^B");
    ASSERT_NE(editor, nullptr);

    QTest::keyClick(inspector->windowHandle(), 'z');
    // Delivers posted events so a regeneration posted by the Enter's release is counted before the
    // checks.
    QCoreApplication::sendPostedEvents();

    // One key, one regeneration; an Enter release taken as a key would raise this to 2 or more.
    EXPECT_EQ(regenerations, 1);
    EXPECT_EQ(node->getFields().findByName("B")->getValue(), "z");
}

// The catalogue holds a copy of the node's own connector and Mail@h2, hence two combo entries.
// Choosing Mail copies its host, type, objects with their fields and parameters into the node
// while the node keeps its code "K1" and its name, so the owner is told the unchanged name
// "Connector1".
TEST_F(ObjectInspector, ChoosingAConnectorCopiesTheEntryAndKeepsTheNodesCode)
{
    auto catalogue = std::make_unique<TConnectorCollection>();
    catalogue->add(connectorNode());
    auto mail = std::make_unique<TConnector>("h2:Mail", "Mail");
    mail->setServletHostName("h2");
    mail->setServletTypeName("Mail");
    mail->setServletDisplayName("Mail@h2");
    auto letter = std::make_unique<TConnectorObject>(mail.get(), "Letter", "Letter");
    letter->getFields().add(std::make_unique<TConnectorObjectField>("To", "To"));
    mail->getConnectorObjects().add(std::move(letter));
    addParam(mail->getParams(), "sysConfigParamName0", "Server");
    catalogue->add(std::move(mail));
    setConnectorCollection(std::move(catalogue));
    auto node = connectorNode();
    open(node.get());
    // Making the row current opens its editor, a combo box for this row.
    inspector->rmInspector1->setCurrentRow(row("^Connector"));
    auto *combo = qobject_cast<QComboBox *>(inspector->rmInspector1->editor());
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    combo->setCurrentIndex(combo->findText(QStringLiteral("Mail@h2")));
    // setCurrentIndex does not emit activated, the signal for a user's choice, so it is emitted by
    // hand.
    Q_EMIT combo->activated(combo->currentIndex());

    EXPECT_EQ(node->getCode(), "K1");
    EXPECT_EQ(node->getServletHostName(), "h2");
    EXPECT_EQ(node->getServletTypeName(), "Mail");
    EXPECT_EQ(inspector->windowTitle(), QStringLiteral("Inspecting Mail@h2"));
    ASSERT_EQ(node->getConnectorObjects().size(), 1u);
    const TConnectorObject *copied = node->getConnectorObjects().find("Letter");
    ASSERT_NE(copied, nullptr);
    // The copied object belongs to the node, not to the catalogue entry it came from.
    EXPECT_EQ(copied->getOwner(), node.get());
    EXPECT_NE(copied->getFields().find("To"), nullptr);
    ASSERT_EQ(node->getParams().size(), 1u);
    EXPECT_EQ(node->getParams().find("sysConfigParamName0")->getName(), "Server");
    EXPECT_EQ(owner.records.back(), (InspectorOwner::Record { WM_RENAMEOBJECT, "Connector1" }));
    // The grid's rows are read only after the inspector's posted window messages are delivered, so
    // the rows' rebuild is not expected before then.
    QCoreApplication::sendPostedEvents(inspector, WindowMessageEvent::eventType());
    EXPECT_EQ(row("^Connector")->value(), "Mail@h2");
    EXPECT_NE(row("^Objects^Letter^To"), nullptr);
}

// Unlike a connector, choosing a transformer gives the node the entry's name "Sum" as well as its
// host, methods and parameters, while the code stays "T1"; a single box with an OK button is
// shown, and no method named "Add" is left on the node.
TEST_F(ObjectInspector, ChoosingATransformerTakesItsHostMethodsAndParameters)
{
    auto catalogue = std::make_unique<TTransformerCollection>();
    auto sum = std::make_unique<TTransformer>("h3:Sum", "Sum");
    sum->setServletHostName("h3");
    sum->setServletTypeName("Sum");
    sum->setServletDisplayName("Sum@h3");
    sum->getMethods().add(std::make_unique<TServletMethod>("Total", "Total"));
    addParam(sum->getParams(), "sysConfigParamName0", "Scale");
    catalogue->add(std::move(sum));
    setTransformerCollection(std::move(catalogue));
    auto node = transformerNode();
    open(node.get());
    inspector->rmInspector1->setCurrentRow(row("^Transformer"));
    auto *combo = qobject_cast<QComboBox *>(inspector->rmInspector1->editor());
    ASSERT_NE(combo, nullptr);
    // The catalogue holds only Sum, so it is entry 0.
    combo->setCurrentIndex(0);
    Q_EMIT combo->activated(0);

    EXPECT_EQ(prompts->boxes(),
        std::vector<PromptRecord>({ { "MESSAGE", "Transformer", PromptButtons::Ok } }));
    EXPECT_EQ(node->getCode(), "T1");
    EXPECT_EQ(node->getName(), "Sum");
    EXPECT_EQ(node->getServletHostName(), "h3");
    EXPECT_NE(node->getMethods().find("Total"), nullptr);
    EXPECT_EQ(node->getMethods().find("Add"), nullptr);
    EXPECT_EQ(node->getParams().find("sysConfigParamName0")->getName(), "Scale");
    EXPECT_EQ(owner.records.back(), (InspectorOwner::Record { WM_RENAMEOBJECT, "Sum" }));
}

// The Connections row's "..." button must open no statement editor; only the Statement Code row's
// button opens one, for this node and only once.
TEST_F(ObjectInspector, StatementCodeButtonOpensTheStatementEditor)
{
    TConditionalObject node;
    open(&node);
    inspector->rmInspector1->setCurrentRow(row("^Connections"));
    QTest::mouseClick(
        inspector->rmInspector1->editor()->findChild<QToolButton *>(), Qt::LeftButton);
    EXPECT_TRUE(statementEditors.empty());
    inspector->rmInspector1->setCurrentRow(row("^Statement Code"));
    QTest::mouseClick(
        inspector->rmInspector1->editor()->findChild<QToolButton *>(), Qt::LeftButton);
    EXPECT_EQ(statementEditors, std::vector<TConditionalObject *>({ &node }));
}

// The refresh message rereads values from the model: a field's value and picture for a business
// object, and the name and window title for a transaction.
TEST_F(ObjectInspector, FieldValuesAndTransactionNameAreRefreshedOnRequest)
{
    auto node = businessObject();
    open(node.get());
    node->getFields().findByName("B")->setValue("9");
    sendMessage(inspector, WM_REFRESHFIELDVALUES);
    EXPECT_EQ(row("^Fields^B")->value(), "9");
    EXPECT_EQ(row("^Fields^B")->picture(), TfrmObjectInspector::FieldWithValue);
    EXPECT_EQ(owner.records.back(), (InspectorOwner::Record { WM_RECOLORBINDINGS, "" }));
    // The first window is deleted outright before the second open, so inspector points to the
    // transaction's window only.
    delete inspector.data();

    TTransaction transaction;
    transaction.setName("Order");
    open(&transaction);
    transaction.setName("Order2");
    sendMessage(inspector, WM_REFRESHFIELDVALUES);
    EXPECT_EQ(row("^Object Name")->value(), "Order2");
    EXPECT_EQ(inspector->windowTitle(), QStringLiteral("Inspecting Order2"));
}

// A value changed in the script viewer reaches the inspector while the user is typing in that
// row: the open editor takes the viewer's value, and leaving the row keeps it.
struct ViewerChangeCase {
    const char *name;
    // Chooses the transaction's name row; false chooses field B of a business object.
    bool transaction; // else a business object's field
    // How the user leaves the edit after the refresh.
    std::function<void(TfrmObjectInspector &, QLineEdit &)> leave;
};

void PrintTo(const ViewerChangeCase &row, std::ostream *out)
{
    *out << row.name;
}

class ViewerChangeTest : public ObjectInspector,
                         public testing::WithParamInterface<ViewerChangeCase>
{
};

// The user's "1" is still in the open editor when the model is set to "15" and the refresh
// arrives; the editor must show "15", and leaving the row must not write "1" back to the row or
// the model.
TEST_P(ViewerChangeTest, TheViewersValueWins)
{
    auto business = businessObject();
    TTransaction transaction;
    transaction.setName("Order");
    const bool named = GetParam().transaction;
    // The two branches are different pointer types, so the transaction is cast to the common
    // TPersistentEx pointer.
    open(named ? static_cast<TPersistentEx *>(&transaction) : business.get());
    const char *path = named ? "^Object Name" : "^Fields^B";
    QLineEdit *editor = editRow(path);
    ASSERT_NE(editor, nullptr);
    // Replaces the whole text, so the editor holds "1", clearly apart from the "15" set below.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1"));

    if (named)
        transaction.setName("15");
    else
        business->getFields().findByName("B")->setValue("15");
    sendMessage(inspector, WM_REFRESHFIELDVALUES);
    EXPECT_EQ(editor->text(), QStringLiteral("15"));
    GetParam().leave(*inspector, *editor);

    EXPECT_EQ(row(path)->value(), "15");
    EXPECT_EQ(
        named ? transaction.getName() : business->getFields().findByName("B")->getValue(), "15");
}

// Leaves the edit by moving to another row.
const auto selectAnotherRow = [](TfrmObjectInspector &inspector, QLineEdit &) {
    inspector.rmInspector1->setCurrentRow(inspector.rmInspector1->row("^Connections"));
};
// Stays in the row but sends one more key, which must not put the typed "1" back.
const auto pressEnd
    = [](TfrmObjectInspector &, QLineEdit &editor) { QTest::keyClick(&editor, Qt::Key_End); };

INSTANTIATE_TEST_SUITE_P(Rows, ViewerChangeTest,
    testing::Values(ViewerChangeCase { "FieldThenAnotherRow", false, selectAnotherRow },
        ViewerChangeCase { "FieldThenAKeyInTheEditor", false, pressEnd },
        ViewerChangeCase { "TransactionNameThenAnotherRow", true, selectAnotherRow },
        ViewerChangeCase { "TransactionNameThenAKeyInTheEditor", true, pressEnd }),
    rowName);

// Closing tells the owner the inspector closed and names this window; the window is deleted later,
// so the deferred deletes are run before the pointer is checked.
TEST_F(ObjectInspector, ClosingTellsTheOwnerAndFreesTheWindow)
{
    auto node = businessObject();
    TfrmObjectInspector *window = open(node.get());
    window->close();
    EXPECT_EQ(owner.records.back().number, WM_INSPECTORCLOSED);
    EXPECT_EQ(owner.closed, std::vector<QObject *>({ window }));
    // Deferred deletes run only from an event loop or when sent like this, so without it the
    // pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(inspector.isNull());
}

TEST_F(ObjectInspector, CarriesTheRegularExpressionComponentWithItsOptions)
{
    using Custom = RegexComponent::RegularExpressionCustom;
    auto node = businessObject();
    open(node.get());
    // Found as a child by object name, so the window owns it and frees it with itself.
    ASSERT_NE(inspector->findChild<RegexComponent::RegularExpression *>(
                  QStringLiteral("RegularExpression1")),
        nullptr);
    EXPECT_EQ(
        inspector->RegularExpression1->matchOptions(), Custom::MatchSet(Custom::MatchDefault));
    EXPECT_EQ(inspector->RegularExpression1->expressionOptions(),
        Custom::OptionSet(Custom::EscapeInCharacterSets) | Custom::CharacterClasses
            | Custom::Intervals | Custom::BackReferences | Custom::NoLocaleSpecificCollation
            | Custom::Normal);
}

// The grid shows its colour behind every row, the current row's editor and the empty area
// below the rows alike; only the selected row's name may differ. Kept as
// ORVANEL_SCREENSHOT_DIR/orvanel-inspector-colour-<row>.png when that is set.
struct GridColourCase {
    const char *name;
    const char *currentRow; // null: no current row
};

void PrintTo(const GridColourCase &row, std::ostream *out)
{
    *out << row.name;
}

class GridColourTest : public ObjectInspector, public testing::WithParamInterface<GridColourCase>
{
};

// Colours the grid, expands every row, optionally opens an editor, then checks the value column:
// no near-white pixel outside the "..." button, and more than three quarters exactly the panel
// colour; for a 300 by 200 column that means over 45000 of 60000 pixels.
TEST_P(GridColourTest, RowsShowThePanelsColour)
{
    const QColor panelYellow(235, 235, 120);
    auto node = businessObject();
    open(node.get());
    inspector->setGridColor(panelYellow);
    inspector->rmInspector1->expandAll();
    if (GetParam().currentRow)
        inspector->rmInspector1->setCurrentRow(row(GetParam().currentRow));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(inspector));
    const QPixmap picture = inspector->grab();
    keepScreenshot(
        picture, (std::string("orvanel-inspector-colour-") + GetParam().name + ".png").c_str());
    // RGB32 drops alpha, so pixels compare by colour alone.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    const QRect grid = areaOf(inspector->rmInspector1->viewport(), inspector);
    // The value column is the grid's viewport minus the name column on its left, so a differently
    // coloured selected name cannot fail the check.
    const QRect values(grid.left() + PropertyGrid::NameColumnWidth, grid.top(),
        grid.width() - PropertyGrid::NameColumnWidth, grid.height());
    // The complex row's "..." button keeps the look of a button.
    QRect button;
    // button stays an empty QRect when the window has no such child.
    if (auto *complexButton = inspector->findChild<QToolButton *>(QStringLiteral("complexButton")))
        button = areaOf(complexButton, inspector);
    // Gray above 250 of 255 counts as white, allowing slight shading.
    auto white = [&](QRgb pixel) { return qGray(pixel) > 250; };
    // White pixels inside the button are subtracted because the button lies within the value
    // column and may keep them.
    EXPECT_EQ(countPixels(image, values, white) - countPixels(image, button, white), 0)
        << "no white shows through the value column";
    const int area = values.width() * values.height();
    EXPECT_GT(countPixels(image, values, [&](QRgb pixel) { return QColor(pixel) == panelYellow; }),
        area * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Rows, GridColourTest,
    testing::Values(GridColourCase { "NoCurrentRow", nullptr },
        GridColourCase { "TextEditorOpen", "^Fields^A" },
        GridColourCase { "ComplexEditorOpen", "^Persistence Rules" }),
    rowName);

} // namespace
