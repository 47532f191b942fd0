#include "platform/qt/KeyboardHome.h"

#include "platform/Prompter.h"
#include "platform/qt/DialogRunner.h"
#include "tests/support/RowName.h"
#include "tests/support/qt/BoxesAnsweredByKeyboard.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// A person types into the second field of a tool window (as the designer's inspectors are),
// a modal window comes and is answered from the keyboard, and the person types on. The window
// manager, left to itself, activates a plain window of the program once the modal window is
// gone, as window managers that pass over tool windows do.
class KeyboardAfterModal : public testing::Test
{
protected:
    KeyboardAfterModal()
    {
        plain.setWindowTitle(QStringLiteral("Editor"));
        plain.resize(300, 200);
        new QVBoxLayout(&plain);
        plain.layout()->addWidget(plainField);
        auto *layout = new QVBoxLayout(&tool);
        layout->addWidget(first);
        layout->addWidget(second);
        plain.show();
        tool.show();
        boxes.setFallback(&plain);
    }

    void typeInSecondField(char key)
    {
        tool.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&tool));
        second->setFocus();
        QTest::keyClick(tool.windowHandle(), key);
    }

    // The key goes where the window system now sends keys.
    static void typeOn(char key)
    {
        QCoreApplication::processEvents();
        QWindow *focus = QGuiApplication::focusWindow();
        ASSERT_NE(focus, nullptr) << "no window has the keyboard";
        QTest::keyClick(focus, key);
    }

    QWidget plain;
    QWidget tool { nullptr, Qt::Tool };
    QLineEdit *first = new QLineEdit(&tool); // owned by tool
    QLineEdit *second = new QLineEdit(&tool);
    QLineEdit *plainField = new QLineEdit(&plain); // owned by plain
    BoxesAnsweredByKeyboard boxes;
    QTemporaryDir dir;
};

// What a modal window of a case needs: the answers and the window it belongs to.
struct ModalScene {
    BoxesAnsweredByKeyboard &boxes;
    QWidget &tool;
    QString existingFile;
};

struct ModalCase {
    const char *name;
    void (*run)(const ModalScene &scene);
    std::size_t boxes; // answered on the way
};

void PrintTo(const ModalCase &row, std::ostream *out)
{
    *out << row.name;
}

class KeyboardAfterModalTest : public KeyboardAfterModal,
                               public testing::WithParamInterface<ModalCase>
{
};

TEST_P(KeyboardAfterModalTest, KeysTypedAfterTheModalWindowReachTheControlTheyLeft)
{
    const QString file = dir.filePath(QStringLiteral("order.txn"));
    QFile(file).open(QIODevice::WriteOnly);
    typeInSecondField('a');

    GetParam().run({ boxes, tool, file });
    typeOn('b');

    EXPECT_EQ(second->text(), QStringLiteral("ab"));
    EXPECT_EQ(first->text(), QString());
    EXPECT_EQ(QApplication::activeWindow(), &tool);
    EXPECT_EQ(boxes.answered().size(), GetParam().boxes);
}

const ModalCase modalCases[] = {
    { "MessageBox",
        [](const ModalScene &) {
            prompter().messageBox("Hello1", "Here", PromptButtons::Ok, PromptIcon::None);
        },
        1 },
    // The second box opens while the window system has not yet given any window the keyboard.
    { "BoxesInARow",
        [](const ModalScene &) {
            for (const char *caption : { "Hello1", "Hello2", "Hello3" })
                prompter().messageBox("TTransaction::writeScriptCode", caption);
        },
        3 },
    { "FileDialog",
        [](const ModalScene &scene) {
            scene.boxes.answerFile(scene.existingFile);
            EXPECT_TRUE(prompter().openFileName({ "Open", std::string(), std::string(), false }));
        },
        0 },
    { "ModalDialog",
        [](const ModalScene &scene) {
            QDialog dialog(&scene.tool);
            EXPECT_EQ(runDialog(dialog), QDialog::Rejected);
        },
        0 },
};

INSTANTIATE_TEST_SUITE_P(, KeyboardAfterModalTest, testing::ValuesIn(modalCases), rowName);

// Once the keyboard is back and the person moves on to another window, the next box gives it
// back there.
TEST_F(KeyboardAfterModal, BoxAfterThePersonMovedOnGivesTheKeyboardBackWhereTheyWent)
{
    typeInSecondField('a');
    prompter().messageBox("Hello1", "Here");
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &tool);
    plain.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plain));
    plainField->setFocus();

    prompter().messageBox("Hello2", "Here");
    typeOn('c');

    EXPECT_EQ(plainField->text(), QStringLiteral("c"));
    EXPECT_EQ(second->text(), QStringLiteral("a"));
}

} // namespace
