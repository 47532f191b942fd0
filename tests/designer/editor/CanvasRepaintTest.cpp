// What the screen holds after a tab is filled: the canvas is repainted in one piece, so the
// window's picture is read back from the platform (not drawn anew as grab() would) to see
// that every panel and line reached it.

#include "designer/shell/TransactionFile.h"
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

} // namespace
