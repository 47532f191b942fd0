// The failure recovery window against the scripted test server: opening it from the failed
// list, choosing a point, editing phase data and running the recovery.

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/EngineRequest.h"
#include "tests/monitor/recovery/RecoveryFixture.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/support/RowName.h"

#include <QAction>

namespace
{

// Reply to "Get Trans Code": the three text lines are joined with newlines into the code memo, so
// the window is expected to show "Payroll:\n{\n}".
const SocketMsg PayrollCode { { "sysTextLine0", "Payroll:" }, { "sysTextLine1", "{" },
    { "sysTextLine2", "}" }, { "sysFileName", "payroll.tsc" } };
// Reply to "List Recovery Points" with four entries, which the tests expect to become three combo
// items: phase 0 shows as "0 - Start", phase 1 is not listed, phase 2 shows its servlet as "2 -
// ConnX", and phase 3, which has no servlet entry, shows as "3 - ".
const SocketMsg FourPoints { { "PhaseNumber0", "0" }, { "FailedServlet0", "No Name" },
    { "PhaseNumber1", "1" }, { "FailedServlet1", "No Name" }, { "PhaseNumber2", "2" },
    { "FailedServlet2", "ConnX" }, { "PhaseNumber3", "3" } };
// Reply to "Get Phase Data" for the first point. The grid keeps this reply order (b, then a),
// while an edit later sends the rows sorted by name.
const SocketMsg StartData { { "sysParameter0", "b" }, { "sysValue0", "1" },
    { "sysParameter1", "a" }, { "sysValue1", "2" } };

// The six listings the console sends after a Run Recovery, in the order the refused-run test
// expects them.
const std::vector<std::string> RefreshRequests { "List Models", "List Connectors",
    "List Node Controllers", "List Transformers", "List Failed Trans", "List Biz Procs" };

class TransFlowTest : public RecoveryFixture
{
protected:
    // Opens T17 (Payroll, failed with "Timeout", last phase 2) on the four points, its first
    // point's phase data (b 1, a 2) on the grid.
    void openPayroll()
    {
        // Replies are queued in the order the window sends its requests: code, points, phase data
        // of point 0, and then schema. The empty message answers the schema request, so a
        // different order would hand each request the wrong reply.
        showFailedLines({ failedLine("T17", "Payroll") });
        server->script(PayrollCode);
        server->script(FourPoints);
        server->script(StartData);
        server->script(SocketMsg {});
        dialog.N3->trigger();
    }

    // Returns the requests logged from index first onward, for checking only what an action sent
    // after an earlier snapshot of the log.
    std::vector<SocketMsg> requestsSince(std::size_t first) const
    {
        // The start index is clamped to the log size, so a snapshot larger than the log gives an
        // empty result instead of an iterator past the end.
        std::vector<SocketMsg> all = server->messages();
        return { all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())),
            all.end() };
    }
};

} // namespace

TEST_F(TransFlowTest, OpeningAsksCodePointsDataAndSchemaThenShowsTheWindow)
{
    // The failed line supplies the id T17, the model Payroll, the last phase 2 and the reason
    // "Timeout"; each of them turns up in a request or on screen below.
    openPayroll();

    EXPECT_EQ(server->messages(),
        (std::vector<SocketMsg> {
            monitorRequest("Get Trans Code", { { "sysTransName", "Payroll" } }),
            monitorRequest(
                "List Recovery Points", { { "sysTransId", "T17" }, { "sysLastPhase", "2" } }),
            monitorRequest(
                "Get Phase Data", { { "sysTransId", "T17" }, { "sysPhaseNumber", "0" } }),
            monitorRequest("Get Trans Schema", { { "sysTransName", "Payroll" } }) }));
    EXPECT_TRUE(form3().isVisible());
    EXPECT_EQ(form3().windowTitle(), QStringLiteral("Recovering transaction - Payroll"));
    EXPECT_EQ(status(), "Failure reason: Timeout");
    EXPECT_EQ(form3().Memo1->toPlainText(), QStringLiteral("Payroll:\n{\n}"));
    EXPECT_EQ(comboItems(form3().ComboBox1),
        (std::vector<std::string> { "0 - Start", "2 - ConnX", "3 - " }));
    // The first point is chosen on opening, which is why its phase data is fetched and the grid
    // takes edits.
    EXPECT_EQ(form3().ComboBox1->currentIndex(), 0);
    EXPECT_EQ(gridRows(form3().AdvStringGrid1),
        (GridRows { { "Parameter", "Value" }, { "b", "1" }, { "a", "2" } }));
    EXPECT_TRUE(form3().AdvStringGrid1->editingEnabled());
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(TransFlowTest, WindowsAreSeparateWindowsOfTheConsole)
{
    // Each form is owned by the console dialog but still counts as a top-level window, so it can
    // be shown and hidden apart from the console.
    EXPECT_EQ(form3().parentWidget(), &dialog);
    EXPECT_TRUE(form3().isWindow());
    EXPECT_EQ(form2().parentWidget(), &dialog);
    EXPECT_TRUE(form2().isWindow());
}

// 641 by 424 and nothing else: no resizing, no maximising into an empty band.
TEST_F(TransFlowTest, WindowHasAFixedSizeAndNoMaximiseButton)
{
    // Equal minimum and maximum sizes fix the window at 641 by 424.
    EXPECT_EQ(form3().minimumSize(), QSize(641, 424));
    EXPECT_EQ(form3().maximumSize(), QSize(641, 424));
    Qt::WindowFlags flags = form3().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    // The system menu and the minimise button stay, but the maximise hint must be absent.
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(TransFlowTest, ChoosingAPointFetchesOnlyItsPhaseData)
{
    openPayroll();
    // Taking a snapshot after opening leaves only the requests caused by the new choice.
    std::size_t before = server->messages().size();
    server->script(SocketMsg { { "sysParameter0", "conn" }, { "sysValue0", "x" } });

    form3().ComboBox1->setCurrentIndex(1);
    // Setting the current index does not emit activated in Qt, so the signal is emitted here to
    // act as the user's choice.
    Q_EMIT form3().ComboBox1->activated(1);

    // Combo index 1 is the item "2 - ConnX", so the request carries phase number 2 rather than the
    // combo index.
    EXPECT_EQ(requestsSince(before),
        std::vector<SocketMsg> { monitorRequest(
            "Get Phase Data", { { "sysTransId", "T17" }, { "sysPhaseNumber", "2" } }) });
    EXPECT_EQ(
        gridRows(form3().AdvStringGrid1), (GridRows { { "Parameter", "Value" }, { "conn", "x" } }));
    // Title, status and code are not fetched again; only the phase data of the new point changes.
    EXPECT_EQ(form3().windowTitle(), QStringLiteral("Recovering transaction - Payroll"));
    EXPECT_EQ(status(), "Failure reason: Timeout");
    EXPECT_EQ(form3().Memo1->toPlainText(), QStringLiteral("Payroll:\n{\n}"));
}

namespace
{

// A case in which opening the recovery window is expected to stop before sending any request.
struct NoOpeningCase {
    const char *name;
    std::vector<FailedTransRow> lines;
    // A last index of -1 with a first index of 0 gives an empty selection.
    int first, last; // the selected lines
    std::string status; // the recovery window's status text afterwards
};

class OpeningStopsEarly : public RecoveryFixture, public testing::WithParamInterface<NoOpeningCase>
{
};

} // namespace

TEST_P(OpeningStopsEarly, SendsNothingAndShowsNoWindow)
{
    // A known status is set first, so the cases that stop before setting a reason can be told
    // apart from the one that sets it.
    form3().StatusBar1->showMessage(QStringLiteral("before"));
    showFailedLines(GetParam().lines, GetParam().first, GetParam().last);

    dialog.N3->trigger();

    EXPECT_TRUE(server->messages().empty());
    EXPECT_FALSE(form3().isVisible());
    EXPECT_EQ(status(), GetParam().status);
}

// An empty id and an empty selection leave the status untouched, while an empty model still writes
// the failure reason before opening stops.
INSTANTIATE_TEST_SUITE_P(Lines, OpeningStopsEarly,
    testing::Values(
        NoOpeningCase { "NoSelection", { failedLine("T1", "Payroll") }, 0, -1, "before" },
        NoOpeningCase { "EmptyId", { failedLine("", "Payroll") }, 0, 0, "before" },
        NoOpeningCase { "EmptyModelOnlySetsTheReason", { failedLine("T1", "", "Lost") }, 0, 0,
            "Failure reason: Lost" }),
    rowName);

TEST_F(TransFlowTest, TransactionWithoutPointsOpensWithAnEmptyGridThatTakesNoEdit)
{
    showFailedLines({ failedLine("T9", "Payroll") });
    server->script(PayrollCode);
    // The points reply carries only a success status and no PhaseNumber entries, so the
    // transaction has no recovery point.
    server->script(SocketMsg { { "sysResultStatus", "0" } });

    dialog.N3->trigger();

    // With no point there is no Get Phase Data request; only code, points and schema are asked
    // for.
    EXPECT_EQ(requestNames(*server),
        (std::vector<std::string> {
            "Get Trans Code", "List Recovery Points", "Get Trans Schema" }));
    EXPECT_TRUE(form3().isVisible());
    EXPECT_EQ(form3().ComboBox1->count(), 0);
    EXPECT_EQ(gridRows(form3().AdvStringGrid1), (GridRows { { "Parameter", "Value" } }));
    EXPECT_FALSE(form3().AdvStringGrid1->editingEnabled());
    EXPECT_TRUE(prompts->boxes().empty());

    // Both Run and a cell edit need a chosen point: the edit is refused (validation returns
    // false), and the request count stays at the three sent while opening.
    QTest::mouseClick(form3().Button2, Qt::LeftButton);
    EXPECT_FALSE(form3().AdvStringGrid1CellValidate(1, 1, "x"));
    EXPECT_EQ(server->messages().size(), 3u) << "Run and an edit send nothing without a point";
}

TEST_F(TransFlowTest, FailedListingLeavesNoPointOfTheTransactionShownBefore)
{
    openPayroll();
    // Selecting only the second line (T18, Billing) and stopping the server makes every request of
    // the new opening fail at the socket.
    showFailedLines({ failedLine("T17", "Payroll"), failedLine("T18", "Billing") }, 1, 1);
    server->stop();

    dialog.N3->trigger();

    // Combo, grid and code memo must not keep T17's data after the failed requests, although the
    // title still takes the newly selected model name.
    EXPECT_EQ(form3().ComboBox1->count(), 0);
    EXPECT_EQ(gridRows(form3().AdvStringGrid1), (GridRows { { "Parameter", "Value" } }));
    EXPECT_FALSE(form3().AdvStringGrid1->editingEnabled());
    EXPECT_TRUE(form3().Memo1->toPlainText().isEmpty()) << "no code of another model";
    EXPECT_EQ(form3().windowTitle(), QStringLiteral("Recovering transaction - Billing"));
    EXPECT_EQ(prompts->boxes().size(), 3u) << "code, points and schema each report their failure";
}

TEST_F(TransFlowTest, EditSendsTheWholeGridInNameOrder)
{
    openPayroll();
    std::size_t before = server->messages().size();
    server->script(SocketMsg { { "sysResultStatus", "0" } });

    // Cell (1,1) holds the value of b; changing it from 1 to 5 sends the whole grid.
    editCell(1, 1, QStringLiteral("5"));

    // The rows go out sorted by name (a with 2, then b with 5) under the same phase number 0,
    // while the grid keeps its displayed order b, a.
    EXPECT_EQ(requestsSince(before),
        std::vector<SocketMsg> { monitorRequest("Set Phase Data",
            { { "sysTransId", "T17" }, { "sysPhaseNumber", "0" }, { "ParamName0", "a" },
                { "ParamValue0", "2" }, { "ParamName1", "b" }, { "ParamValue1", "5" } }) });
    EXPECT_EQ(gridRows(form3().AdvStringGrid1),
        (GridRows { { "Parameter", "Value" }, { "b", "5" }, { "a", "2" } }));
}

namespace
{

struct RefusedEditCase {
    const char *name;
    // When set, the server is stopped so that the edit fails at the socket, and reply is not used.
    bool engineAway; // the server stopped: a socket failure
    ScriptedReply reply;
    // The text the single error box must begin with.
    std::string box;
};

class RefusedEdit : public RecoveryFixture, public testing::WithParamInterface<RefusedEditCase>
{
};

} // namespace

TEST_P(RefusedEdit, KeepsTheFormerText)
{
    // The opening is scripted here by hand because this fixture derives from RecoveryFixture and
    // has no openPayroll helper.
    showFailedLines({ failedLine("T17", "Payroll") });
    server->script(PayrollCode);
    server->script(FourPoints);
    server->script(StartData);
    server->script(SocketMsg {});
    dialog.N3->trigger();
    if (GetParam().engineAway)
        server->stop();
    else
        server->script(GetParam().reply);

    editCell(1, 2, QStringLiteral("99"));

    // A refused edit must leave the grid as the phase data reply filled it (b 1, a 2).
    EXPECT_EQ(gridRows(form3().AdvStringGrid1),
        (GridRows { { "Parameter", "Value" }, { "b", "1" }, { "a", "2" } }));
    ASSERT_EQ(prompts->boxes().size(), 1u);
    // rfind with position 0 matches only at the start, so this checks that the box text begins
    // with the expected prefix.
    EXPECT_EQ(prompts->boxes().front().text.rfind(GetParam().box, 0), 0u)
        << prompts->boxes().front().text;
}

INSTANTIATE_TEST_SUITE_P(Edits, RefusedEdit,
    testing::Values(RefusedEditCase { "EngineRefusal", false,
                        ScriptedReply::message(
                            { { "sysResultStatus", "-1" }, { "sysResultString", "Bad value" } }),
                        "EngineRequest::Request() - Bad value" },
        RefusedEditCase { "SocketFailure", true, {}, "" },
        // A success cut off before its end mark is no success.
        RefusedEditCase { "ReplyCutShort", false,
            ScriptedReply::raw(std::string("sysResultStatus\0"
                                           "0\0",
                18)),
            "Read error (Connection reset by peer)" },
        RefusedEditCase { "EngineGoneBeforeItsReply", false, ScriptedReply::closeEarly(),
            "Read error (Connection reset by peer)" }),
    rowName);

TEST_F(TransFlowTest, RefusedRunShowsTheReasonAfterTheRefreshAndKeepsThePoint)
{
    openPayroll();
    std::size_t before = server->messages().size();
    std::vector<std::string> namesWhenBoxShown;
    // Records which requests had been sent at the moment the box appeared, to check when the box
    // is shown relative to the refresh.
    prompts->onBox([&](const PromptRecord &) { namesWhenBoxShown = requestNames(*server); });
    server->script(SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "Bad data" } });

    QTest::mouseClick(form3().Button2, Qt::LeftButton);

    std::vector<std::string> expected { "Run Recovery" };
    // The expected sequence is Run Recovery followed by the six refresh listings.
    expected.insert(expected.end(), RefreshRequests.begin(), RefreshRequests.end());
    std::vector<std::string> names = requestNames(*server);
    EXPECT_EQ(
        std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(before), names.end()),
        expected);
    EXPECT_EQ(requestsSince(before).front(),
        monitorRequest("Run Recovery", { { "sysTransId", "T17" }, { "sysPhaseNumber", "0" } }));
    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "EngineRequest::Request() - Bad data" });
    // The box appears while Run Recovery is still the last request, so it comes before any of the
    // refresh listings.
    EXPECT_EQ(namesWhenBoxShown.back(), "Run Recovery");
    EXPECT_EQ(status(), "Recovery failed! - Bad data");
    // A refused run keeps the points, the chosen point's phase data and editing, so the user can
    // correct the data and run again.
    EXPECT_EQ(comboItems(form3().ComboBox1),
        (std::vector<std::string> { "0 - Start", "2 - ConnX", "3 - " }));
    EXPECT_EQ(gridRows(form3().AdvStringGrid1),
        (GridRows { { "Parameter", "Value" }, { "b", "1" }, { "a", "2" } }));
    EXPECT_TRUE(form3().AdvStringGrid1->editingEnabled());
}

TEST_F(TransFlowTest, SuccessfulRunShowsWhatReturnedAndEndsTheRecovery)
{
    openPayroll();
    // A successful reply carries returned parameters in the same sysParameter/sysValue form as
    // phase data.
    server->script(SocketMsg { { "sysResultStatus", "0" }, { "sysParameter0", "out" },
        { "sysValue0", "ok" }, { "sysParameter1", "n" }, { "sysValue1", "3" } });

    QTest::mouseClick(form3().Button2, Qt::LeftButton);

    EXPECT_EQ(status(), "Recovery succeded, above is what was returned.");
    // The grid is replaced by the returned parameters, and the combo is cleared and disabled, so
    // no point stays chosen.
    EXPECT_EQ(gridRows(form3().AdvStringGrid1),
        (GridRows { { "Parameter", "Value" }, { "out", "ok" }, { "n", "3" } }));
    EXPECT_FALSE(form3().AdvStringGrid1->editingEnabled());
    EXPECT_EQ(form3().ComboBox1->count(), 0);
    EXPECT_FALSE(form3().ComboBox1->isEnabled());
    EXPECT_EQ(form3().chosenPoint(), nullptr);

    std::size_t after = server->messages().size();
    // Button2Click is called directly because the cleared point, not the button state, is what
    // must stop a second run.
    form3().Button2Click();
    EXPECT_EQ(server->messages().size(), after) << "a second Run has no point to run";
    EXPECT_TRUE(prompts->boxes().empty());
}

namespace
{

struct UnansweredRunCase {
    const char *name;
    ScriptedReply reply;
    std::string status;
};

// Derives from TransFlowTest to reuse openPayroll.
class UnansweredRun : public TransFlowTest, public testing::WithParamInterface<UnansweredRunCase>
{
};

} // namespace

TEST_P(UnansweredRun, IsAFailureNeverASuccess)
{
    openPayroll();
    // Each reply lacks a complete success status: it has no status at all, the connection closes
    // early, or it is cut off before its end mark.
    server->script(GetParam().reply);

    QTest::mouseClick(form3().Button2, Qt::LeftButton);

    // A run without a complete success status must read as a failure, and the points and editing
    // must be kept.
    EXPECT_EQ(status(), GetParam().status);
    EXPECT_EQ(comboItems(form3().ComboBox1),
        (std::vector<std::string> { "0 - Start", "2 - ConnX", "3 - " }));
    EXPECT_TRUE(form3().AdvStringGrid1->editingEnabled());
}

INSTANTIATE_TEST_SUITE_P(Runs, UnansweredRun,
    testing::Values(UnansweredRunCase { "ReplyWithoutStatus", ScriptedReply::message({}),
                        "Recovery failed! - no reply from the engine" },
        UnansweredRunCase { "EngineGoneBeforeItsReply", ScriptedReply::closeEarly(),
            "Recovery failed! - Read error (Connection reset by peer)" },
        UnansweredRunCase { "ReplyCutShort",
            ScriptedReply::raw(std::string("sysResultStatus\0"
                                           "0\0",
                18)),
            "Recovery failed! - Read error (Connection reset by peer)" }),
    rowName);

TEST_F(TransFlowTest, CloseOnlyHidesTheWindow)
{
    openPayroll();
    std::size_t before = server->messages().size();

    QTest::mouseClick(form3().Button3, Qt::LeftButton);

    EXPECT_FALSE(form3().isVisible());
    // Closing leaves the three points in the combo and sends nothing, so the window only hides.
    EXPECT_EQ(form3().ComboBox1->count(), 3);
    EXPECT_EQ(server->messages().size(), before);
}

namespace
{

struct WithoutEngineCase {
    const char *name;
    // A plain function pointer, so the cases use lambdas without captures that receive the dialog
    // as an argument.
    void (*act)(TPagesDlg &dialog);
};

class WithoutRequestLayer : public RecoveryFixture,
                            public testing::WithParamInterface<WithoutEngineCase>
{
};

} // namespace

TEST_P(WithoutRequestLayer, HandlerDoesNothing)
{
    // A failed line and a model row are selected first, so that each handler would otherwise have
    // something to act on.
    showFailedLines({ failedLine("T17", "Payroll") });
    dialog.configurationPage->PageControl4->showModels(
        { { "Payroll", "payroll.tsc", "Active", "1" } });
    dialog.configurationPage->PageControl4->selectModelRow(0);
    // With the request layer removed, each handler must return before sending, showing a box or
    // opening either form.
    setEngineRequest(nullptr);

    GetParam().act(dialog);

    EXPECT_TRUE(server->messages().empty());
    EXPECT_TRUE(prompts->boxes().empty());
    EXPECT_FALSE(dialog.Form2->isVisible());
    EXPECT_FALSE(dialog.Form3->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Handlers, WithoutRequestLayer,
    testing::Values(WithoutEngineCase { "RecoveryManager", [](TPagesDlg &d) { d.N3->trigger(); } },
        WithoutEngineCase { "DeleteFailed", [](TPagesDlg &d) { d.Resetfailure1->trigger(); } },
        WithoutEngineCase { "EditCode", [](TPagesDlg &d) { d.EditCode1->trigger(); } },
        WithoutEngineCase { "Run", [](TPagesDlg &d) { d.Form3->Button2Click(); } },
        WithoutEngineCase { "Save", [](TPagesDlg &d) { d.Form2->Button2Click(); } }),
    rowName);
