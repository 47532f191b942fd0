// The windows render as a user sees them: main window, setup dialog, editor with two tabs,
// splash. Each picture is checked for what it shows at a few known places: the toolbar's
// icon, the host in the setup dialog, the white canvas, the about picture.
// With ORVANEL_SCREENSHOT_DIR set, the pictures are also written there as PNG files.

#include "designer/editor/EditorCanvas.h"
#include "designer/shell/TfrmAbout.h"
#include "designer/shell/TfrmSetupComms.h"
#include "designer/shell/UIMain.h"
#include "designer/editor/UITransactionEditor.h"
#include "platform/qt/JpegLoader.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/designer/Screenshots.h"
#include "tests/support/ScriptedServer.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace
{

// Text drawn in the default dark colour on a light field.
int inkPixels(const QImage &picture, const QRect &area)
{
    // Dark means grey below 96, e.g. black text counts and a light grey field does not.
    return countPixels(picture, area, [](QRgb pixel) { return qGray(pixel) < 96; });
}

// The opaque colour an icon uses most.
QRgb mainColourOf(const QImage &icon)
{
    // Only fully opaque pixels are counted, so soft edges and the transparent background don't
    // win.
    std::map<QRgb, int> counts;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255)
                ++counts[icon.pixel(x, y)];
    // On a tie, max_element keeps the first maximum, i.e. the smallest colour value among those
    // tied.
    auto most = std::max_element(counts.begin(), counts.end(),
        [](const auto &a, const auto &b) { return a.second < b.second; });
    // An icon with no opaque pixel gives 0.
    return most == counts.end() ? 0 : most->first;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    // Each colour channel must lie within the tolerance and alpha is ignored; with 8,
    // (100,100,100) and (108,92,100) are near.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

class ScreenshotTest : public DesignerFixture
{
};

TEST_F(ScreenshotTest, MainWindowSetupDialogAndEditorRender)
{
    ScriptedServer server;
    // Queued for the window's start-up exchange: one Connector type "Mail" on host "h1", then a
    // field list naming Customer.
    server.script(SocketMsg { { "sysServletTypeName0", "Mail" }, { "sysServletType0", "Connector" },
        { "sysServletHostName0", "h1" } });
    server.script(SocketMsg { { "Field0", "x:y.Customer.Id" } });
    // The ini is written before the window is made, so the window starts on the scripted server's
    // port.
    writeIni("[TfrmMain]\nClientSocket1_Host=127.0.0.1\nClientSocket1_Port="
        + std::to_string(server.port()) + "\n");
    auto window = makeMainWindow();
    window->FormCreate();
    window->show();
    // Waiting until the window is exposed makes the grab show it as laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QPixmap mainPicture = window->grab();

    TfrmSetupComms setup(window.get());
    // Loaded from the window's socket, so the host field shows the address and is not empty.
    setup.loadFrom(window->ClientSocket1());
    setup.show();
    QPixmap setupPicture = setup.grab();
    setup.hide();

    window->aNewTransaction->trigger();
    // Triggered twice: the second new transaction lands in the same editor as a second tab, as the
    // count check below expects.
    window->aNewTransaction->trigger();
    TfrmTransactionEditor &editor = *existingTransactionEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QPixmap editorPicture = editor.grab();

    TfrmAbout splash(window.get());
    splash.showAsSplash();
    QPixmap splashPicture = splash.grab();
    splash.hide();

    EXPECT_EQ(splashPicture.size(), QSize(441, 154));
    EXPECT_EQ(mainPicture.width(), 423);
    EXPECT_EQ(editor.TabControl1->count(), 2);

    QImage main = mainPicture.toImage().convertToFormat(QImage::Format_RGB32);
    // Takes the open command's icon at 32 pixels and finds the colour it uses most.
    QRgb openColour
        = mainColourOf(window->aOpenTransaction->icon().pixmap(32, 32).toImage().convertToFormat(
            QImage::Format_ARGB32));
    // More than 16 pixels within 8 of that colour in the button's area show the icon was drawn.
    EXPECT_GT(countPixels(main, areaOf(window->OpenButton, window.get()),
                  [&](QRgb pixel) { return near(pixel, openColour, 8); }),
        16)
        << "the open button shows its icon";

    QImage setupImage = setupPicture.toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(inkPixels(setupImage, areaOf(setup.ebHost, &setup)), 20) << "the host is shown";

    QImage editorImage = editorPicture.toImage().convertToFormat(QImage::Format_RGB32);
    QPoint canvasMiddle = areaOf(editor.ScrollBox1, &editor).center();
    // The editor's canvas area is white in its middle.
    EXPECT_EQ(editorImage.pixel(canvasMiddle), qRgb(255, 255, 255)) << "the canvas is white";

    QImage splashImage = splashPicture.toImage().convertToFormat(QImage::Format_RGB32);
    QRect pictureArea = areaOf(splash.Image1, &splash);
    // The about picture scaled to the label's size the way it would be shown, so pixels can be
    // compared spot by spot.
    QImage about = loadJpegFile(QStringLiteral(":/designer/about.jpg"))
                       .scaled(pictureArea.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    // Two points near the picture's top edge are compared with a tolerance of 24, allowing for
    // scaling and JPEG differences.
    for (QPoint at : { QPoint(pictureArea.width() - 12, 10), QPoint(pictureArea.width() / 2, 8) })
        EXPECT_TRUE(near(splashImage.pixel(pictureArea.topLeft() + at), about.pixel(at), 24))
            << "the about picture at " << at.x() << "," << at.y();
    // Written only after all checks have run, so a failing render is still kept for inspection.
    keepScreenshot(mainPicture, "orvanel-main.png");
    keepScreenshot(setupPicture, "orvanel-setup.png");
    keepScreenshot(editorPicture, "orvanel-editor.png");
    keepScreenshot(splashPicture, "orvanel-splash.png");
}
