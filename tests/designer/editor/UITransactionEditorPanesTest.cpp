// The editor's panes: the script viewer made and docked by Generate Command Script, the
// stored "DockScriptViewer", the grip's resizing and folding, the palette in the left area.

#include "designer/editor/Knurlycontrol.h"
#include "designer/script/TfrmCommandScriptViewer.h"
#include "platform/qt/IniFile.h"
#include "tests/designer/editor/CanvasFixture.h"
#include "tests/support/RowName.h"

#include <QAction>
#include <QDockWidget>
#include <QStatusBar>

namespace
{

// Helpers shared by the pane tests: the viewer, the stored docking flag, generating through the
// menu action, and a click on the grip.
class PanesTest : public CanvasFixture
{
protected:
    TfrmCommandScriptViewer *viewer() const { return frmCommandScriptViewer(); }
    std::string storedDock() const
    {
        // Reads the editor's section of the fixture's ini file; a missing key gives an empty
        // string, so a test expecting "True" or "False" fails instead of crashing when nothing was
        // stored.
        return IniFile(iniPath()).value("TfrmTransactionEditor", "DockScriptViewer").value_or("");
    }
    // Goes through the QAction, as a user's menu choice does, rather than calling a handler
    // directly.
    void generateFromMenu() { editor.GenerateCommandScript1->trigger(); }
    void clickGrip()
    {
        // Left click at (20, 5) in the grip's own coordinates; the drag tests press at the same
        // point, so a click and a drag start alike.
        QTest::mouseClick(editor.KnurlyControl1, Qt::LeftButton, {}, QPoint(20, 5));
    }
};

TEST_F(PanesTest, PaletteIsDockedOnTheLeftWhenATabOpens)
{
    EXPECT_EQ(editor.dockWidgetArea(&tools()), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(tools().isFloating());
    EXPECT_TRUE(tools().isVisible());
    // Left is the only area allowed, so the user cannot dock the palette anywhere else.
    EXPECT_EQ(tools().allowedAreas(), Qt::LeftDockWidgetArea);
}

// A tab opened by Create New (a transaction without a code) or by Open (one read from a file)
// docks the palette again when the user left it floating.
struct PaletteRedockRow {
    // Row label, used by rowName, the name generator given as the last argument of the
    // instantiation.
    const char *name;
    // Empty for a new transaction; set for one that stands for a transaction read from a file.
    const char *code;
};

const PaletteRedockRow paletteRedockRows[] = {
    { "CreateNew", "" },
    { "Open", "TRead" },
};

class PaletteRedockTest : public PanesTest, public testing::WithParamInterface<PaletteRedockRow>
{
};

TEST_P(PaletteRedockTest, FloatingPaletteIsDockedOnTheLeftWhenATabOpens)
{
    tools().setFloating(true);
    ASSERT_TRUE(tools().isFloating());
    EXPECT_EQ(tools().minimumHeight(), 295) << "floating, the palette's constraints hold";
    auto transaction = std::make_unique<TTransaction>();
    transaction->setCode(GetParam().code);

    // Events are processed afterwards, so any redocking queued during the open takes effect before
    // the checks.
    open(std::move(transaction));
    QCoreApplication::processEvents();

    EXPECT_FALSE(tools().isFloating());
    EXPECT_EQ(editor.dockWidgetArea(&tools()), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(tools().isVisible());
    // After the tab opens, the palette must sit in the editor window itself.
    EXPECT_EQ(tools().parentWidget(), &editor);
}

INSTANTIATE_TEST_SUITE_P(, PaletteRedockTest, testing::ValuesIn(paletteRedockRows), rowName);

TEST_F(PanesTest, ClosedPaletteIsMadeAgainWithSelectPressed)
{
    // Text is pressed first, so finding Select pressed later shows that the palette was made again
    // and did not keep the old state.
    QTest::mouseClick(tools().button(TfrmObjectToolbar::Text), Qt::LeftButton);
    // QPointer turns null once the widget is destroyed, which shows that closing the palette
    // deleted it once deferred deletions were run.
    QPointer<TfrmObjectToolbar> first = &tools();
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(first.isNull());

    // A drag that starts and ends at the same point acts as a click on the canvas; it must rebuild
    // the palette and create no panel.
    drag(canvas(), { 10, 10 }, { 10, 10 });

    EXPECT_TRUE(panels().empty());
    // Asserted before tools() is used on the rebuilt palette.
    ASSERT_NE(existingObjectToolbar(), nullptr);
    EXPECT_TRUE(tools().isPressed(TfrmObjectToolbar::Select));
}

TEST_F(PanesTest, MenuGenerationShowsTheViewerFloatingUntilTheUserDocksIt)
{
    generateFromMenu();
    ASSERT_NE(viewer(), nullptr);
    EXPECT_TRUE(editor.Panel4->isVisible());
    EXPECT_TRUE(editor.Panel4->isFloating());
    EXPECT_TRUE(viewer()->StatusBar1->isVisibleTo(viewer()));
    // isVisibleTo(Panel4) checks Panel5 relative to Panel4, whatever Panel4's own visibility is;
    // Panel5 stays hidden while the viewer floats.
    EXPECT_FALSE(editor.Panel5->isVisibleTo(editor.Panel4));

    editor.Panel4->setFloating(false);
    EXPECT_TRUE(editor.Panel5->isVisibleTo(editor.Panel4));
    // Docking stores the flag at once, with no close or save in between.
    EXPECT_EQ(storedDock(), "True");
    EXPECT_FALSE(viewer()->StatusBar1->isVisibleTo(viewer()));

    editor.Panel4->setFloating(true);
    EXPECT_FALSE(editor.Panel5->isVisibleTo(editor.Panel4));
    EXPECT_EQ(storedDock(), "False");
}

TEST_F(PanesTest, FloatingViewerStaysWhereTheUserPutItAtTheNextGeneration)
{
    generateFromMenu();
    // The floating window must be on screen before setGeometry, so the placement applies to the
    // real window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.Panel4));
    const QRect placed(430, 260, 600, 420);
    editor.Panel4->setGeometry(placed);
    QCoreApplication::processEvents();

    // Opening the window's popup selects the transaction, so the second generation targets the
    // same object as a user's would.
    editor.FormContextPopup();
    generateFromMenu();
    QCoreApplication::processEvents();

    EXPECT_TRUE(editor.Panel4->isFloating());
    EXPECT_TRUE(editor.Panel4->isVisible());
    // The exact comparison means a later generation neither moves nor resizes a floating viewer.
    EXPECT_EQ(editor.Panel4->geometry(), placed);
}

TEST_F(PanesTest, StoredDockingDocksTheViewerAtTheNextMenuGeneration)
{
    generateFromMenu();
    editor.Panel4->setFloating(false);
    // Closing deletes the viewer only once deferred deletions run, so viewer() is checked after
    // sendPostedEvents.
    viewer()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(viewer(), nullptr);
    EXPECT_FALSE(editor.Panel5->isVisibleTo(editor.Panel4));

    // No setFloating call here: the stored "True" alone must dock the new viewer.
    generateFromMenu();

    ASSERT_NE(viewer(), nullptr);
    EXPECT_FALSE(editor.Panel4->isFloating());
    EXPECT_TRUE(editor.Panel5->isVisibleTo(editor.Panel4));
    EXPECT_FALSE(viewer()->StatusBar1->isVisibleTo(viewer()));
}

TEST_F(PanesTest, ChangesRefreshAnExistingViewerWithoutShowingIt)
{
    generateFromMenu();
    // Before the change, the script has no business object command.
    ASSERT_EQ(viewer()->scriptText().find("create_bo"), std::string::npos);
    // Hidden by hand, so the check below shows that a refresh does not show the viewer again.
    editor.Panel4->hide();
    createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 });

    EXPECT_FALSE(editor.Panel4->isVisible());
    EXPECT_NE(viewer()->scriptText().find("create_bo"), std::string::npos);
}

TEST_F(PanesTest, EveryGenerationGivesTheViewerTheCurrentTransaction)
{
    generateFromMenu();
    TTransaction *first = &transaction();
    // A new tab becomes the current transaction; the generation that follows must switch the
    // viewer and the editor to it.
    openNew();
    editor.GenerateCommandScript1Click(false);

    EXPECT_NE(&transaction(), first);
    EXPECT_EQ(viewer()->transaction(), &transaction());
    EXPECT_EQ(editor.scriptTransaction(), &transaction());
}

TEST_F(PanesTest, GripClicksOpenAndFoldTheDockedViewer)
{
    generateFromMenu();
    editor.Panel4->setFloating(false);
    QCoreApplication::processEvents();
    // Height of the folded docked viewer, before any grip click.
    int before = viewer()->height();

    clickGrip();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.KnurlyControl1->ArrowDirection(), TArrowDirection::adDown);
    EXPECT_GT(viewer()->height(), before);

    clickGrip();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor.KnurlyControl1->ArrowDirection(), TArrowDirection::adUp);
    // Folding brings the viewer back to a fixed 30-pixel strip, whatever its height before
    // opening.
    EXPECT_EQ(viewer()->height(), 30);
}

// The grip opens the docked viewer over the whole window: the canvas row keeps nothing but
// the docked palette's caption bar (the palette's tools are covered, as its minimum height no
// longer holds the row open), and folding gives the strip again.
struct GripOpeningRow {
    const char *name;
    // The editor is resized to this before the script is generated, so the docked layout starts
    // from this size.
    QSize editorSize;
    bool byDrag; // else by a click
};

const GripOpeningRow gripOpeningRows[] = {
    { "ClickInASmallEditor", { 760, 520 }, false },
    { "ClickInALargeEditor", { 900, 700 }, false },
    { "DragToTheTopInASmallEditor", { 760, 520 }, true },
};

class GripOpeningTest : public PanesTest, public testing::WithParamInterface<GripOpeningRow>
{
};

TEST_P(GripOpeningTest, ViewerCoversTheCanvasAndThePaletteAndFoldsBackToTheStrip)
{
    // Resized before generation, so the docked viewer is laid out in this size from the start.
    editor.resize(GetParam().editorSize);
    generateFromMenu();
    editor.Panel4->setFloating(false);
    QCoreApplication::processEvents();
    const int viewerBefore = viewer()->height();
    // The canvas row's height before opening; the opened viewer takes all of it except the
    // palette's caption bar.
    const int canvasBefore = editor.ScrollBox1->height();

    if (GetParam().byDrag) {
        QWidget *grip = editor.KnurlyControl1;
        send(grip, QEvent::MouseButtonPress, { 20, 5 }, Qt::LeftButton, Qt::LeftButton);
        // Moving far above the grip drags the viewer as high as it can go; the move carries no
        // button of its own but the left button held.
        send(grip, QEvent::MouseMove, { 20, -1000 }, Qt::NoButton, Qt::LeftButton);
        send(grip, QEvent::MouseButtonRelease, { 20, -1000 }, Qt::LeftButton, Qt::NoButton);
    } else {
        clickGrip();
    }
    QCoreApplication::processEvents();

    // The palette's content has no height left, so only its caption bar remains in the canvas row.
    EXPECT_EQ(tools().widget()->height(), 0);
    EXPECT_EQ(editor.ScrollBox1->height(), tools().height());
    // For example, with viewerBefore 30, canvasBefore 400 and a 20-pixel caption, the viewer
    // becomes 30 + 400 - 20 = 410.
    EXPECT_EQ(viewer()->height(), viewerBefore + canvasBefore - tools().height());
    // A drag keeps the arrow up, while a click turns it down.
    EXPECT_EQ(editor.KnurlyControl1->ArrowDirection(),
        GetParam().byDrag ? TArrowDirection::adUp : TArrowDirection::adDown);

    // Only the click case is folded again by a second click.
    if (!GetParam().byDrag) {
        clickGrip();
        QCoreApplication::processEvents();
        EXPECT_EQ(viewer()->height(), 30);
        EXPECT_EQ(editor.KnurlyControl1->ArrowDirection(), TArrowDirection::adUp);
    }
}

INSTANTIATE_TEST_SUITE_P(, GripOpeningTest, testing::ValuesIn(gripOpeningRows), rowName);

TEST_F(PanesTest, GripDragUpwardsEnlargesTheViewerAndKeepsTheArrow)
{
    generateFromMenu();
    editor.Panel4->setFloating(false);
    QCoreApplication::processEvents();
    int before = viewer()->height();
    QWidget *grip = editor.KnurlyControl1;

    send(grip, QEvent::MouseButtonPress, { 20, 5 }, Qt::LeftButton, Qt::LeftButton);
    // The press is at y 5 and the move at y -35, so the pointer rises 5 - (-35) = 40 pixels, and
    // the viewer must grow by exactly that.
    send(grip, QEvent::MouseMove, { 20, -35 }, Qt::NoButton, Qt::LeftButton);
    send(grip, QEvent::MouseButtonRelease, { 20, -35 }, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();

    EXPECT_EQ(viewer()->height(), before + 40);
    // A drag enlarges the viewer without turning the arrow, unlike a click.
    EXPECT_EQ(editor.KnurlyControl1->ArrowDirection(), TArrowDirection::adUp);
}

TEST_F(PanesTest, ViewerClosedHidesTheGrip)
{
    generateFromMenu();
    editor.Panel4->setFloating(false);
    // The closing message is sent while the viewer is docked, the one state in which the grip is
    // shown.
    sendMessage(&editor, WM_SCRIPTVIEWERCLOSED);

    EXPECT_FALSE(editor.Panel5->isVisibleTo(editor.Panel4));
}

} // namespace
