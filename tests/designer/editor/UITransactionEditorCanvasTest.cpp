// The canvas: nodes made by dragging with a tool, their panels, names, pins and deletion.

#include "model/OBJConnection.h"
#include "model/OBJConnectorObject.h"
#include "model/Objservletparam.h"
#include "tests/designer/editor/CanvasFixture.h"
#include "tests/designer/CollectionContent.h"
#include "tests/support/RowName.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace
{

struct PanelLook {
    QRect geometry;
    std::string name;
    std::string caption;
    QColor body;
    QColor captionBar;
    // The defaulted comparison and the stream operator let EXPECT_EQ compare whole panel looks and
    // print both sides, colours by name, on failure.
    bool operator==(const PanelLook &) const = default;
    friend std::ostream &operator<<(std::ostream &out, const PanelLook &look)
    {
        return out << "(" << look.geometry.x() << "," << look.geometry.y() << " "
                   << look.geometry.width() << "x" << look.geometry.height() << " " << look.name
                   << " " << look.caption << " " << look.body.name().toStdString() << " "
                   << look.captionBar.name().toStdString() << ")";
    }
};

// Gathers what the user sees of a panel: geometry, widget name, caption and both colours.
PanelLook lookOf(const NodePanel &panel)
{
    return { panel.geometry(), panel.objectName().toStdString(), panel.caption().toStdString(),
        panel.color(), panel.captionColor() };
}

// The rectangle the node itself stores, to compare against the panel's geometry.
QRect nodeGeometry(const TConnectableObject &node)
{
    return { node.getLeft(), node.getTop(), node.getWidth(), node.getHeight() };
}

struct CreationCase {
    const char *name;
    TfrmObjectToolbar::Tool tool;
    QPoint from, to;
    PanelLook expected;
};

// CanvasFixture is not a TestWithParam, so the parameter interface is mixed in separately.
class NodeCreation : public CanvasFixture, public testing::WithParamInterface<CreationCase>
{
};

TEST_P(NodeCreation, DragMakesANamedCaptionedPanelAndTheNodeKeepsItsPlace)
{
    const CreationCase &row = GetParam();
    NodePanel *panel = createWith(row.tool, row.from, row.to);

    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(lookOf(*panel), row.expected);
    EXPECT_EQ(nodeGeometry(panel->node()), row.expected.geometry);
    EXPECT_EQ(panel->node().getName(), row.expected.name);
    // Creating a node with a tool released without Shift hands the palette back to Select.
    EXPECT_TRUE(tools().isPressed(TfrmObjectToolbar::Select));
}

// Drags under 150 × 52 are raised to that minimum, and a backward drag from (400, 300) to (100,
// 100) becomes (100, 100, 300, 200). Names count from 1 per kind, and the caption is the name in
// bold HTML. Each caption bar is 15 darker per channel than its body, as in 175 to 160.
INSTANTIATE_TEST_SUITE_P(, NodeCreation,
    testing::Values(CreationCase { "SmallDragGivesTheMinimumSize",
                        TfrmObjectToolbar::BusinessObject, { 200, 120 }, { 210, 130 },
                        { { 200, 120, 150, 52 }, "BusinessObject1", "<B>BusinessObject1</B>",
                            QColor(175, 215, 255), QColor(160, 200, 240) } },
        CreationCase { "BackwardDragStartsAtTheSmallerCorner", TfrmObjectToolbar::BusinessObject,
            { 400, 300 }, { 100, 100 },
            { { 100, 100, 300, 200 }, "BusinessObject1", "<B>BusinessObject1</B>",
                QColor(175, 215, 255), QColor(160, 200, 240) } },
        CreationCase { "Conditional", TfrmObjectToolbar::Conditional, { 10, 10 }, { 10, 10 },
            { { 10, 10, 150, 52 }, "Conditional1", "<B>Conditional1</B>", QColor(255, 204, 153),
                QColor(240, 189, 138) } },
        CreationCase { "TextNote", TfrmObjectToolbar::Text, { 50, 60 }, { 250, 160 },
            { { 50, 60, 200, 100 }, "Text1", "<B>Text1</B>", QColor(160, 220, 140),
                QColor(145, 205, 125) } }),
    rowName);

class CanvasTest : public CanvasFixture
{
protected:
    void fillCatalogues()
    {
        // Codes are added as B, then A, under keys h:B and h:A. The connector test below expects
        // A, so the first entry follows the collection's order, not insertion.
        auto connectors = std::make_unique<TConnectorCollection>();
        for (const char *code : { "B", "A" }) {
            auto entry = std::make_unique<TConnector>(std::string("h:") + code, code);
            entry->setServletDisplayName(std::string("Mail ") + code);
            entry->setServletTypeName("Mail");
            entry->setServletHostName("h");
            // entry.get() stays valid after entry is moved into the collection, because moving the
            // unique_ptr leaves the object where it is.
            auto object = std::make_unique<TConnectorObject>(entry.get(), "Customer", "x");
            object->getFields().add(std::make_unique<TConnectorObjectField>("Id", "y"));
            object->getMethods().add(std::make_unique<TServletMethod>("Send", "z"));
            entry->getConnectorObjects().add(std::move(object));
            entry->getParams().add(std::make_unique<TServletParam>("Port", "25"));
            connectors->add(std::move(entry));
        }
        setConnectorCollection(std::move(connectors));
        auto transformers = std::make_unique<TTransformerCollection>();
        auto entry = std::make_unique<TTransformer>("h:Upper", "Upper");
        entry->setServletDisplayName("Upper Case");
        entry->getMethods().add(std::make_unique<TServletMethod>("Run", "r"));
        transformers->add(std::move(entry));
        setTransformerCollection(std::move(transformers));
    }
};

TEST_F(CanvasTest, ConnectorStartsAsACopyOfTheFirstCatalogueEntry)
{
    fillCatalogues();
    NodePanel *panel = createWith(TfrmObjectToolbar::Connector, { 20, 20 }, { 20, 20 });

    ASSERT_NE(panel, nullptr);
    auto &node = static_cast<TConnector &>(panel->node());
    EXPECT_EQ(node.getName(), "Connector1");
    EXPECT_EQ(panel->caption(), QStringLiteral("<B>Mail A</B>"));
    EXPECT_EQ(node.getServletDisplayName(), "Mail A");
    // Every level of the catalogue entry arrives on the node: one connector object with its field
    // and method, and the Port parameter.
    EXPECT_EQ(namesOf(node.getConnectorObjects()), std::vector<std::string> { "Customer" });
    const TConnectorObject &object = *node.getConnectorObjects().begin()->second;
    // The copied object is owned by the new node, not by the catalogue entry it came from.
    EXPECT_EQ(object.getOwner(), &node);
    EXPECT_EQ(namesOf(object.getFields()), std::vector<std::string> { "Id" });
    EXPECT_EQ(namesOf(object.getMethods()), std::vector<std::string> { "Send" });
    EXPECT_EQ(
        paramsOf(node.getParams()), (std::map<std::string, std::string> { { "Port", "25" } }));
    // The transaction holds exactly the one new connector.
    EXPECT_EQ(transaction().getConnectors().size(), 1u);
}

TEST_F(CanvasTest, TransformerCopiesItsMethodsAndShowsTheDisplayName)
{
    fillCatalogues();
    NodePanel *panel = createWith(TfrmObjectToolbar::Transformer, { 20, 20 }, { 20, 20 });

    ASSERT_NE(panel, nullptr);
    // The caption shows the servlet display name rather than the node's name.
    EXPECT_EQ(panel->caption(), QStringLiteral("<B>Upper Case</B>"));
    EXPECT_EQ(namesOf(static_cast<TTransformer &>(panel->node()).getMethods()),
        std::vector<std::string> { "Run" });
}

struct EmptyCatalogueCase {
    const char *name;
    TfrmObjectToolbar::Tool tool;
    std::string text;
    std::string caption;
};

class EmptyCatalogue : public CanvasFixture, public testing::WithParamInterface<EmptyCatalogueCase>
{
};

TEST_P(EmptyCatalogue, ShowsTheBoxMakesNothingAndKeepsTheTool)
{
    // Both catalogues are empty, so either tool finds no entry to copy.
    setConnectorCollection(std::make_unique<TConnectorCollection>());
    setTransformerCollection(std::make_unique<TTransformerCollection>());
    NodePanel *panel = createWith(GetParam().tool, { 20, 20 }, { 20, 20 });

    EXPECT_EQ(panel, nullptr);
    // prompts holds the message boxes raised during the drag, and exactly one is expected.
    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].text, GetParam().text);
    EXPECT_EQ(prompts->boxes()[0].caption, GetParam().caption);
    // A failed creation does not reset the tool to Select, unlike a successful one.
    EXPECT_TRUE(tools().isPressed(GetParam().tool));
    EXPECT_TRUE(nodesInDrawingOrder(transaction()).empty());
}

INSTANTIATE_TEST_SUITE_P(, EmptyCatalogue,
    testing::Values(EmptyCatalogueCase { "Connector", TfrmObjectToolbar::Connector,
                        "There are no more unreferenced connectors left!", "Out of connectors" },
        EmptyCatalogueCase { "Transformer", TfrmObjectToolbar::Transformer,
            "There are no Transformers!", "Out of Transformers" }),
    rowName);

// A transaction read from a file may already hold the code a new node is given (codes from a
// file are never issued here): the transaction refuses the node, which gets no panel, while the
// node holding the code keeps its own and the tool stays pressed.
TEST_F(CanvasTest, NodeTheTransactionRefusesGetsNoPanel)
{
    TBusinessObject probe;
    // makeCode takes the next code and removeCode gives it back, so the node created below is
    // issued that same code.
    const std::string nextCode = probe.makeCode(); // drawn again within the same second
    probe.removeCode();
    auto stored = std::make_unique<TTransaction>();
    stored->setCode("T1");
    stored->setName("Stored");
    auto held = std::make_unique<TBusinessObject>();
    held->setCode(nextCode);
    held->setName("Held");
    TBusinessObject *holder = stored->getBusinessObjects().add(std::move(held));
    // Opening the stored transaction gives its single node a panel.
    open(std::move(stored));
    ASSERT_EQ(panels().size(), 1u);

    NodePanel *made = createWith(TfrmObjectToolbar::BusinessObject, { 300, 300 }, { 300, 300 });

    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(namesOf(transaction().getBusinessObjects()), std::vector<std::string> { "Held" });
    EXPECT_EQ(panels(), std::vector<NodePanel *> { editor.findObjectPanel(*holder) });
    // The refused node leaves no panel behind, neither in the editor's list nor as a stray child
    // widget of the canvas.
    EXPECT_EQ(canvas()->findChildren<NodePanel *>().size(), 1u);
    EXPECT_TRUE(tools().isPressed(TfrmObjectToolbar::BusinessObject));
}

TEST_F(CanvasTest, SelectToolMakesNothing)
{
    // With Select pressed, as after construction, a drag over the empty canvas creates nothing.
    drag(canvas(), { 20, 20 }, { 200, 200 });

    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(nodesInDrawingOrder(transaction()).empty());
}

TEST_F(CanvasTest, StickyToolStaysUntilAnotherButtonIsReleased)
{
    // With Shift, BusinessObject sticks, so the plain drag after it makes a second node.
    createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 }, Qt::ShiftModifier);
    drag(canvas(), { 10, 100 }, { 10, 100 });
    EXPECT_TRUE(tools().isPressed(TfrmObjectToolbar::BusinessObject));

    // Choosing Text without Shift ends the stickiness, and once the note is made the palette is
    // back on Select.
    createWith(TfrmObjectToolbar::Text, { 10, 200 }, { 10, 200 });

    EXPECT_TRUE(tools().isPressed(TfrmObjectToolbar::Select));
    EXPECT_EQ(namesOf(transaction().getBusinessObjects()).size(), 2u);
    EXPECT_EQ(transaction().getTextObjects().size(), 1u);
}

TEST_F(CanvasTest, ClosingANodeFreesItsNameAndItsPanelAfterTheEventLoop)
{
    NodePanel *first = createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 });
    ASSERT_NE(first, nullptr);
    createWith(TfrmObjectToolbar::BusinessObject, { 10, 100 }, { 10, 100 });
    createWith(TfrmObjectToolbar::BusinessObject, { 10, 200 }, { 10, 200 });
    QPointer<NodePanel> closed = first;

    // Clicking the close button schedules the deletion; the panel survives until the editor's
    // posted events are delivered.
    QTest::mouseClick(first, Qt::LeftButton, {}, first->closeButtonRect().center());
    EXPECT_FALSE(closed.isNull());
    QCoreApplication::sendPostedEvents(&editor);
    EXPECT_TRUE(closed.isNull());

    // With BusinessObject1 freed, the lowest free number is reused rather than 4.
    NodePanel *again = createWith(TfrmObjectToolbar::BusinessObject, { 10, 300 }, { 10, 300 });
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->node().getName(), "BusinessObject1");
    EXPECT_EQ(again->objectName(), QStringLiteral("BusinessObject1")) << "the freed panel's name";
    std::vector<std::string> names = namesOf(transaction().getBusinessObjects());
    // Sorted so the check does not depend on the collection's order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
        (std::vector<std::string> { "BusinessObject1", "BusinessObject2", "BusinessObject3" }));
}

TEST_F(CanvasTest, NamesIgnoreLetterCase)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 });
    ASSERT_NE(panel, nullptr);
    // The rename arrives as a message carrying the node and its new name. The upper-case name
    // still holds BusinessObject1, so the next node gets 2.
    sendMessage(&editor, WM_RENAMEOBJECT, 0, TNAMEINFO { &panel->node(), "BUSINESSOBJECT1" });
    NodePanel *next = createWith(TfrmObjectToolbar::BusinessObject, { 10, 100 }, { 10, 100 });
    ASSERT_NE(next, nullptr);

    EXPECT_EQ(next->node().getName(), "BusinessObject2");
}

TEST_F(CanvasTest, MemoTypingReachesTheNote)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::Text, { 10, 10 }, { 210, 110 });
    ASSERT_NE(panel, nullptr);
    auto *memo = panel->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    ASSERT_NE(memo, nullptr);
    // Return in the memo starts a new line, which the note stores as a separate entry.
    QTest::keyClicks(memo, QStringLiteral("first"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("second"));

    const TStringList &lines = static_cast<TTextObject &>(panel->node()).getLines();
    ASSERT_EQ(lines.count(), 2u);
    EXPECT_EQ(lines.string(0), "first");
    EXPECT_EQ(lines.string(1), "second");
}

TEST_F(CanvasTest, PinningAndUnpinningMoveTheNoteAndSwitchItsLook)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::Text, { 100, 100 }, { 300, 200 });
    ASSERT_NE(panel, nullptr);
    auto *pin = panel->findChild<QToolButton *>(QStringLiteral("PinButton"));
    auto *memo = panel->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(memo, nullptr);

    pin->click();
    // Pinning hides the caption: the top moves down by 18 and the height shrinks from 100 to 68,
    // while the note turns white, fixed and read-only.
    EXPECT_EQ(panel->geometry(), QRect(100, 118, 200, 68));
    EXPECT_EQ(panel->color(), QColor(Qt::white));
    EXPECT_FALSE(panel->captionVisible());
    EXPECT_FALSE(panel->canMove());
    EXPECT_FALSE(panel->canSize());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(static_cast<TTextObject &>(panel->node()).getPinned());

    pin->click();
    // Unpinning restores the exact rectangle the note had before it was pinned.
    EXPECT_EQ(panel->geometry(), QRect(100, 100, 200, 100));
    EXPECT_EQ(panel->color(), QColor(180, 220, 180));
    EXPECT_TRUE(panel->canMove());
    EXPECT_FALSE(memo->isReadOnly());
    EXPECT_FALSE(static_cast<TTextObject &>(panel->node()).getPinned());
}

// The node holds the panel's place from the moment it changes, so a save writes it as shown.
TEST_F(CanvasTest, MovesAndResizesReachTheNodeAsTheyHappen)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 100, 100 }, { 100, 100 });
    ASSERT_NE(panel, nullptr);
    TConnectableObject &node = panel->node();

    // (60, 5) lies in the caption bar. Moving by (40, 40) with the button held drags the panel
    // from (100, 100) to (140, 140).
    send(panel, QEvent::MouseButtonPress, { 60, 5 }, Qt::LeftButton, Qt::LeftButton);
    send(panel, QEvent::MouseMove, { 100, 45 }, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel->geometry(), QRect(140, 140, 150, 52)) << "moved by its caption bar";
    // The node already holds the new place before the button is released.
    EXPECT_EQ(nodeGeometry(node), panel->geometry());
    send(panel, QEvent::MouseButtonRelease, { 60, 5 }, Qt::LeftButton, Qt::NoButton);

    // Two pixels inside the bottom-right corner, at (148, 50), a press starts a resize, and a
    // further (30, 20) grows 150 × 52 to 180 × 72.
    QPoint corner(panel->width() - 2, panel->height() - 2);
    send(panel, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    send(panel, QEvent::MouseMove, corner + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(panel->geometry(), QRect(140, 140, 180, 72)) << "sized from its corner";
    EXPECT_EQ(nodeGeometry(node), panel->geometry());
    send(panel, QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
}

TEST_F(CanvasTest, PinnedNoteDoesNotCreepOverTabSwitches)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::Text, { 100, 100 }, { 300, 200 });
    ASSERT_NE(panel, nullptr);
    TConnectableObject &note = panel->node();
    auto *pin = panel->findChild<QToolButton *>(QStringLiteral("PinButton"));
    ASSERT_NE(pin, nullptr);
    pin->click();
    QRect pinned = panel->geometry();

    // Each round leaves the tab for a new transaction and comes back, showing the note again from
    // its node. A rectangle that drifted in that step would creep a little every round.
    for (int round = 0; round < 3; ++round) {
        openNew();
        editor.TabControl1->setCurrentIndex(0);
    }

    NodePanel *shown = editor.findObjectPanel(note);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->geometry(), pinned);
    EXPECT_EQ(nodeGeometry(note), pinned);
    EXPECT_FALSE(shown->captionVisible());
    auto *shownPin = shown->findChild<QToolButton *>(QStringLiteral("PinButton"));
    ASSERT_NE(shownPin, nullptr);
    // Unpinning after the round trips still restores the place the note had before the pin.
    shownPin->click();
    EXPECT_EQ(shown->geometry(), QRect(100, 100, 200, 100));
}

TEST_F(CanvasTest, NamesThatAreNoIdentifiersStillGetPanels)
{
    NodePanel *first = createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 });
    ASSERT_NE(first, nullptr);
    NodePanel *second = createWith(TfrmObjectToolbar::BusinessObject, { 300, 10 }, { 300, 10 });
    ASSERT_NE(second, nullptr);
    TConnectableObject &a = first->node();
    TConnectableObject &b = second->node();
    // Both nodes take the same name, one that is no identifier, so the panels' object names cannot
    // simply be the node names.
    sendMessage(&editor, WM_RENAMEOBJECT, 0, TNAMEINFO { &a, "host:type" });
    sendMessage(&editor, WM_RENAMEOBJECT, 0, TNAMEINFO { &b, "host:type" });
    // Leaving the tab and returning shows the panels again from the renamed nodes.
    openNew();
    editor.TabControl1->setCurrentIndex(0);

    ASSERT_NE(editor.findObjectPanel(a), nullptr);
    ASSERT_NE(editor.findObjectPanel(b), nullptr);
    EXPECT_NE(editor.findObjectPanel(a)->objectName(), editor.findObjectPanel(b)->objectName());
    EXPECT_EQ(editor.findObjectPanel(a)->caption(), QStringLiteral("<B>host:type</B>"));
}

TEST_F(CanvasTest, RenamedNodeFreesItsNameForANewOne)
{
    NodePanel *first = createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 });
    ASSERT_NE(first, nullptr);
    sendMessage(&editor, WM_RENAMEOBJECT, 0, TNAMEINFO { &first->node(), "Foo" });
    NodePanel *next = createWith(TfrmObjectToolbar::BusinessObject, { 10, 100 }, { 10, 100 });

    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->node().getName(), "BusinessObject1");
    // The new node reuses the freed node name, yet its panel's object name differs from that of
    // the still existing first panel.
    EXPECT_NE(next->objectName(), first->objectName());
}

TEST_F(CanvasTest, RenameOfANodeOfAnotherTabChangesNothing)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 });
    ASSERT_NE(panel, nullptr);
    TConnectableObject &node = panel->node();
    openNew();
    // After openNew the current tab shows the new transaction, and a rename aimed at a node of the
    // earlier tab is ignored.
    sendMessage(&editor, WM_RENAMEOBJECT, 0, TNAMEINFO { &node, "Other" });

    EXPECT_EQ(node.getName(), "BusinessObject1");
}

TEST_F(CanvasTest, PopupOnAPanelOffersTheBreakpointForTheNode)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 });
    ASSERT_NE(panel, nullptr);
    // The popup is opened directly for the panel, which selects its node and panel first.
    editor.ObjectPanelContextPopup(panel);

    EXPECT_EQ(editor.selectedObject(), &panel->node());
    EXPECT_EQ(editor.selectedPanel(), panel);
    // For a node the menu offers a breakpoint and configuration, but neither script generation nor
    // connection deletion.
    EXPECT_TRUE(editor.SetBreakpoint1->isVisible());
    EXPECT_FALSE(editor.GenerateCommandScript1->isVisible());
    EXPECT_FALSE(editor.DeleteConnection1->isVisible());
    EXPECT_TRUE(editor.Configure1->isVisible());
}

TEST_F(CanvasTest, DoubleClickOnAPanelAsksForItsInspector)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 });
    ASSERT_NE(panel, nullptr);
    std::vector<TPersistentEx *> asked;
    // The lambda records each request; the connection's context is editor, which outlives the
    // double-click.
    QObject::connect(&editor, &TfrmTransactionEditor::inspectorRequested, &editor,
        [&asked](TPersistentEx *object) { asked.push_back(object); });
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(100, 40));

    // One double-click asks for exactly one inspector, that of the panel's node.
    EXPECT_EQ(asked, std::vector<TPersistentEx *> { &panel->node() });
}

} // namespace

namespace
{

TEST_F(CanvasTest, ChangedConditionShowsInItsLabelOnceTheMessageArrives)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::Conditional, { 10, 10 }, { 10, 10 });
    ASSERT_NE(panel, nullptr);
    auto &conditional = static_cast<TConditionalObject &>(panel->node());
    conditional.getCondition().add("a > 1");
    conditional.getCondition().add("and b");
    // The message is posted, not sent, so the label stays empty until the editor's queue is
    // delivered.
    postMessage(&editor, WM_OBJECTCHANGED, 1, static_cast<TPersistentEx *>(&conditional));
    auto *label = panel->findChild<PanelLabel *>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().isEmpty());

    QCoreApplication::sendPostedEvents(&editor);

    // The condition's lines are joined with line breaks.
    EXPECT_EQ(label->text(), QStringLiteral("a > 1\nand b"));
}

TEST_F(CanvasTest, ChangeOfANodeDeletedMeanwhileIsIgnored)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::Conditional, { 10, 10 }, { 10, 10 });
    ASSERT_NE(panel, nullptr);
    TPersistentEx *node = &panel->node();
    // The change is queued before the close, so by the time the queue runs, its node is being
    // deleted, and the change must be dropped.
    postMessage(&editor, WM_OBJECTCHANGED, 1, node);
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->closeButtonRect().center());

    // Delivers both the queued change and the panel's scheduled deletion, as in the closing test
    // above.
    QCoreApplication::sendPostedEvents(&editor);

    EXPECT_TRUE(panels().empty());
    EXPECT_TRUE(nodesInDrawingOrder(transaction()).empty());
}

TEST_F(CanvasTest, RightButtonReleasedOnTheEmptyCanvasOffersScriptGeneration)
{
    createWith(TfrmObjectToolbar::BusinessObject, { 10, 10 }, { 10, 10 });
    // Press and release at (400, 400), clear of the 150 × 52 panel at (10, 10).
    send(canvas(), QEvent::MouseButtonPress, { 400, 400 }, Qt::RightButton, Qt::RightButton);
    send(canvas(), QEvent::MouseButtonRelease, { 400, 400 }, Qt::RightButton, Qt::NoButton);

    // On the empty canvas the transaction itself becomes the selection, so the menu offers the
    // script and not the breakpoint.
    EXPECT_EQ(editor.selectedObject(), &transaction());
    EXPECT_TRUE(editor.GenerateCommandScript1->isVisible());
    EXPECT_FALSE(editor.SetBreakpoint1->isVisible());
    EXPECT_TRUE(editor.PopupMenu1->isVisible());
    // The release leaves the menu open; hiding it keeps it from lingering past the test.
    editor.PopupMenu1->hide();
}

} // namespace
