// The busy window: its text, its place, its animation and its size at any desktop font.

#include "designer/common/TfrmAnimateLoad.h"

#include "tests/support/RowName.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

// Covers the default text, the global pointer, centring on the owner and whether the animation
// moves.
TEST(BusyWindowTest, ShowsItsTextCentredOnItsOwnerAndTurns)
{
    QWidget owner;
    owner.setGeometry(100, 120, 600, 400);
    owner.show();
    TfrmAnimateLoad busy(&owner);
    EXPECT_EQ(busy.Label1->text(), QStringLiteral("Loading data from host..."));
    // The global points at the window as soon as it is built, before it is shown.
    EXPECT_EQ(frmAnimateLoad(), &busy);

    busy.Label1->setText(QStringLiteral("Registering Business Process..."));
    busy.show();

    EXPECT_EQ(busy.Label1->text(), QStringLiteral("Registering Business Process..."));
    // The frame centres are compared with decorations included; 2 pixels allow for rounding when a
    // size is odd.
    QPoint offset = busy.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    int first = busy.frame();
    // qWaitFor runs the event loop for up to 2000 ms, so the frame has to advance on events
    // processed there.
    EXPECT_TRUE(QTest::qWaitFor([&] { return busy.frame() != first; }, 2000));
}

// Whatever the desktop's font, the busy window shows its whole text inside its frame, no
// smaller than its own size and still centred on its owner.
struct DesktopFontRow {
    const char *name;
    int pointSize;
};

// Makes gtest print the row by its name instead of its raw bytes.
void PrintTo(const DesktopFontRow &row, std::ostream *out)
{
    *out << row.name;
}

class BusyWindowFontTest : public testing::TestWithParam<DesktopFontRow>
{
protected:
    // The font is set before the test body builds the window, so the window is created and laid
    // out under it.
    BusyWindowFontTest()
    {
        QFont font = m_desktopFont;
        font.setPointSize(GetParam().pointSize);
        QApplication::setFont(font);
    }
    // Puts the desktop font back, so that later tests do not inherit the row's size.
    ~BusyWindowFontTest() override { QApplication::setFont(m_desktopFont); }

private:
    // A member initialiser runs before the constructor body, so the desktop font is captured
    // before it is changed.
    const QFont m_desktopFont = QApplication::font();
};

TEST_P(BusyWindowFontTest, ShowsItsWholeText)
{
    QWidget owner;
    owner.setGeometry(100, 120, 600, 400);
    owner.show();
    TfrmAnimateLoad busy(&owner);
    const QString text = QStringLiteral("Registering Business Process...");
    busy.Label1->setText(text);
    busy.show();

    const QFontMetrics metrics = busy.Label1->fontMetrics();
    // Measured with the label's own font metrics, the label must have room for the whole text's
    // advance and a full line's height.
    EXPECT_GE(busy.Label1->contentsRect().width(), metrics.horizontalAdvance(text));
    EXPECT_GE(busy.Label1->contentsRect().height(), metrics.height());
    const QRect inside = busy.Panel1->contentsRect();
    EXPECT_TRUE(inside.contains(busy.Label1->geometry()))
        << busy.Label1->geometry().width() << " in " << inside.width();
    // The panel fills the window exactly, and the label sits inside the panel's contents.
    EXPECT_EQ(busy.Panel1->geometry(), busy.rect());
    // Even at 8 points the window keeps at least its own 266 by 55 size.
    EXPECT_GE(busy.width(), 266);
    EXPECT_GE(busy.height(), 55);
    QPoint offset = busy.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

const DesktopFontRow desktopFontRows[] = {
    { "Small", 8 },
    { "Usual", 10 },
    { "Large", 16 },
    { "Huge", 30 },
};

INSTANTIATE_TEST_SUITE_P(, BusyWindowFontTest, testing::ValuesIn(desktopFontRows), rowName);

TEST(BusyWindowTest, GlobalForgetsAWindowThatIsGone)
{
    {
        TfrmAnimateLoad busy(nullptr);
        EXPECT_EQ(frmAnimateLoad(), &busy);
    }
    // Once the window is destroyed, the global reads as null and no longer points at the gone
    // window.
    EXPECT_TRUE(frmAnimateLoad().isNull());
}

// While the busy window exists the program is busy: clicks, keys and shortcuts aimed at its
// other windows do nothing, a modal box shown meanwhile still takes its keys, and once the
// busy window is gone everything answers again.
class BusyWindowInputTest : public testing::Test
{
protected:
    BusyWindowInputTest()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(edit);
        shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        // An application-wide context lets Ctrl+K typed into the edit reach an action that belongs
        // to the window.
        shortcut->setShortcutContext(Qt::ApplicationShortcut);
        window.addAction(shortcut);
        window.show();
        QObject::connect(button, &QPushButton::clicked, &window, [this] { ++clicks; });
        QObject::connect(shortcut, &QAction::triggered, &window, [this] { ++shortcuts; });
    }

    void useEverything(const QString &text)
    {
        window.activateWindow(); // a shortcut needs an active window
        // A failing ASSERT leaves only this helper, so the clicks and keys after it are skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(button, Qt::LeftButton);
        edit->setFocus();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    }

    QWidget window;
    // The button, the edit and the action are children of window and are deleted with it.
    QPushButton *button = new QPushButton(QStringLiteral("Register"), &window);
    QLineEdit *edit = new QLineEdit(&window);
    QAction *shortcut = new QAction(&window);
    int clicks = 0;
    int shortcuts = 0;
};

TEST_F(BusyWindowInputTest, InputIsDroppedWhileItExistsAndAnsweredAfter)
{
    {
        // The braces bound the busy window's life, so the second useEverything runs after it is
        // destroyed.
        TfrmAnimateLoad busy(&window);
        busy.show();
        useEverything(QStringLiteral("ab"));
        EXPECT_EQ(clicks, 0);
        // toStdString lets gtest print the text if the check fails.
        EXPECT_EQ(edit->text().toStdString(), "");
        EXPECT_EQ(shortcuts, 0);
    }
    useEverything(QStringLiteral("cd"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(edit->text().toStdString(), "cd");
    EXPECT_EQ(shortcuts, 1);
}

TEST_F(BusyWindowInputTest, ModalBoxShownMeanwhileTakesItsKeys)
{
    TfrmAnimateLoad busy(&window);
    busy.show();
    // The modal box is made after the busy window exists and must still receive the typed keys.
    QDialog box(&window);
    auto *answer = new QLineEdit(&box);
    box.setModal(true);
    box.show();
    answer->setFocus();

    QTest::keyClicks(answer, QStringLiteral("ok"));

    EXPECT_EQ(answer->text().toStdString(), "ok");
}

TEST_F(BusyWindowInputTest, WindowManagersCloseIsRefused)
{
    TfrmAnimateLoad busy(&window);
    busy.show();
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close); // as the window system sends it

    // The event goes to the QWindow handle rather than the widget, the path a close from the
    // window system takes.
    QCoreApplication::sendEvent(window.windowHandle(), &close);

    EXPECT_TRUE(window.isVisible());
}
