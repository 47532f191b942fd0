// The failed transaction list, its alarm light and its popup.

#include "monitor/console/StatusPage.h"
#include "tests/monitor/views/ViewsFixture.h"
#include "tests/support/RowName.h"

#include <QAction>

namespace
{

// Index 0 is complete and index 1 has only its id; index 2 is missing, so the listing stops there
// and T20 at index 3 is never shown.
const SocketMsg TwoFailures { { "FailedTrans0", "T17" }, { "TransTimeStamp0", "2026-01-02" },
    { "TransModel0", "Payroll" }, { "ClientId0", "Kestrow" }, { "ResultString0", "timeout" },
    { "ConnectorName0", "OrdersDB" }, { "TransPhase0", "3" }, { "FailedTrans1", "T18" },
    { "FailedTrans3", "T20" } };

struct AlarmCase {
    const char *name;
    bool running;
    SocketMsg reply;
    // The picture index the alarm light is expected to show after the listing.
    int alarm;
};

class FailedListAlarm : public ViewsFixture, public testing::WithParamInterface<AlarmCase>
{
};

} // namespace

TEST_P(FailedListAlarm, FollowsTheListingAndTheEngineButton)
{
    // The light starts as Amber, so each case shows the picture that the listing and the running
    // flag choose.
    dialog.showEngineState(GetParam().running, "", AlarmPicture::Amber);
    server->script(GetParam().reply);

    engineRequest()->ListFailedTrans();

    EXPECT_EQ(dialog.statusPage->Image2->property("alarmIndex").toInt(), GetParam().alarm);
}

INSTANTIATE_TEST_SUITE_P(Listings, FailedListAlarm,
    testing::Values(AlarmCase { "FailuresWhileRunningAreAmber", true, TwoFailures, 2 },
        AlarmCase { "FailuresWhileHaltedAreRed", false, TwoFailures, 1 },
        AlarmCase { "NoFailureWhileRunningIsGreen", true, {}, 3 },
        AlarmCase {
            "RefusedEmptyListingFollowsTheButton", true, { { "sysResultStatus", "-1" } }, 3 }),
    rowName);

TEST_F(ViewsFixture, FailedListShowsEachLineUpToTheFirstGap)
{
    server->script(TwoFailures);
    engineRequest()->ListFailedTrans();

    EXPECT_EQ(gridRows(dialog.failedPage->ListView2),
        (GridRows { { "Id", "Date/Time", "Model", "Initiated By", "Error Message",
                        "Connector Involved", "Recovery Points" },
            { "T17", "2026-01-02", "Payroll", "Kestrow", "timeout", "OrdersDB", "3" },
            { "T18", "", "", "", "", "", "" } }));
    EXPECT_EQ(dialog.failedPage->line(1), (FailedTransRow { "T18", "", "", "", "", "", "" }));
}

TEST_F(ViewsFixture, FailedListPopupEnablesItsActionsOnlyWithLines)
{
    dialog.PopupMenu3Popup();
    EXPECT_FALSE(dialog.Resetfailure1->isEnabled());
    EXPECT_FALSE(dialog.N3->isEnabled());

    server->script(TwoFailures);
    engineRequest()->ListFailedTrans();
    // With the selection cleared, the actions are still enabled, so they depend on there being
    // lines, not on a selected line.
    dialog.failedPage->ListView2->clearSelection();
    dialog.PopupMenu3Popup();
    EXPECT_TRUE(dialog.Resetfailure1->isEnabled());
    EXPECT_TRUE(dialog.N3->isEnabled());
}
