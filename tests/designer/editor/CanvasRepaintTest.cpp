// What the screen holds after a tab is filled: the canvas is repainted in one piece, so the
// window's picture is read back from the platform (not drawn anew as grab() would) to see
// that every panel and line reached it.

#include "designer/shell/TransactionFile.h"
#include "tests/designer/Screenshots.h"
#include "tests/designer/editor/CanvasFixture.h"

#include <QScreen>

namespace
{

class CanvasRepaintTest : public CanvasFixture
{
protected:
    static QImage onScreen(QWidget &window)
    {
        QCoreApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }
    QRgb canvasPixel(const QImage &screen, QPoint onCanvas) const
    {
        return screen.pixel(canvas()->mapTo(&editor, onCanvas));
    }
};

TEST_F(CanvasRepaintTest, OpenedTabReachesTheScreenWithEveryPanelAndLine)
{
    NodePanel *first = createWith(TfrmObjectToolbar::BusinessObject, { 20, 20 }, { 20, 20 });
    NodePanel *second = createWith(TfrmObjectToolbar::BusinessObject, { 400, 20 }, { 400, 20 });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    link(first, second);
    std::string path = filePath("linked.tra");
    writeTransactionFile(transaction(), path);
    // The first tab's panels move away, so no freed control uncovers the places of the new.
    first->move(20, 400);
    second->move(400, 400);
    onScreen(editor);

    open(readTransactionFile(path));
    QImage screen = onScreen(editor);

    ASSERT_EQ(panels().size(), 2u);
    ASSERT_EQ(editor.connectorLines().size(), 1u);
    for (NodePanel *panel : panels())
        EXPECT_EQ(canvasPixel(screen, panel->geometry().bottomRight() - QPoint(6, 4)),
            qRgb(175, 215, 255))
            << "body of " << panel->objectName().toStdString();
    TqevConnector *line = editor.connectorLines().front();
    EXPECT_EQ(canvasPixel(screen, (line->P1() + line->P2()) / 2), qRgb(192, 192, 192));
}

// A note dragged so that its line sweeps across a conditional and another line: what the
// screen holds after the repaints of each step is what a full repaint draws, with no trace
// of the line's earlier places.
TEST_F(CanvasRepaintTest, LineSweptAcrossPanelsAndLinesLeavesNoTrace)
{
    NodePanel *conditional = createWith(TfrmObjectToolbar::Conditional, { 250, 200 }, { 400, 252 });
    NodePanel *note = createWith(TfrmObjectToolbar::Text, { 20, 20 }, { 170, 72 });
    NodePanel *object = createWith(TfrmObjectToolbar::BusinessObject, { 500, 300 }, { 650, 352 });
    NodePanel *other = createWith(TfrmObjectToolbar::BusinessObject, { 500, 60 }, { 650, 112 });
    ASSERT_TRUE(conditional && note && object && other);
    link(note, object);
    link(conditional, other);
    onScreen(editor);
    TqevConnector *line = editor.connectorLines().front();
    bool crossed = false;

    for (int step = 1; step <= 8; ++step) {
        note->move(20, 20 + step * 25);
        crossed = crossed || line->geometry().intersects(conditional->geometry());
        QImage screen = onScreen(editor);
        QImage drawn = editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(screen.size(), drawn.size());
        ASSERT_EQ(differingPixels(screen, drawn), 0) << "after step " << step;
    }
    EXPECT_TRUE(crossed) << "the line never lay over the conditional";
}

} // namespace
