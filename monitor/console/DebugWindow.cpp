/*
 * Builds a dialog with a memo above a right-aligned row of Help, Cancel and OK buttons, and a
 * status bar at the bottom. Nothing is connected to any of them.
 */
#include "monitor/console/DebugWindow.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFormDebugWindow::TFormDebugWindow(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDebugWindow"));
    setWindowTitle(QStringLiteral("Debug Window"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const QString &text :
        { QStringLiteral("&Help"), QStringLiteral("Cancel"), QStringLiteral("OK") }) {
        auto *button = new QPushButton(text, this);
        // With auto-default off, none of the buttons becomes the dialog's default button when it
        // takes the focus.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QPlainTextEdit(this));
    layout->addLayout(buttons);
    layout->addWidget(new QStatusBar(this));
}
