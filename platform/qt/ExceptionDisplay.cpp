/*
 * Turns an exception into a single text and shows it through the prompter, using the application
 * title as the caption.
 */
#include "platform/qt/ExceptionDisplay.h"

#include "platform/LibraryError.h"
#include "platform/Prompter.h"
#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/FileNameBytes.h"
#include "platform/qt/Latin1Text.h"

namespace
{

std::string displayCaption()
{
    return toStdString(applicationTitle());
}

// A file's name is decoded as the file dialogs decode it, not taken as text bytes.
std::string displayText(const std::exception &error)
{
    // A FileError that carries a file name has its message rebuilt around the decoded name. One
    // without a name is tried as a LibraryError next, then as a plain exception.
    if (const auto *fileError = dynamic_cast<const FileError *>(&error);
        fileError && !fileError->fileName().empty())
        return fileError->messageNaming(fileNameText(fileError->fileName()));
    if (const auto *libraryError = dynamic_cast<const LibraryError *>(&error))
        return libraryError->message();
    // Any other std::exception shows its what() text.
    return error.what();
}

} // namespace

void showException(const std::exception &error)
{
    std::string text = displayText(error);
    // Only OK is offered, so the box's answer is not looked at.
    prompter().messageBox(text, displayCaption(), PromptButtons::Ok, PromptIcon::Error);
}

void showUnknownException()
{
    prompter().messageBox(
        "An unexpected error occurred.", displayCaption(), PromptButtons::Ok, PromptIcon::Error);
}
