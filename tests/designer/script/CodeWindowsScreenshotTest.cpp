// The statement editor and the script viewer render as a user sees them, with the script's
// keywords, comments and strings in their colours. With ORVANEL_SCREENSHOT_DIR set, the
// pictures are also written there as PNG files.

#include "designer/script/TfrmCommandScriptViewer.h"
#include "designer/inspector/TfrmStatementEditor.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJTransaction.h"
#include "model/Objbusinessobjectfield.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/MessageRecorder.h"
#include "tests/designer/Screenshots.h"
#include "widgets/CodeEditorGutter.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace
{

// True when each of red, green and blue is within tolerance of the colour; at 40, (40, 0, 215) is
// near (0, 0, 255).
bool near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance
        && std::abs(qGreen(pixel) - colour.green()) <= tolerance
        && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

int pixelsNear(const QImage &picture, const QRect &area, QColor colour)
{
    // A tolerance of 40 also counts antialiased edges of coloured text.
    return countPixels(picture, area, [&](QRgb pixel) { return near(pixel, colour, 40); });
}

const QColor Keyword(0, 0, 255);
const QColor Comment(128, 128, 128);
const QColor String(128, 0, 0);

class CodeWindowsScreenshotTest : public DesignerFixture
{
protected:
    // Given to each window as its owner and receives its messages.
    MessageRecorder owner;
};

// Each statement list gets a line holding a keyword, a comment or a string, and each must show
// more than 5 pixels near that colour; the editor's size is checked as well.
TEST_F(CodeWindowsScreenshotTest, StatementEditorShowsItsListsInScriptColours)
{
    TConditionalObject node;
    node.getCondition().add("if Connector1.Customer.Id");
    node.getTrueStatements().add("run_method Connector1.Customer.Send");
    node.getTrueStatements().add("// tell the customer");
    node.getFalseStatements().add("finish \"not sent\"");
    auto *editor = new TfrmStatementEditor(&owner, &node); // frees itself on close
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));

    QPixmap picture = editor->grab();
    keepScreenshot(picture, "orvanel-statement-editor.png");
    QImage image = picture.toImage();

    // The picture is the whole window, so this is the editor's size as shown.
    EXPECT_EQ(picture.size(), QSize(440, 346));
    EXPECT_GT(pixelsNear(image, areaOf(editor->memIfStatement, editor), Keyword), 5);
    EXPECT_GT(pixelsNear(image, areaOf(editor->memTrueStatement, editor), Keyword), 5);
    EXPECT_GT(pixelsNear(image, areaOf(editor->memTrueStatement, editor), Comment), 5);
    EXPECT_GT(pixelsNear(image, areaOf(editor->memFalseStatement, editor), String), 5);
    EXPECT_GT(pixelsNear(image, areaOf(editor->GroupBox1, editor), Keyword), 5);
    // The editor frees itself on closing, so the test deletes nothing.
    editor->close();
}

TEST_F(CodeWindowsScreenshotTest, ScriptViewerShowsTheScriptInScriptColours)
{
    TTransaction order;
    order.setName("Order");
    auto customer = std::make_unique<TBusinessObject>();
    customer->setCode("BO");
    customer->getFields().add(std::make_unique<TBusinessObjectField>("A", "A"))->setValue("7");
    order.getBusinessObjects().add(std::move(customer));
    TStringList script;
    script.add("// Orders from the web shop");
    script.add("");
    generateCommandScript(order, script);
    auto *viewer = new TfrmCommandScriptViewer(&owner, &order); // owned by owner
    viewer->loadScript(&order, script);
    viewer->DCMemo1->setMark(3, 0, true);
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));

    QPixmap picture = viewer->grab();
    keepScreenshot(picture, "orvanel-script-viewer.png");
    QImage image = picture.toImage();

    // Text colours are looked for in the viewport only, not in the gutter or toolbar.
    QRect text = areaOf(viewer->DCMemo1->viewport(), viewer);
    EXPECT_EQ(picture.size(), QSize(517, 367));
    EXPECT_GT(pixelsNear(image, text, Keyword), 5);
    EXPECT_GT(pixelsNear(image, text, Comment), 5);
    EXPECT_GT(pixelsNear(image, text, String), 5);
    EXPECT_GT(pixelsNear(image, areaOf(viewer->DCMemo1->gutter(), viewer), QColor(192, 0, 0)), 5);
}

} // namespace
