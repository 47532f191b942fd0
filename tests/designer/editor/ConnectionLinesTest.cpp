// Links drawn with the connection tool, their lines, deletion, recolouring, and a linked
// transaction saved and opened again.

#include "designer/shell/TransactionFile.h"
#include "model/OBJConnection.h"
#include "model/Objbusinessobjectfield.h"
#include "tests/designer/Screenshots.h"
#include "tests/designer/editor/CanvasFixture.h"
#include "tests/support/RowName.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <tuple>
#include <utility>

namespace
{

// How one drawn line looks, for whole-vector comparison. The defaulted `==` compares every field,
// so any change in ends, colour, width, arrows or style fails an expectation. `<<` prints the
// enums as ints so gtest can show a mismatch.
struct LineLook {
    std::string from, to;
    QColor color;
    int width;
    TqevArrowStyle begin, end;
    TqevLineStyle style;
    bool operator==(const LineLook &) const = default;
    friend std::ostream &operator<<(std::ostream &out, const LineLook &l)
    {
        return out << l.from << "->" << l.to << " " << l.color.name().toStdString() << " w"
                   << l.width << " arrows " << int(l.begin) << "/" << int(l.end) << " style "
                   << int(l.style);
    }
};

// One connection as the model holds it: the holding node's name, the connection's name and its
// direction as an int. The tests expect 1 on the holder a drag starts from, 0 on the far end, and
// 3 on both ends of an attachment.
struct Link {
    std::string holder, name;
    int direction;
    bool operator==(const Link &) const = default;
    friend std::ostream &operator<<(std::ostream &out, const Link &l)
    {
        return out << l.holder << " holds " << l.name << " (" << l.direction << ")";
    }
};

// Colour every fresh line is expected to take. The attachment test also counts pixels of exactly
// this RGB value.
const QColor Silver(192, 192, 192);

class LinesTest : public CanvasFixture
{
protected:
    // Reads every line in the order `connectorLines()` gives, without sorting, so tests that
    // compare whole vectors also check that order.
    std::vector<LineLook> lines() const
    {
        std::vector<LineLook> looks;
        for (TqevConnector *line : editor.connectorLines())
            looks.push_back({ line->Control1().toStdString(), line->Control2().toStdString(),
                line->LineColor(), line->LineWidth(), line->Arrows().BeginStyle(),
                line->Arrows().EndStyle(), line->LineStyle() });
        return looks;
    }

    // Gathers every connection of every node and sorts by holder, name and direction, so
    // comparisons do not hang on map or drawing order. For example, object and connector links
    // give {BusinessObject1, Connector1, 1} before {Connector1, BusinessObject1, 0}, since "B"
    // sorts before "C".
    std::vector<Link> links() const
    {
        std::vector<Link> found;
        for (TConnectableObject *node : nodesInDrawingOrder(transaction()))
            for (const auto &[code, connection] : node->getConnections())
                found.push_back(
                    { node->getName(), connection->getName(), int(connection->getDirection()) });
        std::sort(found.begin(), found.end(), [](const Link &a, const Link &b) {
            return std::tie(a.holder, a.name, a.direction)
                < std::tie(b.holder, b.name, b.direction);
        });
        return found;
    }

    // Passes the same point as both corners to `createWith`, so the node is made by a click at
    // `at` rather than a drag.
    NodePanel *node(TfrmObjectToolbar::Tool tool, QPoint at) { return createWith(tool, at, at); }

    // The two nodes most tests link: made with the tools given (business objects unless told),
    // the first at (10, 10) and the second at (400, 10) unless told; a failure names the node
    // that could not be made.
    testing::AssertionResult twoNodes(NodePanel *&first, NodePanel *&second,
        TfrmObjectToolbar::Tool firstTool = TfrmObjectToolbar::BusinessObject,
        TfrmObjectToolbar::Tool secondTool = TfrmObjectToolbar::BusinessObject,
        QPoint firstAt = { 10, 10 }, QPoint secondAt = { 400, 10 })
    {
        first = node(firstTool, firstAt);
        if (!first)
            return testing::AssertionFailure() << "the first node was not made";
        // The second node is only tried once the first exists; each failure message says which one
        // is missing.
        second = node(secondTool, secondAt);
        if (!second)
            return testing::AssertionFailure() << "the second node was not made";
        return testing::AssertionSuccess();
    }

    // A business object at (10, 10) and a connector at (400, 10), made from a catalogue that
    // holds one connector.
    testing::AssertionResult objectAndConnector(NodePanel *&object, NodePanel *&connector)
    {
        // A fresh collection replaces any earlier one, so the catalogue holds exactly the one
        // connector this helper adds.
        setConnectorCollection(std::make_unique<TConnectorCollection>());
        ConnectorCollection()->add(std::make_unique<TConnector>("c", "Mail"));
        return twoNodes(
            object, connector, TfrmObjectToolbar::BusinessObject, TfrmObjectToolbar::Connector);
    }

    // A business object and a note linked, their lines drawn again from the links.
    testing::AssertionResult attachedNote(NodePanel *&object, NodePanel *&note)
    {
        testing::AssertionResult made
            = twoNodes(object, note, TfrmObjectToolbar::BusinessObject, TfrmObjectToolbar::Text);
        // The link and rebuild run only when both nodes exist; otherwise the failed result goes
        // back unchanged so `ASSERT_TRUE` stops with its message.
        if (made) {
            link(object, note);
            // Redraws lines from the model. For an attachment, this gives one line from each end,
            // as `LinkWithANoteIsAnAttachmentDrawnTwiceAfterARebuild` expects.
            editor.rebuildConnections();
        }
        return made;
    }

    // Matches ends in the given direction only. The popup is opened first because it makes the
    // line the selected object, which `PopupOnALineOffersItsDeletion` checks, before Delete
    // Connection fires.
    void deleteLineOf(const std::string &from, const std::string &to)
    {
        for (TqevConnector *line : editor.connectorLines()) {
            if (line->Control1().toStdString() == from && line->Control2().toStdString() == to) {
                editor.ConnectorContextPopup(line);
                editor.DeleteConnection1->trigger();
                return;
            }
        }
        // No line matched. `ADD_FAILURE` fails the test but lets it run on, so the later
        // expectations still report.
        ADD_FAILURE() << "no line " << from << "->" << to;
    }
};

TEST_F(LinesTest, DragFromABusinessObjectToAConnectorMakesAForwardLink)
{
    NodePanel *object = nullptr;
    NodePanel *connector = nullptr;
    ASSERT_TRUE(objectAndConnector(object, connector));
    link(object, connector);

    // One drag gives a pair of links, direction 1 on the object and 0 on the connector, yet only
    // one line, with its arrow at the connector end.
    EXPECT_EQ(links(),
        (std::vector<Link> {
            { "BusinessObject1", "Connector1", 1 }, { "Connector1", "BusinessObject1", 0 } }));
    EXPECT_EQ(lines(),
        (std::vector<LineLook> { { "BusinessObject1", "Connector1", Silver, 2,
            TqevArrowStyle::asNoArrow, TqevArrowStyle::asArrow, TqevLineStyle::lsSolid } }));
    EXPECT_TRUE(tools().isPressed(TfrmObjectToolbar::Select));
    TqevConnector *line = editor.connectorLines().front();
    // The object made at (10, 10) gives P1 (160, 36), which is 150 right and 26 down. These are
    // the same offsets `MovingAPanelMovesItsLine` shows for a node at the origin. P2 sits on the
    // connector's left edge at x 400.
    EXPECT_EQ(line->P1(), QPoint(160, 36));
    EXPECT_EQ(line->P2(), QPoint(400, 36));
}

TEST_F(LinesTest, LinkWithANoteIsAnAttachmentDrawnTwiceAfterARebuild)
{
    NodePanel *object = nullptr;
    NodePanel *note = nullptr;
    ASSERT_TRUE(attachedNote(object, note));

    EXPECT_EQ(links(),
        (std::vector<Link> {
            { "BusinessObject1", "Text1", 3 }, { "Text1", "BusinessObject1", 3 } }));
    // The ends are left empty here and filled in below for each direction. The style is dotted and
    // neither end has an arrow.
    LineLook dotted { "", "", Silver, 2, TqevArrowStyle::asNoArrow, TqevArrowStyle::asNoArrow,
        TqevLineStyle::lsSquareDot };
    LineLook there = dotted, back = dotted;
    there.from = back.to = "BusinessObject1";
    there.to = back.from = "Text1";
    EXPECT_EQ(lines(), (std::vector<LineLook> { there, back }));
}

TEST_F(LinesTest, DragsThatEndOffAnotherPanelMakeNothingAndRestoreTheTool)
{
    NodePanel *first = nullptr;
    NodePanel *second = nullptr;
    ASSERT_TRUE(twoNodes(first, second));
    link(first, second);
    ASSERT_EQ(editor.connectorLines().size(), 1u);
    // A point that lies on the line but on no panel, used as the third drag's end.
    QPoint onLine = editor.connectorLines().front()->geometry().center();
    // The BusinessObject tool is chosen first so the end of the test can check it is kept. The
    // three drags end 5 px away on the same panel, on empty canvas, and on the line. None of them
    // may add links or lines.
    QTest::mouseClick(tools().button(TfrmObjectToolbar::BusinessObject), Qt::LeftButton);

    drag(first, first->geometry().center(), first->geometry().center() + QPoint(5, 5));
    drag(first, first->geometry().center(), { 300, 400 });
    drag(first, first->geometry().center(), onLine);

    // These are still only the two links from the earlier `link` call.
    EXPECT_EQ(links().size(), 2u);
    EXPECT_EQ(editor.connectorLines().size(), 1u);
    EXPECT_TRUE(tools().isPressed(TfrmObjectToolbar::BusinessObject));
}

TEST_F(LinesTest, ConnectionToolSwitchedForOneDragGivesWayToSelect)
{
    NodePanel *first = nullptr;
    NodePanel *second = nullptr;
    ASSERT_TRUE(twoNodes(first, second));
    // The BusinessObject tool is pressed before `link`, yet the pair of links is still made and
    // the toolbar ends on Select.
    QTest::mouseClick(tools().button(TfrmObjectToolbar::BusinessObject), Qt::LeftButton);
    link(first, second);

    EXPECT_EQ(links().size(), 2u);
    EXPECT_TRUE(tools().isPressed(TfrmObjectToolbar::Select));
}

TEST_F(LinesTest, DeleteConnectionRemovesExactlyTheClickedLink)
{
    NodePanel *a = nullptr;
    NodePanel *b = nullptr;
    ASSERT_TRUE(twoNodes(a, b));
    // The two opposite drags give two pairs of links and two lines. Deleting the line from 1 to 2
    // must drop only its own pair and leave the pair from the second drag.
    link(a, b);
    link(b, a);
    deleteLineOf("BusinessObject1", "BusinessObject2");

    EXPECT_EQ(links(),
        (std::vector<Link> { { "BusinessObject1", "BusinessObject2", 0 },
            { "BusinessObject2", "BusinessObject1", 1 } }));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].from, "BusinessObject2");
}

TEST_F(LinesTest, DeletingAnAttachmentLeavesNoStaleLine)
{
    NodePanel *object = nullptr;
    NodePanel *note = nullptr;
    ASSERT_TRUE(attachedNote(object, note));
    // Deleting one of the two lines the rebuild drew for the attachment must clear both links and
    // both lines.
    deleteLineOf("Text1", "BusinessObject1");

    EXPECT_TRUE(links().empty());
    EXPECT_TRUE(lines().empty());
}

TEST_F(LinesTest, PopupOnALineOffersItsDeletion)
{
    NodePanel *a = nullptr;
    NodePanel *b = nullptr;
    ASSERT_TRUE(twoNodes(a, b));
    link(a, b);
    TqevConnector *line = editor.connectorLines().front();
    editor.ConnectorContextPopup(line);

    // The popup selects the object tagged on the line. Of the three actions checked, only Delete
    // Connection is shown.
    EXPECT_EQ(editor.selectedObject(), line->Tag());
    EXPECT_TRUE(editor.DeleteConnection1->isVisible());
    EXPECT_FALSE(editor.GenerateCommandScript1->isVisible());
    EXPECT_FALSE(editor.SetBreakpoint1->isVisible());
}

TEST_F(LinesTest, ClosingALinkedNodeRemovesTheLinksToItEvenAfterARename)
{
    NodePanel *a = nullptr;
    NodePanel *b = nullptr;
    ASSERT_TRUE(twoNodes(a, b));
    link(a, b);
    // `b` is renamed before it is closed, so the test checks that links to it are found without
    // its old name.
    sendMessage(&editor, WM_RENAMEOBJECT, 0, TNAMEINFO { &b->node(), "Renamed" });
    // Records every `objectGoing` signal. The test expects three, the last being `b`'s node.
    std::vector<TPersistentEx *> going;
    QObject::connect(&editor, &TfrmTransactionEditor::objectGoing, &editor,
        [&going](TPersistentEx *object) { going.push_back(object); });
    // The address is taken before the close, since that node is removed afterwards.
    TConnectableObject *removed = &b->node();

    QTest::mouseClick(b, Qt::LeftButton, {}, b->closeButtonRect().center());
    // Delivers the events posted to the editor, so whatever the close queued has run before the
    // checks.
    QCoreApplication::sendPostedEvents(&editor);

    EXPECT_TRUE(a->node().getConnections().empty());
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(going.size(), 3u);
    EXPECT_EQ(going.back(), removed);
}

TEST_F(LinesTest, MovingAPanelMovesItsLine)
{
    NodePanel *a = nullptr;
    NodePanel *b = nullptr;
    ASSERT_TRUE(twoNodes(a, b, TfrmObjectToolbar::BusinessObject, TfrmObjectToolbar::BusinessObject,
        { 0, 0 }, { 300, 0 }));
    link(a, b);
    TqevConnector *line = editor.connectorLines().front();
    // Worked numbers: a node at (0, 0) starts the line at its right edge (150, 26), and the line
    // ends at `b`'s left edge (300, 26). The geometry reaches 6 px past each end: 150 − 6 = 144
    // and 300 + 6 = 306 give width 162, and 26 − 6 = 20 gives height 12.
    EXPECT_EQ(line->P1(), QPoint(150, 26));
    EXPECT_EQ(line->P2(), QPoint(300, 26));
    EXPECT_EQ(line->geometry(), QRect(144, 20, 162, 12));

    b->move(300, 200);

    // After `b` moves to y 200, the line is expected to leave `a` at (150, 52) and meet `b` at its
    // corner (300, 200).
    EXPECT_EQ(line->P1(), QPoint(150, 52));
    EXPECT_EQ(line->P2(), QPoint(300, 200));
}

// An attachment drawn with the mouse, then drawn again from the model (where it gets a line
// from each end) and opened again from a file: a user sees the same dotted line each time.
struct AttachmentCase {
    // `name` labels the instance, `attached` is the tool that makes the second node, and
    // `dragFromObject` picks which end the drag starts from.
    const char *name;
    TfrmObjectToolbar::Tool attached;
    bool dragFromObject;
};

class AttachmentLook : public LinesTest, public testing::WithParamInterface<AttachmentCase>
{
protected:
    // Runs pending events first so queued paints land before the grab. Converting to RGB32 makes
    // pixels compare as plain `QRgb` values.
    QImage canvasPicture() const
    {
        QCoreApplication::processEvents();
        return canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

TEST_P(AttachmentLook, IsOneDottedLineDrawnRedrawnAndReopened)
{
    // Far enough apart, and aslant, that the dots laid from either end fall apart.
    NodePanel *object = nullptr;
    NodePanel *attached = nullptr;
    ASSERT_TRUE(twoNodes(object, attached, TfrmObjectToolbar::BusinessObject, GetParam().attached,
        { 10, 10 }, { 403, 151 }));
    if (GetParam().dragFromObject)
        link(object, attached);
    else
        link(attached, object);
    ASSERT_EQ(editor.connectorLines().size(), 1u);
    TqevConnector *line = editor.connectorLines().front();
    // Even a single mouse-drawn attachment line must already be dotted.
    ASSERT_EQ(line->LineStyle(), TqevLineStyle::lsSquareDot);
    // The first line's area; all three pictures are compared only inside it.
    QRect lineArea = line->geometry();
    QImage drawn = canvasPicture();
    keepScreenshot(QPixmap::fromImage(drawn), "attachment-drawn.png");

    editor.rebuildConnections();
    ASSERT_EQ(editor.connectorLines().size(), 2u);
    QImage redrawn = canvasPicture();
    std::string path = filePath("attached.tra");
    writeTransactionFile(transaction(), path);
    // Saves the transaction, reads it back and opens it in the editor; the model-built pair of
    // lines must come back.
    open(readTransactionFile(path));
    ASSERT_EQ(editor.connectorLines().size(), 2u);
    QImage reopened = canvasPicture();
    keepScreenshot(QPixmap::fromImage(reopened), "attachment-reopened.png");

    // Counting silver pixels guards against the equal-area checks below passing on two blank
    // areas.
    int silver = countPixels(drawn, lineArea, [](QRgb pixel) { return pixel == Silver.rgb(); });
    EXPECT_GT(silver, 0) << "no dots drawn";
    EXPECT_EQ(differingPixels(redrawn.copy(lineArea), drawn.copy(lineArea)), 0);
    EXPECT_EQ(differingPixels(reopened.copy(lineArea), drawn.copy(lineArea)), 0);
}

// The prefix is empty. `rowName` is given as the name generator for the instances.
INSTANTIATE_TEST_SUITE_P(, AttachmentLook,
    testing::Values(
        AttachmentCase { "ConditionalDraggedToTheObject", TfrmObjectToolbar::Conditional, false },
        AttachmentCase { "ObjectDraggedToTheConditional", TfrmObjectToolbar::Conditional, true },
        AttachmentCase { "NoteDraggedToTheObject", TfrmObjectToolbar::Text, false },
        AttachmentCase { "ObjectDraggedToTheNote", TfrmObjectToolbar::Text, true }),
    rowName);

// The field values put on the business object, and the colour its one line and the connector's
// links should then take.
struct RecolorCase {
    const char *name;
    std::vector<std::string> values;
    QColor expected;
};

class Recoloring : public LinesTest, public testing::WithParamInterface<RecolorCase>
{
};

TEST_P(Recoloring, LinksToConnectorsTakeTheColourOfTheFields)
{
    NodePanel *object = nullptr;
    NodePanel *connector = nullptr;
    ASSERT_TRUE(objectAndConnector(object, connector));
    link(object, connector);
    // The static cast relies on the BusinessObject tool having made a `TBusinessObject`. The
    // fields are added after the link exists.
    auto &fields = static_cast<TBusinessObject &>(object->node()).getFields();
    int n = 0;
    for (const std::string &value : GetParam().values) {
        auto field = std::make_unique<TBusinessObjectField>();
        // Each field gets a distinct code: f0, f1 and so on.
        field->setCode("f" + std::to_string(n++));
        field->setValue(value);
        fields.add(std::move(field));
    }
    // Expected outcome per row: every value filled gives lime (0, 255, 0), and any empty value
    // gives red (255, 0, 0).
    sendMessage(&editor, WM_RECOLORBINDINGS);

    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].color, GetParam().expected);
    // Every connection the connector holds must carry the same colour as bytes. The casts hold
    // because `QColor` channels are 0–255.
    for (const auto &[code, connection] : connector->node().getConnections())
        EXPECT_EQ(connection->getColor(),
            (RgbColor { std::uint8_t(GetParam().expected.red()),
                std::uint8_t(GetParam().expected.green()),
                std::uint8_t(GetParam().expected.blue()) }));
}

INSTANTIATE_TEST_SUITE_P(, Recoloring,
    testing::Values(RecolorCase { "AllFieldsFilledIsLime", { "a", "b" }, QColor(0, 255, 0) },
        RecolorCase { "OneEmptyFieldIsRed", { "a", "" }, QColor(255, 0, 0) },
        RecolorCase { "NothingFilledWithAForwardLinkIsRed", { "", "" }, QColor(255, 0, 0) }),
    rowName);

TEST_F(LinesTest, SavedAndOpenedTransactionDrawsItsLinesAndWritesTheSameScript)
{
    NodePanel *object = nullptr;
    NodePanel *connector = nullptr;
    ASSERT_TRUE(objectAndConnector(object, connector));
    NodePanel *note = node(TfrmObjectToolbar::Text, { 10, 300 });
    ASSERT_NE(note, nullptr);
    link(object, connector);
    // The drag from the note to the object adds an attachment beside the forward link.
    link(note, object);
    // The script is made before saving so it can be compared line by line with the one made after
    // reopening.
    editor.GenerateCommandScript1Click(false);
    TStringList before = editor.generatedScript();
    std::string path = filePath("linked.tra");
    writeTransactionFile(transaction(), path);

    open(readTransactionFile(path));
    editor.GenerateCommandScript1Click(false);

    EXPECT_EQ(editor.TabControl1->count(), 2);
    // Three lines in total: the forward link drawn once and the attachment drawn from both ends.
    EXPECT_EQ(lines().size(), 3u) << "the forward link once, the attachment from both ends";
    ASSERT_EQ(editor.generatedScript().count(), before.count());
    for (std::size_t i = 0; i < before.count(); ++i)
        EXPECT_EQ(editor.generatedScript().string(i), before.string(i));
    // Takes the first business object of the reopened transaction and clicks its panel's close
    // button. Every line should then be gone.
    TConnectableObject *opened = transaction().getBusinessObjects().begin()->second.get();
    QTest::mouseClick(editor.findObjectPanel(*opened), Qt::LeftButton, {},
        editor.findObjectPanel(*opened)->closeButtonRect().center());
    QCoreApplication::sendPostedEvents(&editor);
    EXPECT_TRUE(lines().empty());
}

} // namespace
