#include "Prompter.h"

namespace
{

// Stands in until a program or a test installs its own: answers like a person who always
// presses the first button, and cancels every file dialog.
class SilentPrompter final : public Prompter
{
public:
    PromptAnswer messageBox(const std::string &, const std::string &, PromptButtons buttons,
        PromptIcon, std::optional<PromptAnswer>) override
    {
        return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel
            ? PromptAnswer::Yes
            : PromptAnswer::Ok;
    }
    std::optional<std::string> openFileName(const FileDialogRequest &) override { return {}; }
    std::optional<std::string> saveFileName(const FileDialogRequest &) override { return {}; }
};

std::unique_ptr<Prompter> &installedPrompter()
{
    static std::unique_ptr<Prompter> instance = std::make_unique<SilentPrompter>();
    return instance;
}

} // namespace

Prompter &prompter()
{
    return *installedPrompter();
}

std::unique_ptr<Prompter> installPrompter(std::unique_ptr<Prompter> replacement)
{
    if (!replacement)
        replacement = std::make_unique<SilentPrompter>();
    installedPrompter().swap(replacement);
    return replacement;
}
