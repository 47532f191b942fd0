// The rows an object inspector shows for each kind of node: names, values, pictures and the
// design-time geometry.

#include "tests/designer/inspector/InspectorFixture.h"

#include "model/OBJConditionalObject.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransaction.h"
#include "tests/designer/Screenshots.h"
#include "widgets/PropertyGrid.h"

#include <QTest>

#include <map>

namespace
{

// The design-time geometry sits in the second grid, rmInspector2. With no servlet display name
// set, the title ends after "Inspecting ", and a business object makes no server exchange.
TEST_F(ObjectInspector, BusinessObjectShowsItsRowsAndGeometry)
{
    auto node = businessObject();
    open(node.get());

    EXPECT_EQ(rowPaths(),
        std::vector<std::string>({ "^Connections", "^Object Name", "^Fields", "^Fields^A",
            "^Fields^B", "^Object Code", "^Persistence Rules" }));
    EXPECT_EQ(row("^Object Name")->value(), "BusinessObject1");
    EXPECT_EQ(row("^Fields^A")->value(), "7");
    EXPECT_EQ(row("^Fields^A")->picture(), TfrmObjectInspector::FieldWithValue);
    EXPECT_EQ(row("^Fields^B")->picture(), TfrmObjectInspector::FieldWithoutValue);
    // Keyed by row name, so the geometry rows are compared regardless of their order.
    std::map<std::string, std::string> design;
    for (PropertyItem *row : inspector->rmInspector2->rows())
        design[row->name()] = row->value();
    EXPECT_EQ(design,
        (std::map<std::string, std::string> {
            { "Height", "80" }, { "Left", "10" }, { "Top", "20" }, { "Width", "120" } }));
    EXPECT_EQ(inspector->windowTitle(), QStringLiteral("Inspecting "));
    EXPECT_TRUE(inspector->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(server.messages().empty());
}

// A second field also named A, with another code, still yields one "^Fields^A" row and leaves the
// rest of the rows in place; updates are enabled again after the build.
TEST_F(ObjectInspector, FieldsWithTheSameNameKeepTheRestOfTheRows)
{
    auto node = businessObject();
    node->getFields().add(std::make_unique<TBusinessObjectField>("Other.Order.A", "A"));
    open(node.get());
    EXPECT_EQ(rowPaths(),
        std::vector<std::string>({ "^Connections", "^Object Name", "^Fields", "^Fields^A",
            "^Fields^B", "^Object Code", "^Persistence Rules" }));
    EXPECT_TRUE(inspector->rmInspector1->updatesEnabled());
}

// Port's sysParamSize0 of 5 limits its editor to 5 characters. Password, hidden by
// sysParamDisplay1 "False", shows nine asterisks rather than the six letters of "secret". Once its
// value parameter is removed, it shows nothing.
TEST_F(ObjectInspector, ConnectorConfigurationRowsFollowTheParameters)
{
    auto node = connectorNode();
    open(node.get());

    EXPECT_EQ(rowPaths(),
        std::vector<std::string>(
            { "^Connections", "^Connector", "^Port", "^Password", "^Data Model", "^Objects",
                "^Objects^Customer", "^Objects^Customer^Id", "^Objects^Customer^Send" }));
    EXPECT_EQ(row("^Port")->maxLength(), 5);
    EXPECT_EQ(row("^Password")->value(), "*********");
    EXPECT_EQ(row("^Password")->text(1), QStringLiteral("*********"));
    EXPECT_EQ(row("^Password")->passwordChar(), '*');
    EXPECT_EQ(row("^Objects^Customer^Id")->picture(), TfrmObjectInspector::ConnectorObjectField);
    EXPECT_EQ(row("^Objects^Customer^Send")->picture(), TfrmObjectInspector::Method);

    node->getParams().remove("sysParamValue1");
    inspector->refreshProperties();
    EXPECT_EQ(row("^Password")->value(), "");
}

// What a user sees of each kind of inspector: its rows' names and, for rows with a picture,
// the picture. Kept as ORVANEL_SCREENSHOT_DIR/orvanel-inspector-<kind>.png when that is set.
TEST_F(ObjectInspector, EveryKindOfInspectorShowsItsRows)
{
    // A default reply answers the transformer's request whenever it is opened in the loop.
    server.setDefaultReply(ScriptedReply::message(SocketMsg { { "sysConfigParamValue0", "42" } }));
    auto business = businessObject();
    auto connector = connectorNode();
    auto transformer = transformerNode();
    TConditionalObject conditional;
    TTextObject note;
    note.getLines().add("A note");
    TTransaction transaction;
    transaction.setName("Order");
    const std::vector<std::pair<const char *, TPersistentEx *>> kinds
        = { { "business", business.get() }, { "connector", connector.get() },
              { "transformer", transformer.get() }, { "conditional", &conditional },
              { "text", &note }, { "transaction", &transaction } };
    for (const auto &[kind, object] : kinds) {
        TfrmObjectInspector *window = open(object);
        window->rmInspector1->expandAll();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        const QPixmap picture = window->grab();
        const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
        const QRect grid = areaOf(window->rmInspector1->viewport(), window);
        // The name column is the left NameColumnWidth pixels of the grid's viewport area within
        // the window.
        const QRect names(grid.left(), grid.top(), PropertyGrid::NameColumnWidth, grid.height());
        // More than 40 pixels darker than gray 96 in that column count as row names being drawn.
        EXPECT_GT(countPixels(image, names, [](QRgb pixel) { return qGray(pixel) < 96; }), 40)
            << kind << ": the row names are drawn";
        keepScreenshot(picture, (std::string("orvanel-inspector-") + kind + ".png").c_str());
        // The fixture holds only one inspector pointer, so each window is deleted before the next
        // open replaces it.
        delete inspector.data();
    }
}

} // namespace
