#pragma once

// The program's real prompter (QtPrompter) for a test, its boxes answered from the keyboard
// as a person answers them: the press of Enter goes to the box, which closes; the release goes
// a moment later to whichever window then has the keyboard. A file dialog is answered by
// typing the file's name and Enter, any other modal dialog is left with Escape.
// It also stands in for the window manager, which chooses by itself what to activate once a
// modal window has gone: window managers that pass over tool windows activate another of the
// program's windows, here the fallback given. Where the keyboard lands afterwards is then the
// program's doing alone.
// Create it on the stack; it puts the previous prompter back when it goes.

#include "platform/Prompter.h"
#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class BoxesAnsweredByKeyboard : public QObject
{
public:
    explicit BoxesAnsweredByKeyboard(QWidget *fallback = nullptr)
        : m_fallback(fallback)
        , m_previous(installPrompter(std::make_unique<QtPrompter>()))
    {
        qApp->installEventFilter(this);
        m_poll.setInterval(1);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { answerOpenWindow(); });
        m_poll.start();
    }
    ~BoxesAnsweredByKeyboard() override
    {
        qApp->removeEventFilter(this);
        installPrompter(std::move(m_previous));
    }
    BoxesAnsweredByKeyboard(const BoxesAnsweredByKeyboard &) = delete;
    BoxesAnsweredByKeyboard &operator=(const BoxesAnsweredByKeyboard &) = delete;

    // The window the window manager activates once a modal window has gone.
    void setFallback(QWidget *fallback) { m_fallback = fallback; }
    // The file name typed into the next file dialog.
    void answerFile(const QString &path) { m_file = path; }
    // The captions of the boxes answered, in order.
    const std::vector<QString> &answered() const { return m_answered; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // Asked now, the activation comes before anything the program asks afterwards.
            if (widget->isWindow() && widget->isModal() && m_fallback && m_fallback->isVisible())
                m_fallback->activateWindow();
        }
        return false;
    }

private:
    void answerOpenWindow()
    {
        if (m_enterDown) {
            m_enterDown = false;
            if (QWindow *focus = QGuiApplication::focusWindow())
                QTest::keyRelease(focus, Qt::Key_Return);
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->windowHandle())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            m_answered.push_back(box->windowTitle());
            QTest::keyPress(box->windowHandle(), Qt::Key_Return);
            m_enterDown = true;
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(m_file);
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        } else if (qobject_cast<QDialog *>(modal)) {
            QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
        }
    }

    QPointer<QWidget> m_fallback;
    std::unique_ptr<Prompter> m_previous;
    QTimer m_poll;
    bool m_enterDown = false;
    QString m_file;
    std::vector<QString> m_answered;
};
