#pragma once

// The guard every slot that can throw runs in: exceptions never reach Qt's event loop.
// A LibraryError always goes to the application's exception display. Any other
// std::exception is first offered to the caller's handler, which returns true when it has
// reported the error in its own way (the monitor's labelled box, the designer's own box).
//
// guardSlot is for a whole slot: whatever the handler declines also goes to the exception
// display, and nothing escapes. guardStep is for one step inside a slot whose handler goes
// on afterwards: what the handler declines (and anything not a std::exception) is rethrown,
// so it ends the slot and reaches the slot's own guard.

#include <exception>
#include <functional>

using GuardErrorHandler = std::function<bool(const std::exception &error)>;

// True when action ran to its end.
bool guardSlot(const std::function<void()> &action, const GuardErrorHandler &handler = {});
bool guardStep(const std::function<void()> &action, const GuardErrorHandler &handler = {});
