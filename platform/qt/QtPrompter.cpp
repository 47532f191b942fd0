#include "platform/qt/QtPrompter.h"

#include "platform/qt/FileNameBytes.h"
#include "platform/qt/Latin1Text.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace
{

QMessageBox::StandardButtons standardButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A box closed without one of its buttons (Escape, the close box) counts as the most
// cautious answer it offers.
PromptAnswer closedAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptAnswer::Ok;
    case PromptButtons::YesNo:
        return PromptAnswer::No;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
        return PromptAnswer::Cancel;
    }
    return PromptAnswer::Cancel;
}

PromptAnswer answerFor(QMessageBox::StandardButton button, PromptButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    default:
        return closedAnswer(buttons);
    }
}

std::optional<std::string> runFileDialog(
    const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(QApplication::activeWindow(), toQString(request.caption),
        fileNameFromBytes(request.initialPath), toQString(request.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return fileNameToBytes(dialog.selectedFiles().constFirst());
}

} // namespace

PromptAnswer QtPrompter::messageBox(
    const std::string &text, const std::string &caption, PromptButtons buttons, PromptIcon icon)
{
    QString title = caption.empty() ? QApplication::applicationDisplayName() : toQString(caption);
    QMessageBox box(messageIcon(icon), title, toQString(text), standardButtons(buttons),
        QApplication::activeWindow());
    box.exec();
    return answerFor(box.standardButton(box.clickedButton()), buttons);
}

std::optional<std::string> QtPrompter::openFileName(const FileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

std::optional<std::string> QtPrompter::saveFileName(const FileDialogRequest &request)
{
    return runFileDialog(request, QFileDialog::AcceptSave);
}
