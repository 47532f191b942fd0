/*
 * Runs an action and either shows what it throws or rethrows it. guardSlot wraps guardStep, so
 * whatever guardStep rethrows is caught a second time and shown.
 */
#include "platform/qt/SlotGuard.h"

#include "platform/LibraryError.h"
#include "platform/qt/ExceptionDisplay.h"

bool guardStep(const std::function<void()> &action, const GuardErrorHandler &handler)
{
    try {
        action();
        return true;
    } catch (const LibraryError &error) {
        showException(error);
    } catch (const std::exception &error) {
        // The bare throw rethrows the original exception object, not a copy sliced to
        // std::exception.
        if (!handler || !handler(error))
            throw;
    }
    return false;
}

bool guardSlot(const std::function<void()> &action, const GuardErrorHandler &handler)
{
    try {
        return guardStep(action, handler);
    } catch (const std::exception &error) {
        showException(error);
    } catch (...) {
        showUnknownException();
    }
    return false;
}
