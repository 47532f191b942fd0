/*
 * Turns a guarded step's std::runtime_error into an error box whose text is the step's label
 * followed by the error's text.
 */
#include "monitor/console/ConsoleGuard.h"

#include "platform/Prompter.h"
#include "platform/qt/SlotGuard.h"

#include <stdexcept>

void showErrorBox(const std::string &text)
{
    prompter().messageBox(text, "", PromptButtons::Ok, PromptIcon::Error);
}

bool guarded(const std::string &label, const std::function<void()> &step)
{
    return guardStep(step, [&label](const std::exception &error) {
        // Classes derived from std::runtime_error match this cast as well.
        if (!dynamic_cast<const std::runtime_error *>(&error))
            return false;
        showErrorBox(label + error.what());
        return true;
    });
}
