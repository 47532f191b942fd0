// The windows render as a user sees them: main window, setup dialog, editor with two tabs,
// splash.
// With ORVANEL_SCREENSHOT_DIR set, the pictures are also written there as PNG files.

#include "designer/TfrmAbout.h"
#include "designer/TfrmSetupComms.h"
#include "designer/UIMain.h"
#include "designer/UITransactionEditor.h"
#include "tests/designer/DesignerFixture.h"
#include "tests/support/ScriptedServer.h"

#include <QAction>
#include <QDir>
#include <QPixmap>
#include <QTabBar>
#include <QTest>

namespace
{

// Saves only when ORVANEL_SCREENSHOT_DIR is set and not empty. The folder is made first if needed,
// and QPixmap::save takes the PNG format from the name's extension.
void keep(const QPixmap &picture, const char *name)
{
    QByteArray folder = qgetenv("ORVANEL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    picture.save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(name)));
}

} // namespace

class ScreenshotTest : public DesignerFixture
{
};

TEST_F(ScreenshotTest, MainWindowSetupDialogAndEditorRender)
{
    ScriptedServer server;
    // Two scripted replies: a servlet list naming one connector on host h1, then a field list.
    server.script(SocketMsg { { "sysServletTypeName0", "Mail" }, { "sysServletType0", "Connector" },
        { "sysServletHostName0", "h1" } });
    server.script(SocketMsg { { "Field0", "x:y.Customer.Id" } });
    // The settings file is written before the window is made, so the host and port it names point
    // the window's socket at the scripted server.
    writeIni("[TfrmMain]\nClientSocket1_Host=127.0.0.1\nClientSocket1_Port="
        + std::to_string(server.port()) + "\n");
    auto window = makeMainWindow();
    window->FormCreate();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QPixmap mainPicture = window->grab();

    TfrmSetupComms setup(window.get());
    setup.loadFrom(window->ClientSocket1());
    setup.show();
    QPixmap setupPicture = setup.grab();
    setup.hide();

    // Triggered twice, giving one editor with two tabs, as the tab count checked below shows.
    window->aNewTransaction->trigger();
    window->aNewTransaction->trigger();
    TfrmTransactionEditor &editor = *existingTransactionEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QPixmap editorPicture = editor.grab();

    TfrmAbout splash(window.get());
    splash.showAsSplash();
    QPixmap splashPicture = splash.grab();
    splash.hide();

    // Each grab must match its widget's size, so nothing was cut off. The splash and the main
    // window's width are also held to fixed numbers.
    EXPECT_EQ(splashPicture.size(), QSize(441, 154));
    EXPECT_EQ(mainPicture.size(), window->size());
    EXPECT_EQ(mainPicture.width(), 423);
    EXPECT_EQ(setupPicture.size(), setup.size());
    EXPECT_EQ(editorPicture.size(), editor.size());
    EXPECT_EQ(editor.TabControl1->count(), 2);
    keep(mainPicture, "orvanel-main.png");
    keep(setupPicture, "orvanel-setup.png");
    keep(editorPicture, "orvanel-editor.png");
    keep(splashPicture, "orvanel-splash.png");
}
