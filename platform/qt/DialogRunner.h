#pragma once

// The one way both programs show a window modally. The program runs QDialog::exec; a test
// installs a runner that fills in the dialog's fields and answers it, so no test waits on a
// person. Message boxes and file dialogs go through the prompter instead.

#include <functional>

class QDialog;

using DialogRunner = std::function<int(QDialog &dialog)>;

// Shows dialog modally and returns its result (QDialog::Accepted or Rejected). Once it has
// closed, the keyboard is back where it was when it opened.
int runDialog(QDialog &dialog);

// Installs a runner (an empty one puts back exec) and returns the one it replaces.
DialogRunner installDialogRunner(DialogRunner runner);

// Installs a runner for the lifetime of this object, then puts back the previous one.
class ScopedDialogRunner
{
public:
    explicit ScopedDialogRunner(DialogRunner runner)
        : m_previous(installDialogRunner(std::move(runner)))
    {
    }
    ~ScopedDialogRunner() { installDialogRunner(std::move(m_previous)); }
    ScopedDialogRunner(const ScopedDialogRunner &) = delete;
    ScopedDialogRunner &operator=(const ScopedDialogRunner &) = delete;

private:
    DialogRunner m_previous;
};
