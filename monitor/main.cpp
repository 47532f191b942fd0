// Kestrow, the engine's operator console.

#include "monitor/console/DebugWindow.h"
#include "monitor/console/KestrowMain.h"
#include "monitor/console/RuntimeConsole.h"
#include "monitor/console/SpinGlobe.h"
#include "platform/LibraryError.h"
#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/ExceptionDisplay.h"
#include "platform/qt/QtPrompter.h"

#include <QApplication>

#include <iostream>
#include <memory>

int main(int argc, char **argv)
{
    if (!displayNamed(argc, argv)) {
        std::cerr << noDisplayMessage("Kestrow") << "\n";
        return 1;
    }
    UnreachableDisplayReport unreachable("Kestrow");
    QApplication application(argc, argv);
    unreachable.displayOpened();
    QApplication::setApplicationName(QStringLiteral("kestrow"));
    setApplicationTitle(QStringLiteral("Zarnith Kestrow"));
    // The splash ends the program itself, after the console's lock is released.
    QApplication::setQuitOnLastWindowClosed(false);
    installPrompter(std::make_unique<QtPrompter>());
    try {
        // Only the splash is shown; the console is made first because the splash shows it.
        // The console makes the code editor and the recovery window as its own windows.
        // Each window lives to the end of the program.
        auto PagesDlg = std::make_unique<TPagesDlg>();
        auto Form1 = std::make_unique<TForm1>(*PagesDlg);
        auto FormDebugWindow = std::make_unique<TFormDebugWindow>();
        auto FRMSpinGlobe = std::make_unique<TFRMSpinGlobe>();
        Form1->show();
        QApplication::exec();
    } catch (const LibraryError &error) {
        showException(error);
    }
    return 0;
}
