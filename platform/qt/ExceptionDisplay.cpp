#include "platform/qt/ExceptionDisplay.h"

#include "platform/LibraryError.h"
#include "platform/Prompter.h"
#include "platform/qt/Latin1Text.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace
{

std::string displayCaption()
{
    if (!QCoreApplication::instance())
        return {};
    return toStdString(QGuiApplication::applicationDisplayName());
}

} // namespace

void showException(const std::exception &error)
{
    const auto *libraryError = dynamic_cast<const LibraryError *>(&error);
    std::string text = libraryError ? libraryError->message() : std::string(error.what());
    prompter().messageBox(text, displayCaption(), PromptButtons::Ok, PromptIcon::Error);
}

void showUnknownException()
{
    prompter().messageBox(
        "An unexpected error occurred.", displayCaption(), PromptButtons::Ok, PromptIcon::Error);
}
