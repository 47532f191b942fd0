// The about and designer options windows, and the splash and the busy window stepping aside.

#include "designer/common/DesignerMessages.h"
#include "designer/shell/TfrmAbout.h"
#include "designer/common/TfrmAnimateLoad.h"
#include "designer/shell/TfrmDesignerOptions.h"
#include "platform/qt/DialogRunner.h"
#include "platform/qt/WindowMessage.h"
#include "tests/support/RowName.h"
#include "widgets/ColorComboBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Stands for the transaction editor: keeps the canvas colours posted to it.
class ColourReceiver : public QWidget
{
public:
    ColourReceiver()
    {
        // Each WM_SETCANVASCOLOR delivered to this widget appends its wParam to colours, so the
        // vector records postings in the order they arrive.
        m_messages.add(WM_SETCANVASCOLOR, [this](const WindowMessageEvent &message) {
            colours.push_back(int(message.wParam()));
        });
    }
    bool event(QEvent *event) override
    {
        // The message map is tried first; QWidget::event sees the event only when dispatch reports
        // it unhandled.
        return m_messages.dispatch(event) || QWidget::event(event);
    }

    std::vector<TColor> colours;

private:
    MessageMap m_messages;
};

// C0 is the colour the options window opens with, so it is the one Cancel and Escape post back; C1
// and C2 are the choices made in the rows.
constexpr TColor C0 = 0xFFFFFF;
constexpr TColor C1 = 0x0000FF;
constexpr TColor C2 = 0x008000;

// The switch in the test turns each value into a button click, an Escape key press or a close()
// call.
enum class Ending { CancelButton, EscapeKey, OkButton, CloseBox };

// One scenario: the colours chosen in order, how the window is ended, and the whole sequence of
// colours the editor must receive; name feeds rowName.
struct OptionsRow {
    const char *name;
    std::vector<TColor> choices;
    Ending ending;
    std::vector<TColor> posted;
};

} // namespace

class DesignerOptionsTest : public testing::TestWithParam<OptionsRow>
{
};

TEST_P(DesignerOptionsTest, PostsEachChoiceAndWhatTheEndingRestores)
{
    ColourReceiver editor;
    // Made with new and watched only through a QPointer, because the test expects the window to
    // free itself once closed; guard becomes null when that happens.
    auto *options = new TfrmDesignerOptions(&editor);
    QPointer<TfrmDesignerOptions> guard(options);
    // Set before show, so this is the colour a cancelling ending posts back.
    options->setCanvasColor(C0);
    options->show();

    // Every setColor counts as a user choice, and the rows expect one posting for each.
    for (TColor choice : GetParam().choices)
        options->ColorComboBox1->setColor(choice);
    switch (GetParam().ending) {
    case Ending::CancelButton:
        QTest::mouseClick(options->btnCancel, Qt::LeftButton);
        break;
    case Ending::EscapeKey:
        QTest::keyClick(options, Qt::Key_Escape);
        break;
    case Ending::OkButton:
        QTest::mouseClick(options->btnOK, Qt::LeftButton);
        break;
    case Ending::CloseBox:
        options->close();
        break;
    }
    // Nothing may have arrived yet: the colours are posted, so they reach the editor only when the
    // next line dispatches posted events.
    EXPECT_TRUE(editor.colours.empty()) << "posted, not sent";
    QCoreApplication::sendPostedEvents(&editor);
    // Runs the deferred deletion queued by closing, so guard can report the window freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(editor.colours, GetParam().posted);
    EXPECT_TRUE(guard.isNull()) << "the window frees itself when closed";
}

// Worked example: the first row picks C1 then C2 and cancels, so the editor sees C1, C2 and then
// the restored C0; OK and the close box add nothing after the choices, and Escape acts as Cancel.
const OptionsRow optionsRows[] = {
    { "TwoChoicesThenCancelRestoresTheOpeningColour", { C1, C2 }, Ending::CancelButton,
        { C1, C2, C0 } },
    { "CancelWithoutChoicePostsNothing", {}, Ending::CancelButton, {} },
    { "OkKeepsTheLastChoice", { C1 }, Ending::OkButton, { C1 } },
    { "CloseBoxKeepsTheLastChoice", { C1, C2 }, Ending::CloseBox, { C1, C2 } },
    { "EscapeIsCancel", { C2 }, Ending::EscapeKey, { C2, C0 } },
};

INSTANTIATE_TEST_SUITE_P(Endings, DesignerOptionsTest, testing::ValuesIn(optionsRows), rowName);

TEST(DesignerOptionsWindowTest, OpensWithTheCanvasColourAndAFixedAutoScale)
{
    ColourReceiver editor;
    TfrmDesignerOptions options(&editor);
    options.setCanvasColor(C2);

    EXPECT_EQ(options.windowTitle(), QStringLiteral("Designer Options"));
    EXPECT_EQ(options.ColorComboBox1->color(), C2);
    EXPECT_TRUE(options.CheckBox1->isChecked());
    EXPECT_FALSE(options.CheckBox1->isEnabled());
    // setCanvasColor only shows the colour; it must not post anything to the editor.
    QCoreApplication::sendPostedEvents(&editor);
    EXPECT_TRUE(editor.colours.empty());
}

TEST(ColorComboBoxTest, ColourOutsideTheListIsAddedAndShown)
{
    ColorComboBox box;
    // The number of built-in entries before any colour is set.
    int standard = box.count();
    // 0x123456 is not among the built-in entries, so setColor adds exactly one entry and selects
    // it.
    box.setColor(0x123456);
    EXPECT_EQ(box.color(), 0x123456);
    EXPECT_EQ(box.count(), standard + 1);
    // A colour already in the list selects its existing entry, whose text the test expects to be
    // Red.
    box.setColor(0x0000FF);
    EXPECT_EQ(box.currentText(), QStringLiteral("Red"));
}

TEST(AboutWindowTest, AboutBoxShowsItsCloseButtonWhichEndsItWithOk)
{
    bool closeVisible = false;
    // Both flags start at the opposite of the expected values, so the checks pass only if the
    // lambda really ran.
    bool loadingVisible = true;
    // The lambda runs for the dialog that showAsAboutBox opens, and its return value is what
    // showAsAboutBox is expected to return.
    ScopedDialogRunner runner([&](QDialog &dialog) {
        auto &about = dynamic_cast<TfrmAbout &>(dialog);
        // Shown first, because isVisible stays false for children of a hidden window.
        about.show();
        closeVisible = about.btnClose->isVisible();
        loadingVisible = about.lblLoad->isVisible();
        QTest::mouseClick(about.btnClose, Qt::LeftButton);
        return about.result();
    });
    TfrmAbout about(nullptr);

    EXPECT_EQ(about.showAsAboutBox(), int(QDialog::Accepted));
    EXPECT_TRUE(closeVisible);
    EXPECT_FALSE(loadingVisible);
}

TEST(AboutWindowTest, SplashShowsTheLoadingNoticeWithoutACloseButton)
{
    TfrmAbout splash(nullptr);
    splash.showAsSplash();

    EXPECT_TRUE(splash.isVisible());
    EXPECT_FALSE(splash.isModal());
    EXPECT_FALSE(splash.btnClose->isVisible());
    EXPECT_TRUE(splash.lblLoad->isVisible());
    EXPECT_EQ(splash.lblLoad->text(), QStringLiteral("Loading remote objects...."));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The window and its picture are both 441x154, so the picture fills the frameless window
    // exactly.
    EXPECT_EQ(splash.size(), QSize(441, 154));
    ASSERT_FALSE(splash.Image1->pixmap().isNull()) << "the about picture decodes";
    EXPECT_EQ(splash.Image1->pixmap().size(), QSize(441, 154));
}

// The always-on-top windows shown while the program works (the start-up's splash, the
// registration's busy window) step aside while a box is open, so the box is on top and takes
// the mouse, and come back once it has closed.
struct StepAsideRow {
    const char *name;
    // Makes the window as a child of owner, shows it and hands ownership to the test.
    std::unique_ptr<QDialog> (*showWindow)(QWidget *owner);
};

const StepAsideRow stepAsideRows[] = {
    { "Splash",
        [](QWidget *owner) -> std::unique_ptr<QDialog> {
            auto splash = std::make_unique<TfrmAbout>(owner);
            splash->showAsSplash();
            return splash;
        } },
    { "BusyWindow",
        [](QWidget *owner) -> std::unique_ptr<QDialog> {
            auto busy = std::make_unique<TfrmAnimateLoad>(owner);
            busy->Label1->setText(QStringLiteral("Registering Business Process..."));
            busy->show();
            return busy;
        } },
};

class StepAsideTest : public testing::TestWithParam<StepAsideRow>
{
};

TEST_P(StepAsideTest, WindowStepsAsideWhileABoxIsOpen)
{
    QWidget owner;
    owner.setGeometry(100, 120, 600, 400);
    owner.show();
    std::unique_ptr<QDialog> window = GetParam().showWindow(&owner);
    ASSERT_TRUE(window->isVisible());
    bool visibleUnderTheBox = true;
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("DEBUG"),
        QStringLiteral("An Error Occured: 111"), QMessageBox::Ok, &owner);
    // A zero-delay timer fires only once exec has entered the box's event loop, so the check sees
    // the window while the box is open; clicking OK then ends exec.
    QTimer::singleShot(0, &box, [&] {
        visibleUnderTheBox = window->isVisible();
        box.button(QMessageBox::Ok)->click();
    });
    box.exec();

    EXPECT_FALSE(visibleUnderTheBox);
    // qWaitFor keeps processing events for up to 2000 ms, so a window that reappears through later
    // events is still seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 2000));
}

TEST_P(StepAsideTest, WindowHiddenByItsUserStaysHiddenAfterABox)
{
    QWidget owner;
    owner.show();
    std::unique_ptr<QDialog> window = GetParam().showWindow(&owner);
    // Hidden by its user before the box opens, so closing the box must not show it again.
    window->hide();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("DEBUG"),
        QStringLiteral("An Error Occured: 111"), QMessageBox::Ok, &owner);
    QTimer::singleShot(0, &box, [&] { box.button(QMessageBox::Ok)->click(); });
    box.exec();
    // Flushes posted events, so any reshow queued by the box closing would already have happened
    // before the check.
    QCoreApplication::sendPostedEvents();

    EXPECT_FALSE(window->isVisible());
}

// Empty prefix; each instance takes its name from rowName.
INSTANTIATE_TEST_SUITE_P(, StepAsideTest, testing::ValuesIn(stepAsideRows), rowName);
