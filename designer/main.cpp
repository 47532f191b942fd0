// Orvanel, the transaction designer.

#include "designer/shell/DesignerApplication.h"
#include "designer/shell/UIMain.h"
#include "platform/qt/DisplayCheck.h"
#include "platform/qt/SlotGuard.h"

#include <QApplication>

#include <iostream>

int main(int argc, char **argv)
{
    if (!displayNamed(argc, argv)) {
        std::cerr << noDisplayMessage("Orvanel") << "\n";
        return 1;
    }
    UnreachableDisplayReport unreachable("Orvanel");
    QApplication application(argc, argv);
    unreachable.displayOpened();
    setUpDesignerApplication(application);
    guardSlot([&] {
        TfrmMain frmMain;
        // A failure after the server was reached is shown; the window opens all the same.
        guardSlot([&] { frmMain.FormCreate(); });
        frmMain.show();
        QApplication::exec();
    });
    return 0;
}
