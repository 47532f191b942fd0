// Orvanel, the transaction designer.

#include "designer/shell/UIMain.h"
#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/QtPrompter.h"
#include "platform/qt/SlotGuard.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    setApplicationTitle(QStringLiteral("Zarnith Orvanel"));
    installPrompter(std::make_unique<QtPrompter>());
    guardSlot([&] {
        TfrmMain frmMain;
        // A failure after the server was reached is shown; the window opens all the same.
        guardSlot([&] { frmMain.FormCreate(); });
        frmMain.show();
        QApplication::exec();
    });
    return 0;
}
