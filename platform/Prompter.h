#pragma once

// The one way the programs ask a person something: message boxes and file names.
// The programs install the Qt prompter at start-up; tests install a recording prompter that
// answers from a script. Model code may call prompter() freely; it never sees a widget.

#include <memory>
#include <optional>
#include <string>

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    std::string caption;
    std::string filter; // "Transactions (*.txn);;All files (*)"
    std::string initialPath; // the file name suggested, or the folder to start in
    // A name in a folder that does not exist is refused and the dialog asked again.
    bool pathMustExist = false;
};

class Prompter
{
public:
    virtual ~Prompter() = default;

    // defaultButton is the answer Enter gives; without one it is the first button.
    virtual PromptAnswer messageBox(const std::string &text, const std::string &caption,
        PromptButtons buttons = PromptButtons::Ok, PromptIcon icon = PromptIcon::None,
        std::optional<PromptAnswer> defaultButton = std::nullopt)
        = 0;

    // An empty optional means the person cancelled.
    virtual std::optional<std::string> openFileName(const FileDialogRequest &request) = 0;
    virtual std::optional<std::string> saveFileName(const FileDialogRequest &request) = 0;
};

// The installed prompter. Before any is installed, a prompter that answers Ok/Cancel silently.
Prompter &prompter();

// Installs a prompter and returns the one it replaces (so a test fixture can put it back).
std::unique_ptr<Prompter> installPrompter(std::unique_ptr<Prompter> replacement);
