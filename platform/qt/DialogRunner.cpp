/*
 * Holds the runner in a function-local static. runDialog uses it when set; otherwise it runs exec
 * while a KeyboardHome lives.
 */
#include "platform/qt/DialogRunner.h"

#include "platform/qt/KeyboardHome.h"

#include <QDialog>

namespace
{

DialogRunner &installedRunner()
{
    static DialogRunner runner;
    return runner;
}

} // namespace

int runDialog(QDialog &dialog)
{
    if (const DialogRunner &runner = installedRunner())
        return runner(dialog);
    KeyboardHome home;
    return dialog.exec();
}

DialogRunner installDialogRunner(DialogRunner runner)
{
    // The old runner is moved out before the new one is stored, so the caller gets it back intact.
    DialogRunner previous = std::move(installedRunner());
    installedRunner() = std::move(runner);
    return previous;
}
