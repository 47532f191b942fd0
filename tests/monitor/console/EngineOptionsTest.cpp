/*
 * Tests the Configuration page's option boxes and fields on a console connected to the scripted
 * server, checking which Set Console Param requests each click or key sends. The fixture connects
 * once in its constructor and records how many messages that took, so sentOptions reports only the
 * (sysParam, sysValue) pairs sent afterwards. Cases cover plain boxes sending True then False, the
 * mail box sending the address before the flag and refusing bad addresses, and an engine refusal
 * or a dead server putting the box back. Active-window cases check that a click, answered fast or
 * slow, sends only its own option and returns the focus to the clicked box.
 */
#include "monitor/console/EngineRequest.h"

#include "monitor/console/ConfigurationPage.h"
#include "tests/monitor/console/ConsoleFixture.h"
#include "tests/support/RowName.h"
#include "widgets/BusyAnimation.h"

#include <QTabWidget>

using namespace std::chrono_literals;

namespace
{

// A console connected to the test server, every option box unticked.
class EngineOptionsTest : public ConsoleFixture
{
protected:
    EngineOptionsTest()
    {
        // Connects in the constructor, so each test starts locked; connectRequests marks where the
        // connect's own messages end.
        connectTo(*server);
        EXPECT_TRUE(consoleLocked());
        connectRequests = server->messages().size();
    }

    // The options sent since the connect, as (sysParam, sysValue) pairs.
    std::vector<std::pair<std::string, std::string>> sentOptions() const
    {
        std::vector<std::pair<std::string, std::string>> sent;
        std::vector<SocketMsg> messages = server->messages();
        // Skips the first connectRequests messages, those of the connect, and keeps each later
        // message's parameter and value in order.
        for (std::size_t i = connectRequests; i < messages.size(); ++i)
            sent.emplace_back(messages[i].value("sysParam"), messages[i].value("sysValue"));
        return sent;
    }

    std::size_t connectRequests = 0;
};

using Sent = std::vector<std::pair<std::string, std::string>>;

// box is a member pointer into ConfigurationPage, so one row names which of the page's boxes to
// click; param is the sysParam name that box sends.
struct BoxCase {
    const char *name;
    QCheckBox *ConfigurationPage::*box;
    const char *param;
};

class OptionBox : public EngineOptionsTest, public testing::WithParamInterface<BoxCase>
{
};

} // namespace

TEST_P(OptionBox, EachClickSendsTheBoxState)
{
    QCheckBox *box = dialog.configurationPage->*GetParam().box;
    // Two clicks tick, then untick; each click sends one request with the new state, so True comes
    // before False.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_FALSE(box->isChecked());

    EXPECT_EQ(
        sentOptions(), (Sent { { GetParam().param, "True" }, { GetParam().param, "False" } }));
    EXPECT_TRUE(prompts->boxes().empty());
}

// CheckBox4 is not a row because ticking it sends the address first; it has its own tests below.
INSTANTIATE_TEST_SUITE_P(Boxes, OptionBox,
    testing::Values(BoxCase { "Encryption", &ConfigurationPage::CheckBox6, "Encryption" },
        BoxCase { "TransactionMode", &ConfigurationPage::CheckBox1, "Transaction Mode" },
        BoxCase { "Audit", &ConfigurationPage::CheckBox2, "Audit" },
        BoxCase { "RestartConnectors", &ConfigurationPage::CheckBox3, "Re-start Connectors" },
        BoxCase { "HaltOnFailure", &ConfigurationPage::CheckBox5, "Halt On Failure" }),
    rowName);

TEST_F(EngineOptionsTest, HaltOnFailureSendsTheCountAsTyped)
{
    // The count goes out exactly as typed, even when it is not a number.
    dialog.configurationPage->Edit1->setText(QStringLiteral("x5"));
    QTest::mouseClick(dialog.configurationPage->CheckBox5, Qt::LeftButton);

    std::vector<RecordedRequest> recorded = server->requests();
    // The recorded strings show the envelope fields and the count alongside the option, in key
    // order.
    EXPECT_EQ(recorded.back().strings,
        (std::vector<std::string> { "sysClientId", "Kestrow", "sysDebug", "True",
            "sysNumbOfFailures", "x5", "sysParam", "Halt On Failure", "sysReply", "True",
            "sysRequest", "Set Console Param", "sysValue", "True" }));
}

TEST_F(EngineOptionsTest, TickingMailSendsTheAddressThenTheFlag)
{
    dialog.configurationPage->Edit2->setText(QStringLiteral(" ops@example.org \t"));
    QTest::mouseClick(dialog.configurationPage->CheckBox4, Qt::LeftButton);

    // The address is sent before the flag, with trailing blanks and the tab cut but the leading
    // blank kept; the field text itself stays unchanged.
    EXPECT_EQ(
        sentOptions(), (Sent { { "EMail", " ops@example.org" }, { "Email On Failure", "True" } }));
    EXPECT_TRUE(dialog.configurationPage->CheckBox4->isChecked());
    EXPECT_EQ(dialog.configurationPage->Edit2->text(), QStringLiteral(" ops@example.org \t"));
}

TEST_F(EngineOptionsTest, UntickingMailSendsOnlyTheFlag)
{
    dialog.configurationPage->CheckBox4->setChecked(true);
    // Unticking an already ticked mail box sends only the flag, with no address.
    QTest::mouseClick(dialog.configurationPage->CheckBox4, Qt::LeftButton);
    EXPECT_EQ(sentOptions(), (Sent { { "Email On Failure", "False" } }));
    EXPECT_FALSE(dialog.configurationPage->CheckBox4->isChecked());
}

namespace
{

class BadAddress : public EngineOptionsTest, public testing::WithParamInterface<const char *>
{
};

} // namespace

TEST_P(BadAddress, IsRefusedBeforeAnythingIsSent)
{
    dialog.configurationPage->Edit2->setText(QLatin1String(GetParam()));
    // An address without '@', blank or empty is refused with one error box before any request: the
    // box stays unticked and nothing is sent.
    QTest::mouseClick(dialog.configurationPage->CheckBox4, Qt::LeftButton);

    EXPECT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> {
            { "", "ERR: No or invalid email address", PromptButtons::Ok, PromptIcon::Error } }));
    EXPECT_FALSE(dialog.configurationPage->CheckBox4->isChecked());
    EXPECT_TRUE(sentOptions().empty());
}

// Rows are named by index, since the texts are not valid test names.
INSTANTIATE_TEST_SUITE_P(Addresses, BadAddress,
    testing::Values("ops.example.org", "   ", "", " \t"),
    [](const testing::TestParamInfo<const char *> &info) { return std::to_string(info.index); });

TEST_F(EngineOptionsTest, RefusedOptionPutsTheBoxBack)
{
    // The next reply refuses the Audit request, so the box is unticked again after the engine's
    // text is shown.
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "read only" } });
    QTest::mouseClick(dialog.configurationPage->CheckBox2, Qt::LeftButton);

    EXPECT_FALSE(dialog.configurationPage->CheckBox2->isChecked());
    EXPECT_EQ(
        prompts->texts(), std::vector<std::string> { "EngineRequest::Request() - read only" });
    EXPECT_EQ(sentOptions(), (Sent { { "Audit", "True" } }));
}

TEST_F(EngineOptionsTest, RefusedAddressSendsNoFlag)
{
    dialog.configurationPage->Edit2->setText(QStringLiteral("ops@example.org"));
    // The refusal answers the EMail request, so the flag request never goes out and the box stays
    // unticked.
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "bad address" } });
    QTest::mouseClick(dialog.configurationPage->CheckBox4, Qt::LeftButton);

    EXPECT_FALSE(dialog.configurationPage->CheckBox4->isChecked());
    EXPECT_EQ(sentOptions(), (Sent { { "EMail", "ops@example.org" } }));
}

TEST_F(EngineOptionsTest, UnreachableEngineShowsOneErrorAndPutsTheBoxBack)
{
    // With the server stopped, the request fails on the socket: one box with the exception
    // display's caption, the box unticked, and nothing received.
    server->stop();
    QTest::mouseClick(dialog.configurationPage->CheckBox2, Qt::LeftButton);

    EXPECT_FALSE(dialog.configurationPage->CheckBox2->isChecked());
    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].caption, "Zarnith Kestrow");
    EXPECT_TRUE(sentOptions().empty());
}

TEST_F(EngineOptionsTest, ClickIntoTheCountUnticksHaltOnce)
{
    dialog.configurationPage->CheckBox5->setChecked(true);
    dialog.configurationPage->Edit1->setText(QStringLiteral("3"));
    // The first click into the count field unticks Halt On Failure and sends False with the count
    // from Edit1; the second click finds the box already unticked and sends nothing.
    QTest::mouseClick(dialog.configurationPage->Edit1, Qt::LeftButton);
    QTest::mouseClick(dialog.configurationPage->Edit1, Qt::LeftButton);

    EXPECT_FALSE(dialog.configurationPage->CheckBox5->isChecked());
    EXPECT_EQ(sentOptions(), (Sent { { "Halt On Failure", "False" } }));
    EXPECT_EQ(server->messages().back().value("sysNumbOfFailures"), "3");
}

TEST_F(EngineOptionsTest, EnteringTheAddressUnticksMailAndSendsOnlyTheFlag)
{
    // The window must be active and the page in front for the Tab to move the focus from the mail
    // box into the address field.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.configurationPage->CheckBox4->setChecked(true);
    dialog.PageControl1->setCurrentWidget(dialog.configurationPage);
    dialog.configurationPage->CheckBox4->setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);

    // Tab moves the focus into Edit2, and entering it unticks mail and sends only the flag.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);

    EXPECT_FALSE(dialog.configurationPage->CheckBox4->isChecked());
    EXPECT_EQ(sentOptions(), (Sent { { "Email On Failure", "False" } }));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Edit2"))
        << "the focus stays in the address field";
}

namespace
{

// A click the operator makes with the window active and the Configuration page in front,
// "E-mail on failure" ticked beforehand. An exchange that has to be waited for disables the
// box and so moves the focus off it.
struct ActiveClickCase {
    const char *name;
    QCheckBox *ConfigurationPage::*box;
    Sent sent;
    bool mailTicked;
};

class ClickInActiveWindow : public EngineOptionsTest,
                            public testing::WithParamInterface<ActiveClickCase>
{
protected:
    // The box this row clicks, looked up through the row's member pointer.
    QCheckBox *box() const { return dialog.configurationPage->*GetParam().box; }

    void clickTheBox()
    {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.PageControl1->setCurrentWidget(dialog.configurationPage);
        dialog.configurationPage->Edit2->setText(QStringLiteral("ops@example.org"));
        // Mail is ticked beforehand in every row except the mail row, so a click elsewhere shows
        // whether mail is unticked by mistake; in the mail row the click itself ticks it.
        dialog.configurationPage->CheckBox4->setChecked(
            GetParam().box != &ConfigurationPage::CheckBox4);
        box()->setFocus(Qt::MouseFocusReason);

        // On the indicator: a box laid out across the page is wider than its text.
        QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(8, box()->height() / 2));
    }
};

} // namespace

TEST_P(ClickInActiveWindow, SendsOnlyTheClickedOption)
{
    clickTheBox();

    // The request sent, mail's final state and where the focus ends must match the row.
    EXPECT_EQ(sentOptions(), GetParam().sent);
    EXPECT_EQ(dialog.configurationPage->CheckBox4->isChecked(), GetParam().mailTicked);
    EXPECT_EQ(QApplication::focusWidget(), box()) << "the focus goes back to the clicked box";
}

// A reply that has to be waited for puts the busy display up: disabling the clicked box moves
// the focus on (through the address field, which must not untick "E-mail on failure"), and
// the idle display puts it back.
TEST_P(ClickInActiveWindow, SlowReplySendsOnlyTheClickedOptionToo)
{
    // Every unscripted reply now comes 100 ms late, so each exchange is waited for and puts the
    // busy display up.
    server->setDefaultReply(ScriptedReply::message({}).after(100ms));
    clickTheBox();
    // The idle display comes once the console is back in its event loop.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog.Animator1->isVisible(); }, 3000));

    EXPECT_EQ(prompts->texts(), std::vector<std::string> {});
    EXPECT_EQ(sentOptions(), GetParam().sent);
    EXPECT_EQ(dialog.configurationPage->CheckBox4->isChecked(), GetParam().mailTicked);
    EXPECT_EQ(QApplication::focusWidget(), box()) << "the focus goes back to the clicked box";
}

// Each row gives the pairs expected and mail's final state; mail ends ticked in every row.
INSTANTIATE_TEST_SUITE_P(Boxes, ClickInActiveWindow,
    testing::Values(ActiveClickCase { "EncryptionLeavesMailAlone", &ConfigurationPage::CheckBox6,
                        { { "Encryption", "True" } }, true },
        ActiveClickCase { "TransactionModeLeavesMailAlone", &ConfigurationPage::CheckBox1,
            { { "Transaction Mode", "True" } }, true },
        ActiveClickCase { "TickingMailSendsAddressThenFlag", &ConfigurationPage::CheckBox4,
            { { "EMail", "ops@example.org" }, { "Email On Failure", "True" } }, true }),
    rowName);
