/*
 * Drives QtPrompter's message boxes and file dialogs end to end, answering each modal window from
 * a timer, because every prompter call blocks in its own modal loop until its window closes.
 * whenModalOpens must therefore be armed before the call. It polls the active modal widget and
 * hands the first window of the wanted type to a callback, which records what was shown and then
 * clicks, types or rejects. Chained callbacks arm the next watcher before closing the current
 * window, so a window opened in answer is caught too.
 */
#include "platform/qt/QtPrompter.h"

#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/CaptionRoom.h"
#include "platform/qt/FileNameBytes.h"
#include "platform/qt/Latin1Text.h"
#include "tests/support/RowName.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

#include <functional>

namespace
{

// Waits for the next modal window of type T to open, then hands it to act (which answers it).
// The wait ends by itself once it has acted; deleting the returned timer ends it sooner.
template <typename T> QPointer<QTimer> whenModalOpens(std::function<void(T *)> act)
{
    // The timer is parented to the application so it lives across the blocking call. It is also
    // the slot's context, so deleting it ends the wait and disconnects the lambda. Every 5 ms it
    // looks at whichever modal widget is active.
    auto *poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // Stopping before act means that, if act lets events run, a later tick cannot hand the
            // same window to act a second time. deleteLater frees the timer once control is back
            // in the event loop.
            poll->stop();
            poll->deleteLater();
            act(window);
        }
    });
    poll->start();
    return poll;
}

bool createEmptyFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Each row pairs the buttons and icon asked of the prompter with the QMessageBox buttons and icon
// expected on screen, the button to press, and the answer that press must give.
struct BoxCase {
    const char *name;
    PromptButtons buttons;
    PromptIcon icon;
    QMessageBox::StandardButtons shownButtons;
    QMessageBox::Icon shownIcon;
    QMessageBox::StandardButton pressed; // NoButton: the box is left with Escape
    PromptAnswer expected;
};

class QtPrompterBox : public testing::TestWithParam<BoxCase>
{
};

} // namespace

TEST_P(QtPrompterBox, ShowsTheRequestedBoxAndReportsTheButtonPressed)
{
    const BoxCase &row = GetParam();
    QMessageBox::StandardButtons shownButtons;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    QString shownText, shownTitle;
    // Armed before messageBox, which does not return until the box is closed. The callback reads
    // the box while it is open and then closes it.
    whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        shownButtons = box->standardButtons();
        shownIcon = box->icon();
        shownText = box->text();
        shownTitle = box->windowTitle();
        if (row.pressed == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(row.pressed)->click();
    });

    QtPrompter prompter;
    // The text is passed as 8-bit bytes and is expected on screen as whatever toQString makes of
    // the same bytes.
    PromptAnswer answer
        = prompter.messageBox("Delete \xe9t\xe9?", "Caption", row.buttons, row.icon);

    EXPECT_EQ(answer, row.expected);
    EXPECT_EQ(shownButtons, row.shownButtons);
    EXPECT_EQ(shownIcon, row.shownIcon);
    EXPECT_EQ(shownText, toQString("Delete \xe9t\xe9?"));
    EXPECT_EQ(shownTitle, QStringLiteral("Caption"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, QtPrompterBox,
    testing::Values(BoxCase { "OkWithoutIcon", PromptButtons::Ok, PromptIcon::None, QMessageBox::Ok,
                        QMessageBox::NoIcon, QMessageBox::Ok, PromptAnswer::Ok },
        BoxCase { "ErrorIconOk", PromptButtons::Ok, PromptIcon::Error, QMessageBox::Ok,
            QMessageBox::Critical, QMessageBox::Ok, PromptAnswer::Ok },
        BoxCase { "OkCancelAnsweredCancel", PromptButtons::OkCancel, PromptIcon::Warning,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning, QMessageBox::Cancel,
            PromptAnswer::Cancel },
        BoxCase { "EscapeOnOkCancelIsCancel", PromptButtons::OkCancel, PromptIcon::Information,
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Information, QMessageBox::NoButton,
            PromptAnswer::Cancel },
        BoxCase { "YesNoAnsweredNo", PromptButtons::YesNo, PromptIcon::Question,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, QMessageBox::No,
            PromptAnswer::No },
        BoxCase { "YesNoCancelAnsweredYes", PromptButtons::YesNoCancel, PromptIcon::Question,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question,
            QMessageBox::Yes, PromptAnswer::Yes }),
    rowName);

TEST(QtPrompter, EnterGivesTheDefaultButtonsAnswer)
{
    struct Row {
        std::optional<PromptAnswer> defaultButton;
        PromptAnswer expected;
    };
    // Without a default button, Return gives Ok; with Cancel as the default, it gives Cancel. Each
    // pass arms a fresh watcher, because the previous one ended after answering.
    for (const Row &row : { Row { std::nullopt, PromptAnswer::Ok },
             Row { PromptAnswer::Cancel, PromptAnswer::Cancel } }) {
        whenModalOpens<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });

        PromptAnswer answer = QtPrompter().messageBox(
            "Sure?", "!WARNING!", PromptButtons::OkCancel, PromptIcon::Warning, row.defaultButton);

        EXPECT_EQ(answer, row.expected);
    }
}

// The designer keeps inspectors and editors on top of other windows: a box or a file dialog
// shown while one is open must stack above it, or its buttons are out of the mouse's reach.
TEST(QtPrompter, BoxesAndFileDialogsStackAboveStayOnTopWindows)
{
    // Shown first so that a stays-on-top window is open when the box and then the dialog appear.
    // Each flag is read while its window is still up.
    QWidget inspector(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    inspector.show();
    bool boxOnTop = false, dialogOnTop = false;
    whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        boxOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Ok)->click();
    });
    QtPrompter().messageBox("Hello1", "DEBUG", PromptButtons::Ok, PromptIcon::None);
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialogOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        dialog->reject();
    });
    QtPrompter().openFileName({ "Open Transaction", std::string(), std::string(), false });

    EXPECT_TRUE(boxOnTop);
    EXPECT_TRUE(dialogOnTop);
}

TEST(QtPrompter, EmptyCaptionShowsTheApplicationsTitle)
{
    // With the application's title set for this test, an empty caption must take that title.
    ScopedApplicationTitle title(QStringLiteral("Zarnith Test"));
    QString shownTitle;
    whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        shownTitle = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });

    QtPrompter().messageBox("text", "", PromptButtons::Ok, PromptIcon::None);

    EXPECT_EQ(shownTitle, QStringLiteral("Zarnith Test"));
}

TEST(QtPrompter, ShortTextLeavesRoomForTheCaption)
{
    int boxWidth = 0;
    whenModalOpens<QMessageBox>([&](QMessageBox *box) {
        boxWidth = box->width();
        box->button(QMessageBox::Ok)->click();
    });

    QtPrompter().messageBox("Hello1", "Here", PromptButtons::Ok, PromptIcon::None);

    // The box must be at least as wide as widthForCaption gives for its caption, even though its
    // text is shorter.
    EXPECT_GE(boxWidth, widthForCaption(QStringLiteral("Here")));
}

TEST(QtPrompter, OpenFileNameReturnsTheChosenFileAndNothingOnCancel)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString file = folder.filePath(QStringLiteral("one.txn"));
    ASSERT_TRUE(createEmptyFile(file));
    FileDialogRequest request { "Open Transaction", "Transactions (*.txn)",
        toStdString(folder.path()) };

    QString shownTitle;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        shownTitle = dialog->windowTitle();
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept is protected
    });
    std::optional<std::string> chosen = QtPrompter().openFileName(request);
    // The second call is cancelled, and openFileName reports that as no value.
    whenModalOpens<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    std::optional<std::string> cancelled = QtPrompter().openFileName(request);

    EXPECT_EQ(shownTitle, QStringLiteral("Open Transaction"));
    EXPECT_EQ(chosen, toStdString(file));
    EXPECT_EQ(cancelled, std::nullopt);
}

TEST(QtPrompter, ChosenFileNameIsTheBytesTheFileSystemKnows)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The folder and file get non-ASCII names. Opening the returned string with std::ifstream
    // succeeds only if it is the name as stored on disk.
    QDir(root.path()).mkdir(QStringLiteral("B\u00fcro"));
    QString file = root.filePath(QStringLiteral("B\u00fcro/\u00e4nderung.txn"));
    QFile created(file);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.write("x");
    created.close();

    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept is protected
    });
    std::optional<std::string> chosen = QtPrompter().openFileName(
        { "Open Transaction", "", fileNameToBytes(root.filePath(QStringLiteral("B\u00fcro"))) });

    ASSERT_TRUE(chosen.has_value());
    std::ifstream opened(*chosen, std::ios::binary);
    EXPECT_TRUE(opened.is_open()) << *chosen;
}

TEST(QtPrompter, SaveFileNameAcceptsANewFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString file = folder.filePath(QStringLiteral("new.txn"));
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept is protected
    });

    std::optional<std::string> chosen
        = QtPrompter().saveFileName({ "Save Transaction", "", toStdString(folder.path()) });

    EXPECT_EQ(chosen, toStdString(file));
}

TEST(QtPrompter, SaveFileNameNeverAsksToReplaceAFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString file = folder.filePath(QStringLiteral("there.txn"));
    ASSERT_TRUE(createEmptyFile(file));
    QStringList boxes;
    QPointer<QTimer> replacePrompt;
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        // A replace prompt would be the next modal window: note it and say Yes.
        replacePrompt = whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            boxes << box->text();
            box->button(QMessageBox::Yes)->click();
        });
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept is protected
    });

    std::optional<std::string> chosen
        = QtPrompter().saveFileName({ "Save Transaction", "", toStdString(folder.path()), true });
    // QPointer reads null if the watcher already fired and was deleted, and deleting null does
    // nothing.
    delete replacePrompt.data(); // the wait for a box that never came

    EXPECT_EQ(chosen, toStdString(file));
    EXPECT_EQ(boxes, QStringList());
}

TEST(QtPrompter, SaveFileNameRefusesAMissingFolderAndAsksAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString missing = folder.filePath(QStringLiteral("missing-\u00fc/x.txn"));
    QString good = folder.filePath(QStringLiteral("x.txn"));
    QString refusal;
    bool refusalOnTop = false;
    int dialogs = 0;
    // Three watchers chain. The first dialog's callback arms the wait for the refusal box. The
    // box's callback arms the wait for the second dialog before pressing Ok, because the prompter
    // opens the dialog again as soon as the box closes.
    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) {
        ++dialogs;
        whenModalOpens<QMessageBox>([&](QMessageBox *box) {
            refusal = box->text();
            refusalOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            whenModalOpens<QFileDialog>([&](QFileDialog *again) {
                ++dialogs;
                // The file name field is found by its object name and filled with a path in the
                // existing folder.
                again->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(good);
                static_cast<QDialog *>(again)->accept();
            });
            box->button(QMessageBox::Ok)->click();
        });
        // Typed, as a person would: the dialog cannot select a file in a missing folder.
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(missing);
        static_cast<QDialog *>(dialog)->accept();
    });

    std::optional<std::string> chosen
        = QtPrompter().saveFileName({ "Save Transaction", "", toStdString(folder.path()), true });

    EXPECT_EQ(chosen, fileNameToBytes(good));
    EXPECT_EQ(dialogs, 2);
    // The refusal text must start with the missing folder's path, and the box must stack on top
    // like the other boxes.
    EXPECT_TRUE(refusal.startsWith(folder.filePath(QStringLiteral("missing-\u00fc"))))
        << refusal.toStdString();
    EXPECT_TRUE(refusalOnTop);
}
