#pragma once

// The monitor's way of reporting a failed step of a handler: a class-library error goes to
// the application's exception display; a std::runtime_error (the request layer's own texts)
// is shown in a box with the error icon and no caption, holding the label and the error's
// text. Either way the handler goes on after the step. Every other exception passes on to
// the slot's own guard, which ends the handler.

#include <functional>
#include <string>

// True when step ran to its end.
bool guarded(const std::string &label, const std::function<void()> &step);

// The box of a failed step, also used by handlers that report a refusal themselves.
void showErrorBox(const std::string &text);
