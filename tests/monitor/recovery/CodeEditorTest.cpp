// The code editor: fetching a model's code from the model grid, editing it and registering it.

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/EngineRequest.h"
#include "tests/monitor/recovery/RecoveryFixture.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/support/RowName.h"
#include "widgets/BusyAnimation.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

using namespace std::chrono_literals;

namespace
{

// The reply to "Get Trans Code": three numbered text lines, shown joined by newlines, plus the
// file name that the later registration sends back.
const SocketMsg PayrollCode { { "sysTextLine0", "a" }, { "sysTextLine1", "b" },
    { "sysTextLine2", "c" }, { "sysFileName", "payroll.tsc" } };
// Status "0" is the engine accepting the registration.
const SocketMsg Taken { { "sysResultStatus", "0" } };

class CodeEditorWindowTest : public RecoveryFixture
{
protected:
    // The model grid with the models, the first one selected.
    void showModels(std::vector<ModelRow> models)
    {
        // Row 0 is selected only when rows exist, so the empty-grid case runs with nothing
        // selected.
        dialog.configurationPage->PageControl4->showModels(models);
        if (!models.empty())
            dialog.configurationPage->PageControl4->selectModelRow(0);
    }

    // The reply is scripted before EditCode1 fires, because the fetch goes out during the trigger
    // and takes the next scripted reply.
    void editPayroll(const SocketMsg &reply = PayrollCode)
    {
        showModels({ { "Payroll", "payroll.tsc", "Active", "3" } });
        server->script(reply);
        dialog.EditCode1->trigger();
    }
};

} // namespace

TEST_F(CodeEditorWindowTest, EditFetchesTheCodeAndShowsItForEditing)
{
    editPayroll();

    // Exactly one request is sent, and it carries the selected row's model name as sysTransName.
    EXPECT_EQ(server->messages(),
        std::vector<SocketMsg> {
            monitorRequest("Get Trans Code", { { "sysTransName", "Payroll" } }) });
    EXPECT_EQ(form2().Memo1->toPlainText(), QStringLiteral("a\nb\nc"));
    EXPECT_TRUE(form2().isVisible());
    EXPECT_TRUE(form2().Button2->isVisible());
    EXPECT_FALSE(form2().Memo1->isReadOnly());
    EXPECT_EQ(form2().fileName(), "payroll.tsc");
}

TEST_F(CodeEditorWindowTest, EditOnAGridWithoutModelsAsksForTheEmptyName)
{
    showModels({});
    dialog.EditCode1->trigger();

    // With no row selected the fetch still goes out with an empty sysTransName, and the editor
    // opens anyway.
    EXPECT_EQ(server->messages(),
        std::vector<SocketMsg> { monitorRequest("Get Trans Code", { { "sysTransName", "" } }) });
    EXPECT_TRUE(form2().isVisible());
}

TEST_F(CodeEditorWindowTest, SaveRegistersTheTextJoinedByCrLfAndHides)
{
    editPayroll();
    server->script(Taken);

    QTest::mouseClick(form2().Button2, Qt::LeftButton);

    // The memo's three lines go out joined by CR LF, with sysInstall "True" and the file name that
    // came with the fetch.
    EXPECT_EQ(server->messages().back(),
        monitorRequest("Register Transaction",
            { { "sysInstall", "True" }, { "sysData", "a\r\nb\r\nc" },
                { "sysFileName", "payroll.tsc" } }));
    EXPECT_FALSE(form2().isVisible());
    EXPECT_TRUE(prompts->boxes().empty());
}

namespace
{

// Each case holds the fetched reply, how the server answers the registration, the request names
// expected in order, and the one message box text.
struct FailedSaveCase {
    const char *name;
    SocketMsg fetched;
    ScriptedReply registration;
    std::vector<std::string> expectedRequests;
    std::string box;
};

class FailedSave : public CodeEditorWindowTest, public testing::WithParamInterface<FailedSaveCase>
{
};

} // namespace

TEST_P(FailedSave, KeepsTheWindowOpenWithTheEditedText)
{
    // The text is replaced after the fetch so the test can tell whether a failed save keeps the
    // operator's edit.
    editPayroll(GetParam().fetched);
    form2().Memo1->setPlainText(QStringLiteral("edited"));
    server->script(GetParam().registration);

    QTest::mouseClick(form2().Button2, Qt::LeftButton);

    EXPECT_EQ(requestNames(*server), GetParam().expectedRequests);
    EXPECT_EQ(prompts->texts(), std::vector<std::string> { GetParam().box });
    EXPECT_TRUE(form2().isVisible());
    EXPECT_EQ(form2().Memo1->toPlainText(), QStringLiteral("edited"));
}

// In NoFileNameSendsNothing the fetch reply has no sysFileName, so the save stops before sending
// and only the fetch appears. The other cases fail at the engine: a "-1" refusal whose text
// follows the request prefix, a reply with no status, and a connection closed before the reply,
// reported as a read error.
INSTANTIATE_TEST_SUITE_P(Registrations, FailedSave,
    testing::Values(FailedSaveCase { "NoFileNameSendsNothing", { { "sysTextLine0", "a" } },
                        ScriptedReply::message(Taken), { "Get Trans Code" },
                        "Register Transaction No file name" },
        FailedSaveCase { "EngineRefusal", PayrollCode,
            ScriptedReply::message({ { "sysResultStatus", "-1" }, { "sysResultString", "Bad" } }),
            { "Get Trans Code", "Register Transaction" }, "EngineRequest::Request() - Bad" },
        FailedSaveCase { "ReplyWithoutStatus", PayrollCode, ScriptedReply::message({}),
            { "Get Trans Code", "Register Transaction" },
            "Register Transaction no reply from the engine" },
        FailedSaveCase { "EngineGoneBeforeItsReply", PayrollCode, ScriptedReply::closeEarly(),
            { "Get Trans Code", "Register Transaction" },
            "Read error (Connection reset by peer)" }),
    rowName);

// The second click of a double click on Save, made while the first waits for the engine,
// reaches a window that the first registration has hidden: it does nothing.
TEST_F(CodeEditorWindowTest, SaveClickedAgainWhileRegisteringSendsOneRegistration)
{
    editPayroll();
    // The first registration reply is held back 300 ms so a second click can land while the
    // request waits. The extra Taken would answer a second registration, and the final request
    // list shows that none was sent.
    server->script(ScriptedReply::message(Taken).after(300ms));
    server->script(Taken);
    // A zero-delay timer fires inside the event processing that runs while the registration waits.
    // The assertion proves the busy animation is up, so the click really happens mid-request.
    QTimer::singleShot(0, &form2(), [this] {
        ASSERT_TRUE(dialog.Animator1->isVisible());
        QTest::mouseClick(form2().Button2, Qt::LeftButton);
    });

    QTest::mouseClick(form2().Button2, Qt::LeftButton);

    // The test waits up to 3 s for the animation to hide, then drains pending events so that any
    // late second registration would reach the server before the count is checked.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog.Animator1->isVisible(); }, 3000));
    QCoreApplication::processEvents();
    EXPECT_EQ(requestNames(*server),
        (std::vector<std::string> { "Get Trans Code", "Register Transaction" }));
    EXPECT_FALSE(form2().isVisible());
}

TEST_F(CodeEditorWindowTest, CancelHidesAndKeepsTheText)
{
    editPayroll();
    QTest::mouseClick(form2().Button1, Qt::LeftButton);

    EXPECT_FALSE(form2().isVisible());
    EXPECT_EQ(form2().Memo1->toPlainText(), QStringLiteral("a\nb\nc"));
    // Cancel sends nothing, so the single message is the original fetch.
    EXPECT_EQ(server->messages().size(), 1u);
}

TEST_F(CodeEditorWindowTest, OpeningRecoveryOfAnotherModelLeavesTheEditorsFileName)
{
    editPayroll();
    // The recovery window fetches Billing's code with its own file name. The save that follows
    // still sends payroll.tsc and the editor's text, so that fetch leaves form2's file name and
    // memo as they were.
    showFailedLines({ failedLine("T5", "Billing") });
    server->script(SocketMsg { { "sysTextLine0", "Billing:" }, { "sysFileName", "billing.tsc" } });
    dialog.N3->trigger();
    server->script(Taken);

    QTest::mouseClick(form2().Button2, Qt::LeftButton);

    EXPECT_EQ(server->messages().back().value("sysFileName"), "payroll.tsc");
    EXPECT_EQ(server->messages().back().value("sysData"), "a\r\nb\r\nc");
}

TEST_F(CodeEditorWindowTest, FailedFetchShowsNoCodeOfTheModelBefore)
{
    // The first fetch fills the editor. After Cancel and a stopped server, the second fetch fails,
    // and the editor shows empty text and an empty file name instead of Payroll's, with one error
    // box.
    editPayroll();
    QTest::mouseClick(form2().Button1, Qt::LeftButton);
    server->stop();

    dialog.EditCode1->trigger();

    EXPECT_TRUE(form2().isVisible());
    EXPECT_TRUE(form2().Memo1->toPlainText().isEmpty());
    EXPECT_EQ(form2().fileName(), "");
    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes().front().icon, PromptIcon::Error);
}
