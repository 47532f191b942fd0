// Connector lines on their own: following named siblings, letting go of freed ones, any
// number of lines alive, and the picture every dash style and arrow head draws; on the
// editor's canvas, which presses a line takes and which reach what lies below it.

#include "designer/editor/qevConnection.h"
#include "tests/designer/Screenshots.h"
#include "tests/designer/editor/CanvasFixture.h"
#include "tests/support/RowName.h"

#include <QMenu>

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Plain canvas with two sibling widgets, A and B, side by side at the same height, for lines to
// name as their ends.
class ConnectorLineTest : public testing::Test
{
protected:
    ConnectorLineTest()
    {
        canvas.resize(800, 600);
        a->setObjectName(QStringLiteral("A"));
        a->setGeometry(0, 0, 150, 52);
        b->setObjectName(QStringLiteral("B"));
        b->setGeometry(300, 0, 150, 52);
        canvas.show();
        // The wait's result is discarded on purpose; the cast keeps the compiler from warning
        // about an unused return value.
        static_cast<void>(QTest::qWaitForWindowExposed(&canvas));
    }
    TqevConnector *line(const char *first, const char *second)
    {
        // Both ends use 14-pixel arrows and a 2-pixel line, so the geometry tests below depend on
        // these values.
        auto *made = new TqevConnector(&canvas); // owned by the canvas
        made->setLineWidth(2);
        made->Arrows().setBeginSize(14);
        made->Arrows().setEndSize(14);
        made->Arrows().setBeginStyle(TqevArrowStyle::asArrow);
        made->Arrows().setEndStyle(TqevArrowStyle::asArrow);
        made->setControl1(QLatin1String(first));
        made->setControl2(QLatin1String(second));
        made->show();
        return made;
    }

    QWidget canvas;
    QWidget *a = new QWidget(&canvas); // owned by the canvas
    QWidget *b = new QWidget(&canvas); // owned by the canvas
};

TEST_F(ConnectorLineTest, PlacesItselfOverTheLineWithRoomForTheArrows)
{
    TqevConnector *joined = line("A", "B");
    // A's right edge x is 150, and its middle height is 0 + 52 / 2 = 26; B's left edge gives x
    // 300.
    EXPECT_EQ(joined->P1(), QPoint(150, 26));
    EXPECT_EQ(joined->P2(), QPoint(300, 26));
    // The box reaches six pixels past the end points on every side: 150 - 6 = 144 to 300 + 6 = 306
    // (width 162), and 26 - 6 = 20 with height 12.
    EXPECT_EQ(joined->geometry(), QRect(144, 20, 162, 12));
}

TEST_F(ConnectorLineTest, ManyLinesAllFollowAMovedControl)
{
    std::vector<TqevConnector *> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back(line("A", "B"));
    // At least, not exactly, 300, as other lines alive in the process also count.
    ASSERT_GE(TqevConnections::instance().Count(), 300u);

    // The move alone must update every line, with no event processing in between.
    b->move(300, 200);

    for (TqevConnector *each : lines)
        ASSERT_EQ(each->P2(), QPoint(300, 200));
}

TEST_F(ConnectorLineTest, FreedControlEmptiesItsNameAndIsNoLongerFollowed)
{
    TqevConnector *joined = line("A", "B");
    delete a;
    a = nullptr;
    // Deleting a named control empties that end's name and leaves the other end as it was.
    EXPECT_TRUE(joined->Control1().isEmpty());
    EXPECT_EQ(joined->Control2(), QStringLiteral("B"));

    auto *other = new QWidget(&canvas); // owned by the canvas
    other->setObjectName(QStringLiteral("A"));
    other->setGeometry(0, 300, 150, 52);
    other->show();
    QPoint before = joined->P1();
    // A new control taking the freed name is not found, as the emptied name is never looked up
    // again.
    other->move(10, 310);
    EXPECT_EQ(joined->P1(), before);
}

TEST_F(ConnectorLineTest, LineNamingAControlMadeLaterFindsIt)
{
    TqevConnector *joined = line("A", "C");
    auto *c = new QWidget(&canvas); // owned by the canvas
    c->setObjectName(QStringLiteral("C"));
    c->setGeometry(0, 300, 150, 52);
    c->show();
    c->move(0, 310);

    // C was made after the line named it; the end is C's top middle: 0 + 150 / 2 = 75, with a top
    // of 310.
    EXPECT_EQ(joined->P2(), QPoint(75, 310));
}

// Every dash style with every arrow head at both ends, and the eight directions, drawn on a
// white sheet; each line's rectangle stays clear of every other line.
class LinePicture : public testing::Test
{
protected:
    LinePicture()
    {
        sheet.resize(720, 740);
        QPalette palette = sheet.palette();
        palette.setColor(QPalette::Window, Qt::white);
        sheet.setPalette(palette);
        // Auto-filled, so the grabbed picture has a white background instead of the platform
        // default.
        sheet.setAutoFillBackground(true);
        sheet.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&sheet));
    }

    // An invisible two-pixel control for a line's end to name.
    QString anchor(QPoint at)
    {
        auto *made = new QWidget(&sheet); // owned by the sheet
        // Names run anchor1, anchor2 and so on, unique within one sheet.
        made->setObjectName(QStringLiteral("anchor%1").arg(++m_anchors));
        made->setGeometry(QRect(at, QSize(2, 2)));
        made->show();
        return made->objectName();
    }

    TqevConnector *line(QPoint from, QPoint to, int width, TqevLineStyle style,
        TqevArrowStyle begin, TqevArrowStyle end)
    {
        auto *made = new TqevConnector(&sheet); // owned by the sheet
        made->setLineWidth(width);
        made->setLineStyle(style);
        made->setLineColor(QColor(0, 0, 128));
        made->Arrows().setBeginSize(14);
        made->Arrows().setEndSize(14);
        made->Arrows().setBeginStyle(begin);
        made->Arrows().setEndStyle(end);
        made->setControl1(anchor(from));
        made->setControl2(anchor(to));
        made->show();
        return made;
    }

    void drawEveryStyle()
    {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                // Cells are 120 by 80: six columns fill the 720-pixel width and eight rows take
                // 640 pixels, leaving room for the direction row at y 690.
                QPoint cell(column * 120, row * 80);
                // Columns 0 to 5 are taken as arrow styles in their declared order, with the same
                // head at both ends.
                auto arrow = static_cast<TqevArrowStyle>(column);
                line(cell + QPoint(10, 60), cell + QPoint(100, 15), 2,
                    static_cast<TqevLineStyle>(row), arrow, arrow);
            }
        }
        for (int direction = 0; direction < 8; ++direction) {
            QPoint centre(45 + direction * 90, 690);
            // Each offset is 35 pixels along an axis or 25 on each diagonal axis, starting to the
            // right and turning clockwise on screen.
            QPoint offsets[] = { { 35, 0 }, { 25, 25 }, { 0, 35 }, { -25, 25 }, { -35, 0 },
                { -25, -25 }, { 0, -35 }, { 25, -25 } };
            // Widths run 1, 2, 3, 1 and so on; the end head is a stealth arrow for odd directions
            // and a diamond for even ones.
            line(centre, centre + offsets[direction], 1 + direction % 3,
                static_cast<TqevLineStyle>(direction), TqevArrowStyle::asOpenArrow,
                direction % 2 ? TqevArrowStyle::asStealthArrow : TqevArrowStyle::asDiamondArrow);
        }
        // Lets every line paint before the sheet is grabbed.
        QCoreApplication::processEvents();
    }

    QWidget sheet;

private:
    int m_anchors = 0;
};

TEST_F(LinePicture, EveryStyleAndArrowDrawsThePixelsItAlwaysDrew)
{
    drawEveryStyle();
    QPixmap picture = sheet.grab();
    keepScreenshot(picture, "connector-lines.png");
    // Both pictures are converted to one format, so only pixel values, not storage formats, are
    // compared.
    QImage drawn = picture.toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected = QImage(QStringLiteral(EDITOR_TEST_PICTURES "/connector-lines.png"))
                          .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "reference picture missing";
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_EQ(differingPixels(drawn, expected), 0);
}

// A note linked to a business object far below it, that line crossing another business
// object and a connector -> conditional line made before it: the mouse as a user moves it,
// through the window, so Qt picks the widget under the pointer.
enum class Receiver { NoteLine, LineBelow, Panel, Canvas };
// The three mouse gestures whose target is checked.
enum class Gesture { Popup, DoubleClick, LinkDragEndingHere };
// Where the gesture lands; the points are listed in spot().
enum class Spot { StrokeOverThePanel, BesideTheStrokeOverThePanel, LineBelow, EmptyCanvas };

struct RoutingCase {
    const char *name;
    Gesture gesture;
    Spot spot;
    Receiver receiver;
};

class LineRouting : public CanvasFixture, public testing::WithParamInterface<RoutingCase>
{
protected:
    LineRouting()
    {
        // The collection holding connector "c" is installed before the connector node below is
        // created.
        setConnectorCollection(std::make_unique<TConnectorCollection>());
        ConnectorCollection()->add(std::make_unique<TConnector>("c", "Mail"));
        note = createWith(TfrmObjectToolbar::Text, { 20, 20 }, { 170, 72 });
        below = createWith(TfrmObjectToolbar::BusinessObject, { 200, 150 }, { 350, 202 });
        far = createWith(TfrmObjectToolbar::BusinessObject, { 500, 330 }, { 650, 382 });
        conditional = createWith(TfrmObjectToolbar::Conditional, { 20, 300 }, { 170, 352 });
        connector = createWith(TfrmObjectToolbar::Connector, { 600, 40 }, { 750, 92 });
        link(connector, conditional);
        // These two links give the note's line, which passes over the business object below, and
        // the line from the connector to the conditional.
        link(note, far);
    }

    TqevConnector *lineOf(NodePanel *from, NodePanel *to) const
    {
        // Direction matters: Control1 must name the first panel and Control2 the second; nullptr
        // when no such line exists.
        for (TqevConnector *line : editor.connectorLines())
            if (line->Control1() == from->objectName() && line->Control2() == to->objectName())
                return line;
        return nullptr;
    }

    // The points, in the canvas's coordinates, on the note's line (from (170, 72) to (500, 330))
    // and on the line below it (from (600, 92) to (170, 300)).
    static QPoint spot(Spot spot)
    {
        switch (spot) {
        case Spot::StrokeOverThePanel:
            // On the stroke: at x 300 the line is at 72 + 130 * 258 / 330, about 174, and the
            // point lies inside the panel below.
            return { 300, 174 };
        case Spot::BesideTheStrokeOverThePanel:
            // Inside the panel below, but the stroke there is at y about 111, so the point is far
            // from it.
            return { 220, 195 };
        case Spot::LineBelow:
            // On the lower line: 92 + 350 * 208 / 430, about 261; the note's line there is at
            // about 134.
            return { 250, 261 };
        case Spot::EmptyCanvas:
            break;
        }
        // At x 450 the note's line is near y 291 and the lower line near y 165, and no panel
        // covers the point.
        return { 450, 120 };
    }

    // The identity the gesture should reach: a line's Tag, the panel's node, or the transaction
    // for the bare canvas.
    const void *expected(Receiver receiver) const
    {
        switch (receiver) {
        case Receiver::NoteLine:
            return lineOf(note, far)->Tag();
        case Receiver::LineBelow:
            return lineOf(connector, conditional)->Tag();
        case Receiver::Panel:
            return &below->node();
        case Receiver::Canvas:
            break;
        }
        return &transaction();
    }

    QWindow *window() const { return editor.windowHandle(); }
    // Gestures go to the window, so canvas points are mapped into the editor's coordinates.
    QPoint inWindow(QPoint onCanvas) const { return canvas()->mapTo(&editor, onCanvas); }

    NodePanel *note = nullptr;
    NodePanel *below = nullptr;
    NodePanel *far = nullptr;
    NodePanel *conditional = nullptr;
    NodePanel *connector = nullptr;
};

TEST_P(LineRouting, ReachesWhatIsDrawnAtThePoint)
{
    ASSERT_TRUE(note && below && far && conditional && connector);
    TqevConnector *noteLine = lineOf(note, far);
    ASSERT_NE(noteLine, nullptr);
    ASSERT_NE(lineOf(connector, conditional), nullptr);
    ASSERT_EQ(noteLine->P1(), QPoint(170, 72));
    ASSERT_EQ(noteLine->P2(), QPoint(500, 330));
    QPoint point = spot(GetParam().spot);
    // Every spot lies inside the note line's box, so each row tests routing through the box's
    // empty area, not around it.
    ASSERT_TRUE(noteLine->geometry().contains(point)) << "the spot lies in the note line's box";
    // Starting with the note selected means a gesture that reaches nothing leaves a selection that
    // matches no expected receiver.
    editor.ObjectPanelContextPopup(note);

    QPoint at = inWindow(point);
    const void *reached = nullptr;
    switch (GetParam().gesture) {
    case Gesture::Popup:
        QTest::mouseClick(window(), Qt::RightButton, {}, at);
        reached = editor.selectedObject();
        break;
    case Gesture::DoubleClick:
        QTest::mouseDClick(window(), Qt::LeftButton, {}, at);
        reached = editor.selectedObject();
        break;
    case Gesture::LinkDragEndingHere: {
        // Only a new link proves the drop; its target is then read from the new line's second end.
        std::size_t before = editor.connectorLines().size();
        // The icon: the label beside it keeps presses to itself.
        QPoint start = inWindow(far->pos() + QPoint(12, 30));
        QTest::mousePress(window(), Qt::LeftButton, {}, start);
        // A move halfway before the last one, so the drag is seen as motion and not a jump.
        QTest::mouseMove(window(), (start + at) / 2);
        QTest::mouseMove(window(), at);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, at);
        ASSERT_EQ(editor.connectorLines().size(), before + 1) << "no link made";
        TqevConnector *made = editor.connectorLines().back();
        EXPECT_EQ(made->Control1(), far->objectName());
        for (NodePanel *panel : panels())
            if (panel->objectName() == made->Control2())
                reached = &panel->node();
        break;
    }
    }
    // Closes any popup the gesture opened, so it does not stay open after the row.
    editor.PopupMenu1->hide();

    EXPECT_EQ(reached, expected(GetParam().receiver));
}

INSTANTIATE_TEST_SUITE_P(, LineRouting,
    testing::Values(RoutingCase { "PopupOnTheStrokeIsTheLines", Gesture::Popup,
                        Spot::StrokeOverThePanel, Receiver::NoteLine },
        RoutingCase { "PopupBesideTheStrokeIsThePanels", Gesture::Popup,
            Spot::BesideTheStrokeOverThePanel, Receiver::Panel },
        RoutingCase {
            "PopupOnALineBelowIsThatLines", Gesture::Popup, Spot::LineBelow, Receiver::LineBelow },
        RoutingCase { "PopupOnTheEmptyCanvasIsTheCanvases", Gesture::Popup, Spot::EmptyCanvas,
            Receiver::Canvas },
        RoutingCase { "DoubleClickBesideTheStrokeIsThePanels", Gesture::DoubleClick,
            Spot::BesideTheStrokeOverThePanel, Receiver::Panel },
        RoutingCase { "LinkDragEndingBesideTheStrokeLinksThePanel", Gesture::LinkDragEndingHere,
            Spot::BesideTheStrokeOverThePanel, Receiver::Panel }),
    rowName);

} // namespace
