/*
 * Tests PropertyGrid, a tree of name and value rows addressed by caret-separated paths. Each row's
 * kind decides which editor opens when the row becomes current. Plain tests use only the row
 * calls. The ShownPropertyGrid fixture puts the grid and a second line edit in an active window,
 * so the focus can leave the editor. Parameterised suites cover key sequences, values set from
 * outside, drags of the name/value split, and tooltips for text drawn cut short. Lambdas record
 * signals in the order they arrive, so the tests can check both the order and the grid's state at
 * each one.
 */
#include "widgets/PropertyGrid.h"

#include "tests/support/RowName.h"
#include "tests/support/qt/BoxClosedByEnter.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// Paths come in rows() order, which the first test shows is parent before child and in insertion
// order.
std::vector<std::string> paths(const PropertyGrid &grid)
{
    std::vector<std::string> all;
    for (PropertyItem *row : grid.rows())
        all.push_back(row->path());
    return all;
}

// The leading caret is optional, so "Fields^A" and "^Fields^A" name the same row. addRow returns
// nullptr for a duplicate path, for a parent that does not exist, and for an empty path. A row's
// name is the last path segment; column 0 shows the name and column 1 the value. The name column
// starts 120 wide.
TEST(PropertyGrid, RowsAreAddressedByCaretPathsAndADuplicateIsRefused)
{
    PropertyGrid grid;
    ASSERT_NE(grid.addRow("Connections", PropertyKind::Complex, "<Connections>"), nullptr);
    ASSERT_NE(grid.addRow("Fields", PropertyKind::Complex, "<Fields>"), nullptr);
    PropertyItem *field = grid.addRow("Fields^A", PropertyKind::String, "7");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(grid.addRow("^Fields^B", PropertyKind::String, ""), nullptr);

    EXPECT_EQ(grid.addRow("Fields^A", PropertyKind::String, "other"), nullptr);
    EXPECT_EQ(grid.addRow("^Connections", PropertyKind::String, ""), nullptr);
    EXPECT_EQ(grid.addRow("Missing^A", PropertyKind::String, ""), nullptr);
    EXPECT_EQ(grid.addRow("", PropertyKind::String, ""), nullptr);

    EXPECT_EQ(paths(grid),
        std::vector<std::string>({ "^Connections", "^Fields", "^Fields^A", "^Fields^B" }));
    EXPECT_EQ(grid.row("^Fields^A"), field);
    EXPECT_EQ(grid.row("Fields^A"), field);
    EXPECT_EQ(field->name(), "A");
    EXPECT_EQ(field->value(), "7");
    EXPECT_EQ(field->text(0), QStringLiteral("A"));
    EXPECT_EQ(field->text(1), QStringLiteral("7"));
    EXPECT_EQ(field->parent(), grid.row("^Fields"));
    EXPECT_EQ(grid.header()->sectionSize(0), 120);

    // After clearRows a path used before can be added again.
    grid.clearRows();
    EXPECT_TRUE(grid.rows().empty());
    EXPECT_NE(grid.addRow("Fields", PropertyKind::Complex, "<Fields>"), nullptr);
}

// The masked text has one password character per character of the value: 9 for 9, none for an
// empty value, 3 for "abc". value() keeps the real text.
TEST(PropertyGrid, PasswordRowShowsItsCharacterForEveryCharacterOfTheValue)
{
    PropertyGrid grid;
    PropertyItem *row = grid.addRow("Password", PropertyKind::String, "*********");
    row->setPasswordChar('*');
    EXPECT_EQ(row->text(1), QStringLiteral("*********"));
    row->setValue("");
    EXPECT_EQ(row->text(1), QString());
    row->setValue("abc");
    EXPECT_EQ(row->text(1), QStringLiteral("***"));
    EXPECT_EQ(row->value(), "abc");
}

class ShownPropertyGrid : public testing::Test
{
protected:
    void SetUp() override
    {
        // The window owns the grid and the second line edit, which is there only so a test can
        // move the focus out of the editor.
        auto *layout = new QVBoxLayout(&window);
        grid = new PropertyGrid(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        window.resize(314, 415);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Returns nullptr when there is no editor or the editor is not a QLineEdit.
    QLineEdit *lineEditor() const { return qobject_cast<QLineEdit *>(grid->editor()); }

    QWidget window;
    PropertyGrid *grid = nullptr;
    QLineEdit *other = nullptr;
};

// Making a row current builds the editor for its kind. A string row gets a line edit with the
// row's length limit and echo mode. A combo row gets a combo box holding the choices, with the
// value current. An integer row gets a spin box set from the value. A complex row gets a widget
// that holds a tool button. editorCreated fires once for each row made current, 5 in all here.
TEST_F(ShownPropertyGrid, SelectingARowCreatesTheEditorOfItsKind)
{
    PropertyItem *name = grid->addRow("Object Name", PropertyKind::String, "BusinessObject1");
    name->setMaxLength(20);
    PropertyItem *secret = grid->addRow("Password", PropertyKind::String, "pw");
    secret->setPasswordChar('*');
    PropertyItem *choice = grid->addRow("Connector", PropertyKind::Combo, "Mail@h2");
    choice->setChoices({ "Files@h1", "Mail@h2" });
    PropertyItem *height = grid->addRow("Height", PropertyKind::Integer, "80");
    PropertyItem *complex = grid->addRow("Connections", PropertyKind::Complex, "<Connections>");
    QSignalSpy created(grid, &PropertyGrid::editorCreated);
    EXPECT_EQ(grid->editor(), nullptr);

    grid->setCurrentRow(name);
    ASSERT_NE(lineEditor(), nullptr);
    EXPECT_EQ(lineEditor()->text(), QStringLiteral("BusinessObject1"));
    EXPECT_EQ(lineEditor()->maxLength(), 20);
    EXPECT_EQ(lineEditor()->echoMode(), QLineEdit::Normal);
    ASSERT_EQ(created.count(), 1);
    // The second argument of editorCreated is the editor widget itself.
    EXPECT_EQ(created[0][1].value<QWidget *>(), grid->editor());

    grid->setCurrentRow(secret);
    ASSERT_NE(lineEditor(), nullptr);
    EXPECT_EQ(lineEditor()->echoMode(), QLineEdit::Password);
    // The row's password character reaches the editor through its style hint.
    EXPECT_EQ(lineEditor()->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter), '*');

    grid->setCurrentRow(choice);
    auto *combo = qobject_cast<QComboBox *>(grid->editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Mail@h2"));

    grid->setCurrentRow(height);
    auto *spin = qobject_cast<QSpinBox *>(grid->editor());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 80);

    grid->setCurrentRow(complex);
    EXPECT_NE(grid->editor()->findChild<QToolButton *>(), nullptr);
    EXPECT_EQ(created.count(), 5);

    // Making no row current removes the editor.
    grid->setCurrentRow(nullptr);
    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(grid->currentRow(), nullptr);
}

// The key handler gets the character by reference: setting it to 0 drops the key and any other
// value replaces it. A release is reported for every key, dropped ones included. Trace: 'a' gives
// "a", the dropped space leaves "a", 'b' gives "ab", '!' becomes '_' giving "ab_", and Backspace,
// reported as '\b', gives "ab".
TEST_F(ShownPropertyGrid, KeyPressHandlerDropsOrReplacesKeysAndReleaseFollowsEveryKey)
{
    PropertyItem *name = grid->addRow("Object Name", PropertyKind::String, "");
    std::vector<char> pressed;
    std::vector<std::string> released;
    QObject::connect(grid, &PropertyGrid::editorKeyPress, grid, [&](PropertyItem *, char &key) {
        pressed.push_back(key);
        if (key == ' ')
            key = 0;
        else if (key == '!')
            key = '_';
    });
    QObject::connect(
        grid, &PropertyGrid::editorKeyRelease, grid, [&](PropertyItem *row, QKeyEvent *) {
            released.push_back(row->name() + "=" + grid->editorText());
        });
    grid->setCurrentRow(name);
    ASSERT_NE(lineEditor(), nullptr);

    QTest::keyClicks(lineEditor(), QStringLiteral("a b!"));
    QTest::keyClick(lineEditor(), Qt::Key_Backspace);

    EXPECT_EQ(lineEditor()->text(), QStringLiteral("ab"));
    EXPECT_EQ(pressed, std::vector<char>({ 'a', ' ', 'b', '!', '\b' }));
    EXPECT_EQ(released,
        std::vector<std::string>({ "Object Name=a", "Object Name=a", "Object Name=ab",
            "Object Name=ab_", "Object Name=ab" }));
    // Typing changes only the editor; the row takes the text when commitEditor runs.
    EXPECT_EQ(name->value(), "");
    grid->commitEditor();
    EXPECT_EQ(name->value(), "ab");
}

// Keys travel through the window to the editor that has the focus, as a person's do; only the
// releases of keys pressed in the editor are reported.
struct KeySequenceCase {
    const char *name;
    std::function<void(QWidget &window, QLineEdit &editor, QLineEdit &other)> keys;
    std::vector<std::string> reported; // the editor's text at each reported release
};

// gtest prints a parameter through this, so failing cases are shown by name.
void PrintTo(const KeySequenceCase &row, std::ostream *out)
{
    *out << row.name;
}

class KeySequence : public ShownPropertyGrid, public testing::WithParamInterface<KeySequenceCase>
{
};

// The editor gets the focus first; each case then drives keys through the window and records the
// editor's text at every reported release.
TEST_P(KeySequence, ReportsTheReleasesOfKeysPressedInTheEditor)
{
    PropertyItem *name = grid->addRow("Object Name", PropertyKind::String, "");
    std::vector<std::string> reported;
    QObject::connect(grid, &PropertyGrid::editorKeyRelease, grid,
        [&](PropertyItem *, QKeyEvent *) { reported.push_back(grid->editorText()); });
    grid->setCurrentRow(name);
    ASSERT_NE(lineEditor(), nullptr);
    lineEditor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineEditor()->hasFocus(); }, 1000));

    GetParam().keys(window, *lineEditor(), *other);

    EXPECT_EQ(reported, GetParam().reported);
}

// The three cases trace the rule. Plain keys are each reported. The Enter that closes a box in
// between is not reported. A key pressed in the editor is not reported if the focus went to the
// other line edit and came back before the key was released.
INSTANTIATE_TEST_SUITE_P(, KeySequence,
    testing::Values(KeySequenceCase { "OwnKeys",
                        [](QWidget &window, QLineEdit &, QLineEdit &) {
                            QTest::keyClick(window.windowHandle(), 'a');
                            QTest::keyClick(window.windowHandle(), 'b');
                        },
                        { "a", "ab" } },
        KeySequenceCase { "EnterThatClosedABox",
            [](QWidget &window, QLineEdit &, QLineEdit &) {
                QTest::keyClick(window.windowHandle(), 'a');
                EXPECT_TRUE(closeBoxWithEnter(window));
                QTest::keyClick(window.windowHandle(), 'b');
            },
            { "a", "ab" } },
        KeySequenceCase { "KeyHeldWhileTheFocusWasAway",
            [](QWidget &window, QLineEdit &editor, QLineEdit &other) {
                QTest::keyPress(window.windowHandle(), 'a');
                other.setFocus();
                editor.setFocus();
                QTest::keyRelease(window.windowHandle(), 'a');
            },
            {} }),
    rowName);

// A paste that holds any refused character is refused whole, so selecting all and pasting leaves
// "x". A paste of allowed characters replaces the selection.
TEST_F(ShownPropertyGrid, CharacterRuleHoldsForPastedText)
{
    PropertyItem *value = grid->addRow("Value", PropertyKind::String, "x");
    grid->setCharacterRule([](const PropertyItem &, char character) { return character != '"'; });
    grid->setCurrentRow(value);
    ASSERT_NE(lineEditor(), nullptr);
    QApplication::clipboard()->setText(QStringLiteral("say \"hi\""));
    lineEditor()->selectAll();
    lineEditor()->paste();
    EXPECT_EQ(lineEditor()->text(), QStringLiteral("x"));
    QApplication::clipboard()->setText(QStringLiteral("fine"));
    lineEditor()->paste();
    EXPECT_EQ(lineEditor()->text(), QStringLiteral("fine"));
}

// Text that already holds refused characters can still be edited. Trace: "a \"b\"" plus 'c' gives
// "a \"b\"c". The typed quote is refused. Home then Delete removes the 'a', leaving " \"b\"c".
TEST_F(ShownPropertyGrid, TextThatAlreadyBrokeTheRuleStaysEditable)
{
    PropertyItem *value = grid->addRow("Value", PropertyKind::String, "a \"b\"");
    grid->setCharacterRule([](const PropertyItem &, char character) { return character != '"'; });
    grid->setCurrentRow(value);
    ASSERT_NE(lineEditor(), nullptr);
    lineEditor()->setFocus();
    lineEditor()->end(false);
    QTest::keyClicks(lineEditor(), QStringLiteral("c\""));
    QTest::keyClick(lineEditor(), Qt::Key_Home);
    QTest::keyClick(lineEditor(), Qt::Key_Delete);
    EXPECT_EQ(lineEditor()->text(), QStringLiteral(" \"b\"c"));
}

// itemIndexChanging fires before the next row's editor is created. At that point the editor still
// holds "2" and the old row still holds "1".
TEST_F(ShownPropertyGrid, MovingTheSelectionReportsTheOldRowWhileItsEditorHoldsTheText)
{
    PropertyItem *port = grid->addRow("Port", PropertyKind::String, "1");
    PropertyItem *host = grid->addRow("Host", PropertyKind::String, "h1");
    std::vector<std::string> events;
    QObject::connect(
        grid, &PropertyGrid::itemIndexChanging, grid, [&](PropertyItem *from, PropertyItem *to) {
            events.push_back("changing " + from->name() + "->" + to->name() + " editor "
                + grid->editorText() + " row " + from->value());
        });
    QObject::connect(grid, &PropertyGrid::editorCreated, grid,
        [&](PropertyItem *row, QWidget *) { events.push_back("created " + row->name()); });
    grid->setCurrentRow(port);
    lineEditor()->setText(QStringLiteral("2"));
    grid->setCurrentRow(host);

    EXPECT_EQ(events,
        std::vector<std::string>(
            { "created Port", "changing Port->Host editor 2 row 1", "created Host" }));
    // Leaving a row takes its editor's text, as the grid's own rows always show what was typed.
    EXPECT_EQ(port->value(), "2");
}

// The handler clears the rows and adds a new one while the selection is moving. The grid must go
// on without using the rows it removed, leaving only the new Port row, valued 9.
TEST_F(ShownPropertyGrid, HandlerThatRebuildsTheRowsWhileTheSelectionMovesIsSafe)
{
    grid->addRow("Port", PropertyKind::String, "1");
    grid->addRow("Host", PropertyKind::String, "h1");
    QObject::connect(
        grid, &PropertyGrid::itemIndexChanging, grid, [&](PropertyItem *, PropertyItem *) {
            grid->clearRows();
            grid->addRow("Port", PropertyKind::String, "9");
        });
    grid->setCurrentRow(grid->row("Port"));
    grid->setCurrentRow(grid->row("Host"));
    EXPECT_EQ(paths(*grid), std::vector<std::string>({ "^Port" }));
    EXPECT_EQ(grid->row("Port")->value(), "9");
}

// The focus moves to the other line edit asynchronously, so the test waits for the exit signal
// rather than checking at once. The signal fires once and carries the row.
TEST_F(ShownPropertyGrid, LeavingTheEditorForAnotherControlIsAnExit)
{
    PropertyItem *port = grid->addRow("Port", PropertyKind::String, "1");
    QSignalSpy exits(grid, &PropertyGrid::editorExit);
    grid->setCurrentRow(port);
    ASSERT_NE(lineEditor(), nullptr);
    lineEditor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineEditor()->hasFocus(); }, 1000));
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return exits.count() > 0; }, 1000));
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(exits[0][0].value<PropertyItem *>(), port);
}

// A click on another row takes the focus before it moves the selection: the editor is left
// once, and says so, until it has the focus again.
TEST_F(ShownPropertyGrid, AnEditorIsLeftOncePerVisit)
{
    PropertyItem *port = grid->addRow("Port", PropertyKind::String, "1");
    grid->addRow("Host", PropertyKind::String, "h1");
    QSignalSpy exits(grid, &PropertyGrid::editorExit);
    grid->setCurrentRow(port);
    lineEditor()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineEditor()->hasFocus(); }, 1000));
    // While the editor has the focus, editorLeft is false.
    EXPECT_FALSE(grid->editorLeft());
    std::vector<bool> leftWhenChanging;
    QObject::connect(grid, &PropertyGrid::itemIndexChanging, grid,
        [&](PropertyItem *, PropertyItem *) { leftWhenChanging.push_back(grid->editorLeft()); });
    const QRect host = grid->visualItemRect(grid->row("Host"));
    // The click lands at x = 20, inside the name column of the Host row.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, host.center().y()));

    // One exit is reported, and editorLeft is already true when itemIndexChanging runs; once the
    // Host editor has the focus, editorLeft is false again.
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(leftWhenChanging, std::vector<bool>({ true }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lineEditor()->hasFocus(); }, 1000));
    EXPECT_FALSE(grid->editorLeft());
}

// discardEditor drops the editor and the current row without taking the typed "2" and without
// emitting exit or change signals.
TEST_F(ShownPropertyGrid, DiscardingTheEditorKeepsTheRowAndReportsNothing)
{
    PropertyItem *port = grid->addRow("Port", PropertyKind::String, "1");
    QSignalSpy exits(grid, &PropertyGrid::editorExit);
    QSignalSpy changes(grid, &PropertyGrid::itemIndexChanging);
    grid->setCurrentRow(port);
    lineEditor()->setFocus();
    lineEditor()->setText(QStringLiteral("2"));
    grid->discardEditor();

    EXPECT_EQ(grid->editor(), nullptr);
    EXPECT_EQ(grid->currentRow(), nullptr);
    EXPECT_EQ(port->value(), "1");
    EXPECT_EQ(exits.count(), 0);
    EXPECT_EQ(changes.count(), 0);
}

// A value set from outside while the row's editor is open shows in the editor too; taking the
// editor's text afterwards keeps it.
struct OutsideValueCase {
    const char *name;
    PropertyKind kind;
    std::function<std::string(QWidget &)> shown;
};

class OutsideValue : public ShownPropertyGrid, public testing::WithParamInterface<OutsideValueCase>
{
};

TEST_P(OutsideValue, ReachesTheOpenEditor)
{
    PropertyItem *row = grid->addRow("Value", GetParam().kind, "1");
    // Choices are set for every kind so that the combo case offers "15".
    row->setChoices({ "1", "15" });
    grid->setCurrentRow(row);
    ASSERT_NE(grid->editor(), nullptr);
    // The value is set while the row's editor is open.
    grid->setRowValue(*row, "15");
    EXPECT_EQ(GetParam().shown(*grid->editor()), "15");
    // Committing after the outside change keeps "15" rather than the editor's earlier text.
    grid->commitEditor();
    EXPECT_EQ(row->value(), "15");
}

// Here each test name is taken straight from the case's name field.
INSTANTIATE_TEST_SUITE_P(Kinds, OutsideValue,
    testing::Values(
        OutsideValueCase { "String", PropertyKind::String,
            [](QWidget &editor) { return static_cast<QLineEdit &>(editor).text().toStdString(); } },
        OutsideValueCase { "Combo", PropertyKind::Combo,
            [](QWidget &editor) {
                return static_cast<QComboBox &>(editor).currentText().toStdString();
            } },
        OutsideValueCase { "Integer", PropertyKind::Integer,
            [](QWidget &editor) {
                return std::to_string(static_cast<QSpinBox &>(editor).value());
            } }),
    [](const auto &info) { return std::string(info.param.name); });

// Only an activated choice emits comboChanged, with the chosen text; the row's value stays
// unchanged until a commit. Clicking the tool button of a complex row emits complexEdit.
TEST_F(ShownPropertyGrid, ComboChoiceAndComplexButtonAreReported)
{
    PropertyItem *choice = grid->addRow("Connector", PropertyKind::Combo, "Files@h1");
    choice->setChoices({ "Files@h1", "Mail@h2" });
    PropertyItem *code = grid->addRow("Statement Code", PropertyKind::Complex, "<Statement Code>");
    std::vector<std::string> events;
    QObject::connect(
        grid, &PropertyGrid::comboChanged, grid, [&](PropertyItem *row, const std::string &text) {
            events.push_back(row->name() + " chose " + text);
        });
    QObject::connect(grid, &PropertyGrid::complexEdit, grid,
        [&](PropertyItem *row) { events.push_back(row->name() + " button"); });

    grid->setCurrentRow(choice);
    auto *combo = qobject_cast<QComboBox *>(grid->editor());
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(1); // from the program: no event
    Q_EMIT combo->activated(1);
    EXPECT_EQ(choice->value(), "Files@h1");
    grid->setCurrentRow(code);
    QTest::mouseClick(grid->editor()->findChild<QToolButton *>(), Qt::LeftButton);

    EXPECT_EQ(
        events, std::vector<std::string>({ "Connector chose Mail@h2", "Statement Code button" }));
}

// A click inside a row's name column makes that row current, opens its editor and gives the editor
// the focus.
TEST_F(ShownPropertyGrid, ClickOnARowOpensItsEditorWithTheFocus)
{
    grid->addRow("Object Name", PropertyKind::String, "Order");
    grid->addRow("Text", PropertyKind::String, "note");
    const QRect rect = grid->visualItemRect(grid->row("Text"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, rect.center().y()));
    EXPECT_EQ(grid->currentRow(), grid->row("Text"));
    ASSERT_NE(lineEditor(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineEditor()->hasFocus(); }, 1000));
}

// The split between names and values follows a drag that starts on it, within bounds that
// leave both columns some room; the row under the press is not chosen.
struct SplitDragCase {
    const char *name;
    std::function<int(const PropertyGrid &)> to;
    std::function<int(const PropertyGrid &)> split;
};

void PrintTo(const SplitDragCase &row, std::ostream *out)
{
    *out << row.name;
}

class SplitDrag : public ShownPropertyGrid, public testing::WithParamInterface<SplitDragCase>
{
};

// The press lands 2 pixels right of the split, which starts at NameColumnWidth. The split ends at
// the drop point, clamped to the range from MinColumnWidth to the viewport width minus
// MinColumnWidth. For example, a drop 40 pixels past the right edge ends at width -
// MinColumnWidth. The press makes no row current and opens no editor.
TEST_P(SplitDrag, MovesTheSplit)
{
    grid->addRow("Object Name", PropertyKind::String, "Order");
    ASSERT_EQ(grid->splitPosition(), PropertyGrid::NameColumnWidth);
    const int y = grid->visualItemRect(grid->row("Object Name")).center().y();
    const int to = GetParam().to(*grid);

    QTest::mousePress(
        grid->viewport(), Qt::LeftButton, {}, QPoint(PropertyGrid::NameColumnWidth + 2, y));
    QTest::mouseMove(grid->viewport(), QPoint(to, y));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(to, y));

    EXPECT_EQ(grid->splitPosition(), GetParam().split(*grid));
    // The values take the rest of the width, no more: no scroll bar appears.
    EXPECT_EQ(grid->header()->sectionSize(1), grid->viewport()->width() - grid->splitPosition());
    EXPECT_EQ(grid->currentRow(), nullptr);
    EXPECT_EQ(grid->editor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(, SplitDrag,
    testing::Values(SplitDragCase { "RightWidensTheNames", [](const PropertyGrid &) { return 200; },
                        [](const PropertyGrid &) { return 200; } },
        SplitDragCase { "LeftNarrowsTheNames", [](const PropertyGrid &) { return 70; },
            [](const PropertyGrid &) { return 70; } },
        SplitDragCase { "PastTheRightEdgeLeavesTheValuesRoom",
            [](const PropertyGrid &grid) { return grid.viewport()->width() + 40; },
            [](const PropertyGrid &grid) {
                return grid.viewport()->width() - PropertyGrid::MinColumnWidth;
            } },
        SplitDragCase { "PastTheLeftEdgeLeavesTheNamesRoom",
            [](const PropertyGrid &) { return -40; },
            [](const PropertyGrid &) { return PropertyGrid::MinColumnWidth; } }),
    rowName);

// The split cursor shows 1 pixel left of the split; at x = 40, inside the names, the arrow
// returns.
TEST_F(ShownPropertyGrid, MouseOverTheSplitShowsTheSplitCursor)
{
    grid->addRow("Object Name", PropertyKind::String, "Order");
    const int y = grid->visualItemRect(grid->row("Object Name")).center().y();
    QTest::mouseMove(grid->viewport(), QPoint(PropertyGrid::NameColumnWidth - 1, y));
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::SplitHCursor);
    QTest::mouseMove(grid->viewport(), QPoint(40, y));
    EXPECT_EQ(grid->viewport()->cursor().shape(), Qt::ArrowCursor);
}

// A name or value drawn cut short shows its whole text as a tooltip, in its cell or in the open
// editor; a hidden value shows only its characters.
struct CutTextCase {
    const char *name;
    const char *path; // added under "Fields"
    PropertyKind kind;
    const char *value;
    bool hidden;
    int split; // where the split is dragged first; 0 leaves it
    std::function<QWidget *(PropertyGrid &, PropertyItem &, QPoint &)> target;
    const char *tip; // empty: none
};

// The point is 10 pixels left of the split, on the row's centre line, in viewport coordinates.
QWidget *nameCell(PropertyGrid &grid, PropertyItem &row, QPoint &at)
{
    at = QPoint(grid.splitPosition() - 10, grid.visualItemRect(&row).center().y());
    return grid.viewport();
}

QWidget *valueCell(PropertyGrid &grid, PropertyItem &row, QPoint &at)
{
    // The point is 10 pixels right of the split, inside the value cell.
    at = QPoint(grid.splitPosition() + 10, grid.visualItemRect(&row).center().y());
    return grid.viewport();
}

// This makes the row current, so its editor opens. If the editor holds a QLabel, the tooltip is
// asked of that label, at its centre.
QWidget *openEditor(PropertyGrid &grid, PropertyItem &row, QPoint &at)
{
    grid.setCurrentRow(&row);
    QWidget *editor = grid.editor();
    if (auto *text = editor->findChild<QLabel *>())
        editor = text;
    at = editor->rect().center();
    return editor;
}

// Both texts are long enough to be drawn cut short at the default column widths, as the LongName
// and LongValue cases expect.
const char *const LongName = "SQL@Customer.Address.Street";
const char *const LongValue = "a value far too long for the value column of an inspector";

void PrintTo(const CutTextCase &row, std::ostream *out)
{
    *out << row.name;
}

class CutText : public ShownPropertyGrid, public testing::WithParamInterface<CutTextCase>
{
};

// A tooltip left over from an earlier case is hidden first and waited out. expandAll makes the row
// under Fields visible. The help event is sent straight to the target with its local and global
// positions. An empty tip means no tooltip may be visible.
TEST_P(CutText, ShowsItsWholeTextAsATooltip)
{
    const CutTextCase &test = GetParam();
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    grid->addRow("Fields", PropertyKind::Complex, "<Fields>");
    PropertyItem *row = grid->addRow(std::string("Fields^") + test.path, test.kind, test.value);
    ASSERT_NE(row, nullptr);
    if (test.hidden)
        row->setPasswordChar('*');
    grid->expandAll();
    if (test.split != 0)
        grid->header()->resizeSection(0, test.split);
    QPoint at;
    QWidget *target = test.target(*grid, *row, at);

    QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &help);

    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QLatin1String(test.tip));
}

// After the split moves to 280, the long name fits, so it shows no tooltip. A hidden value's tip
// has one '*' per character of the value, never the value itself.
INSTANTIATE_TEST_SUITE_P(, CutText,
    testing::Values(CutTextCase { "LongName", LongName, PropertyKind::String, "", false, 0,
                        nameCell, LongName },
        CutTextCase { "ShortName", "Id", PropertyKind::String, "", false, 0, nameCell, "" },
        CutTextCase { "LongNameAfterTheSplitMovedRight", LongName, PropertyKind::String, "", false,
            280, nameCell, "" },
        CutTextCase {
            "LongValue", "Id", PropertyKind::String, LongValue, false, 0, valueCell, LongValue },
        CutTextCase { "ShortValue", "Id", PropertyKind::String, "7", false, 0, valueCell, "" },
        CutTextCase { "HiddenValueShowsItsCharacters", "Id", PropertyKind::String,
            "secret-secret-secret-secret-secret", true, 0, valueCell,
            "**********************************" },
        CutTextCase { "LongValueInItsEditor", "Id", PropertyKind::String, LongValue, false, 0,
            openEditor, LongValue },
        CutTextCase {
            "ShortValueInItsEditor", "Id", PropertyKind::String, "7", false, 0, openEditor, "" },
        CutTextCase { "HiddenValueInItsEditor", "Id", PropertyKind::String,
            "secret-secret-secret-secret-secret", true, 0, openEditor,
            "**********************************" },
        CutTextCase { "LongTextBesideTheButton", "Id", PropertyKind::Complex, LongValue, false, 0,
            openEditor, LongValue }),
    rowName);

// A row's picture is an index into the grid's image list. A row with no picture has a null icon.
// Index 0 shows the red pixmap, and index 5, past the end of a one-picture list, gives a null icon
// while picture() still records the index.
TEST(PropertyGrid, PicturesComeFromTheImageList)
{
    PropertyGrid grid;
    QPixmap red(14, 14);
    red.fill(Qt::red);
    grid.setImageList({ red });
    PropertyItem *row = grid.addRow("A", PropertyKind::String, "");
    EXPECT_TRUE(row->icon(0).isNull());
    row->setPicture(0);
    EXPECT_EQ(row->picture(), 0);
    EXPECT_EQ(row->icon(0).pixmap(14, 14).toImage().pixelColor(7, 7), QColor(Qt::red));
    row->setPicture(5);
    EXPECT_TRUE(row->icon(0).isNull());
}

} // namespace
