#include "platform/qt/QtPrompter.h"

#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/CaptionRoom.h"
#include "platform/qt/FileNameBytes.h"
#include "platform/qt/KeyboardHome.h"
#include "platform/qt/Latin1Text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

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

QMessageBox::StandardButton standardButton(PromptAnswer answer)
{
    switch (answer) {
    case PromptAnswer::Ok:
        return QMessageBox::Ok;
    case PromptAnswer::Cancel:
        return QMessageBox::Cancel;
    case PromptAnswer::Yes:
        return QMessageBox::Yes;
    case PromptAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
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

// A box is sized to its text; a short text ("Hello1") would leave no room for the caption.
void reserveCaptionWidth(QMessageBox &box)
{
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(widthForCaption(box.windowTitle()), 0, QSizePolicy::Fixed,
                          QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
}

// The designer's inspectors, statement editor and floating script viewer stay on top of other
// windows; a box shown while one of them is open must come above it, or its buttons may lie
// under that window, out of the mouse's reach.
void keepAboveStayOnTopWindows(QWidget &window)
{
    window.setWindowFlag(Qt::WindowStaysOnTopHint);
}

bool folderExists(const QString &fileName)
{
    return QFileInfo(fileName).absoluteDir().exists();
}

// Shown between two runs of the file dialog, over the window the dialog belongs to.
void warnFolderMissing(QWidget *parent, const QString &caption, const QString &chosen)
{
    QMessageBox warning(QMessageBox::Warning, caption,
        QFileInfo(chosen).absolutePath()
            + QStringLiteral("\nThe folder does not exist.\nCheck the name and try again."),
        QMessageBox::Ok, parent);
    keepAboveStayOnTopWindows(warning);
    warning.exec();
}

// A save dialog never asks whether to replace a file: the class library's dialog does not
// unless told to, and no dialog of the programs tells it.
std::optional<std::string> runFileDialog(
    const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    KeyboardHome home;
    QFileDialog dialog(home.window(), toQString(request.caption),
        fileNameFromBytes(request.initialPath), toQString(request.filter));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(
        mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    keepAboveStayOnTopWindows(dialog);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        QString chosen = dialog.selectedFiles().constFirst();
        if (!request.pathMustExist || folderExists(chosen))
            return fileNameToBytes(chosen);
        warnFolderMissing(home.window(), dialog.windowTitle(), chosen);
    }
}

} // namespace

QtPrompter::QtPrompter()
{
    KeyboardHome::followActivations();
}

PromptAnswer QtPrompter::messageBox(const std::string &text, const std::string &caption,
    PromptButtons buttons, PromptIcon icon, std::optional<PromptAnswer> defaultButton)
{
    QString title = caption.empty() ? applicationTitle() : toQString(caption);
    KeyboardHome home;
    QMessageBox box(
        messageIcon(icon), title, toQString(text), standardButtons(buttons), home.window());
    reserveCaptionWidth(box);
    keepAboveStayOnTopWindows(box);
    if (defaultButton)
        box.setDefaultButton(standardButton(*defaultButton));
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
