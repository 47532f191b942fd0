#pragma once

// The prompter the programs install at start-up: message boxes are QMessageBox with the
// requested buttons and icon, file names come from QFileDialog. Each call is modal over
// the active window and returns when the person has answered, with the keyboard back in the
// window and control that had it when the box opened.
// Tests never install this one; they answer through the recording prompter instead.

#include "platform/Prompter.h"

class QtPrompter final : public Prompter
{
public:
    // Needs the application object: from here on the prompter follows which window has the
    // keyboard, to give it back there after each box.
    QtPrompter();

    // An empty caption shows the application's title (ApplicationTitle.h).
    PromptAnswer messageBox(const std::string &text, const std::string &caption,
        PromptButtons buttons, PromptIcon icon,
        std::optional<PromptAnswer> defaultButton = std::nullopt) override;
    std::optional<std::string> openFileName(const FileDialogRequest &request) override;
    std::optional<std::string> saveFileName(const FileDialogRequest &request) override;
};
