// Where the keyboard is after the script's boxes: the program's real boxes, each answered with
// Enter, while the window manager, left to itself, would activate another window (as those
// that pass over tool windows do). Every key goes through the window that has the keyboard.

#include "designer/editor/NodePanel.h"
#include "designer/inspector/OpenInspectors.h"
#include "designer/inspector/TfrmStatementEditor.h"
#include "designer/script/TfrmCommandScriptViewer.h"
#include "designer/shell/TransactionFile.h"
#include "designer/shell/UIMain.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJTransaction.h"
#include "model/Objbusinessobjectfield.h"
#include "tests/designer/editor/CanvasFixture.h"
#include "tests/support/qt/BoxesAnsweredByKeyboard.h"
#include "widgets/CodeEditor.h"
#include "widgets/PropertyGrid.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>

namespace
{

std::vector<std::string> linesOf(const TStringList &list)
{
    std::vector<std::string> lines;
    for (const TStringList::Line &line : list)
        lines.push_back(line.text);
    return lines;
}

// "Order": a business object with the empty fields A and B, and a conditional; its script
// shown in the floating viewer, so every change of the diagram brings the script's boxes.
class KeyboardAfterBoxes : public CanvasFixture
{
protected:
    KeyboardAfterBoxes()
    {
        auto order = std::make_unique<TTransaction>();
        order->setCode("TOrder");
        order->setName("Order");
        auto customer = std::make_unique<TBusinessObject>();
        customer->setCode("BO");
        customer->setName("BusinessObject1");
        customer->getFields().add(std::make_unique<TBusinessObjectField>("BO.A", "A"));
        customer->getFields().add(std::make_unique<TBusinessObjectField>("BO.B", "B"));
        order->getBusinessObjects().add(std::move(customer));
        auto condition = std::make_unique<TConditionalObject>();
        condition->setCode("C1");
        condition->setName("Conditional1");
        order->getConditionalObjects().add(std::move(condition));
        open(std::move(order));
        editor.FormContextPopup();
        editor.GenerateCommandScript1->trigger();
        editor.Panel4->setFloating(true);
        prompts->clear();
    }

    TBusinessObject &businessObject() const
    {
        return *transaction().getBusinessObjects().find("BO");
    }
    TConditionalObject &conditional() const
    {
        return *transaction().getConditionalObjects().find("C1");
    }

    static void activate(QWidget *window)
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Once what was posted has run (and its boxes have been answered), the key goes where the
    // window system now sends keys.
    static void typeOn(char key)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QWindow *focus = QGuiApplication::focusWindow();
        ASSERT_NE(focus, nullptr) << "no window has the keyboard";
        QTest::keyClick(focus, key);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The inspector opened by a double click on the business object's panel.
    TfrmObjectInspector *inspectByDoubleClick()
    {
        NodePanel *panel = editor.findObjectPanel(businessObject());
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return nullptr;
        QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(panel->width() / 2, 40));
        QCoreApplication::processEvents();
        return editor.openInspectors().inspectorOf(&businessObject());
    }

    // A click on the value of the row at path, through the inspector's window.
    static void clickValue(TfrmObjectInspector &inspector, const char *path)
    {
        PropertyGrid &grid = *inspector.rmInspector1;
        PropertyItem *row = grid.row(path);
        ASSERT_NE(row, nullptr);
        if (row->parent())
            row->parent()->setExpanded(true);
        const QRect value = grid.visualRect(grid.indexFromItem(row, 1));
        QTest::mouseClick(inspector.windowHandle(), Qt::LeftButton, {},
            grid.viewport()->mapTo(&inspector, value.center()));
    }
};

// Opened anew, or open already behind the editor the person went back to.
TEST_F(KeyboardAfterBoxes, InspectorOpenedByDoubleClickTakesTheKeyboard)
{
    activate(&editor);
    TfrmObjectInspector *opened = inspectByDoubleClick();
    ASSERT_NE(opened, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), opened);
    activate(&editor);

    TfrmObjectInspector *inspector = inspectByDoubleClick();

    EXPECT_EQ(inspector, opened);
    ASSERT_NE(inspector, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), inspector);
    QWidget *typing = QApplication::focusWidget();
    EXPECT_TRUE(typing == inspector->rmInspector1 || inspector->rmInspector1->isAncestorOf(typing))
        << "the keyboard is not in the rows";
}

TEST_F(KeyboardAfterBoxes, FieldRowTypedIntoAcrossTheBoxesHoldsEveryKey)
{
    activate(&editor);
    TfrmObjectInspector *inspector = inspectByDoubleClick();
    ASSERT_NE(inspector, nullptr);
    activate(inspector);
    clickValue(*inspector, "^Fields^A");
    BoxesAnsweredByKeyboard boxes(&editor);

    typeOn('a');
    const std::size_t perKey = boxes.answered().size();
    typeOn('b');

    EXPECT_GT(perKey, 0u) << "the script showed no box";
    EXPECT_EQ(boxes.answered().size(), 2 * perKey);
    EXPECT_EQ(businessObject().getFields().findByName("A")->getValue(), "ab");
    EXPECT_EQ(inspector->rmInspector1->row("^Fields^A")->value(), "ab");
    EXPECT_EQ(QApplication::activeWindow(), inspector);
}

TEST_F(KeyboardAfterBoxes, StatementTypedIntoAcrossTheBoxesHoldsEveryKey)
{
    auto *statements = new TfrmStatementEditor(&editor, &conditional()); // frees itself
    statements->show();
    activate(statements);
    statements->memTrueStatement->setFocus();
    BoxesAnsweredByKeyboard boxes(&editor);

    typeOn('a');
    typeOn('b');

    EXPECT_FALSE(boxes.answered().empty());
    EXPECT_EQ(linesOf(conditional().getTrueStatements()), std::vector<std::string> { "ab" });
    EXPECT_EQ(QApplication::focusWidget(), statements->memTrueStatement);
    statements->close();
}

// The busy window shown while the script registers never holds the keyboard for the person:
// the box that reports the outcome gives it back to the viewer they were typing in.
TEST_F(KeyboardAfterBoxes, ViewerHasTheKeyboardBackAfterARegistrationsBoxes)
{
    TfrmCommandScriptViewer *viewer = frmCommandScriptViewer();
    ASSERT_NE(viewer, nullptr);
    activate(viewer->window());
    viewer->DCMemo1->setFocus();
    viewer->DCMemo1->moveCursor(QTextCursor::End);
    BoxesAnsweredByKeyboard boxes(&editor);

    QTest::mouseClick(viewer->ToolBar1->widgetForAction(viewer->ToolButton1), Qt::LeftButton);
    typeOn('q');

    EXPECT_FALSE(boxes.answered().empty());
    EXPECT_EQ(QApplication::activeWindow(), viewer->window());
    EXPECT_EQ(viewer->DCMemo1->lineTexts().constLast(), QStringLiteral("}q"));
}

// The canvas keeps the keyboard where it was when a drawn node brings the script's boxes,
// though the window manager would give it to the floating viewer.
TEST_F(KeyboardAfterBoxes, CanvasKeepsTheKeyboardAcrossTheBoxesOfADrawnNode)
{
    activate(&editor);
    canvas()->setFocus();
    QWidget *typing = QApplication::focusWidget();
    ASSERT_NE(typing, nullptr);
    BoxesAnsweredByKeyboard boxes(frmCommandScriptViewer()->window());

    createWith(TfrmObjectToolbar::Text, { 300, 300 }, { 420, 380 });
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_FALSE(boxes.answered().empty());
    EXPECT_EQ(QApplication::activeWindow(), &editor);
    EXPECT_EQ(QApplication::focusWidget(), typing);
}

// Open from the main window: the file dialog, then the boxes of the reading, answered from
// the keyboard; the editor that shows the transaction has the keyboard afterwards.
class KeyboardAfterOpen : public DesignerFixture
{
};

TEST_F(KeyboardAfterOpen, OpenedTransactionsEditorHasTheKeyboardAfterTheReadingsBoxes)
{
    TTransaction order;
    order.setCode("TOrder");
    order.setName("Order");
    const std::string path = filePath("order.txn");
    writeTransactionFile(order, path);
    auto main = makeMainWindow();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    BoxesAnsweredByKeyboard boxes(main.get());
    boxes.answerFile(QString::fromStdString(path));

    main->aOpenTransaction->trigger();
    QCoreApplication::processEvents();

    TfrmTransactionEditor *editor = existingTransactionEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(boxes.answered(), std::vector<QString>(5, QStringLiteral("Here")));
    EXPECT_EQ(
        editor->TabControl1->tabText(editor->TabControl1->currentIndex()), QStringLiteral("Order"));
    EXPECT_EQ(QApplication::activeWindow(), editor);
}

} // namespace
