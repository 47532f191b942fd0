/*
 * Arms faults through the control port's "StandIn Fault" request and checks what a SocketObj
 * client then holds after an exchange on the monitor port. FaultKindTest runs each kind of fault
 * against one request and checks the resulting reply. It also checks that the fault fired only
 * once, with the journal's Entry0Fault naming it and Entry1Fault left empty. FaultPlanTest checks
 * whether a faulted request still changes state, how sysTimes and the "*" target limit firing, and
 * that "StandIn Clear Faults" disarms everything. BadFaultTest checks that a malformed fault is
 * refused with a reason and leaves nothing armed.
 */
#include "engine/server/EngineServer.h"

#include "platform/LibraryError.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/engine/server/InProcessEngine.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// One armed fault, the request it hits, and what the project's SocketObj client then holds.
struct FaultCase {
    const char *name;
    SocketMsg::Entries fault;
    SocketMsg request;
    SocketMsg expected; // the whole reply as the client stores it
    // Tighter or looser client waits for the slow, silent and drip cases, whose outcome depends on
    // how long the client waits.
    SocketWaits waits = ShortWaits;
};

void PrintTo(const FaultCase &row, std::ostream *out)
{
    *out << row.name;
}

// Its effect shows up as sysModelState0 in "List Models", which is what the plan tests read.
SocketMsg suspend()
{
    return monitorRequest("Suspend Model", { { "sysModelName", "OrderEntry" } });
}

SocketMsg lockRequest()
{
    return monitorRequest("Lock");
}

// What the client holds when it keeps no pairs at all.
const SocketMsg Nothing {};
const SocketMsg Success { { "sysResultStatus", "0" } };

class FaultKindTest : public testing::TestWithParam<FaultCase>
{
protected:
    InProcessEngine m_engine;
};

TEST_P(FaultKindTest, ClientHoldsWhatTheFaultMakesOfTheReply)
{
    SocketMsg::Entries fault = GetParam().fault;
    // The fault targets the row's own request name, so the table does not repeat it.
    fault.emplace("sysTarget", GetParam().request.value("sysRequest"));
    ASSERT_EQ(m_engine.control("StandIn Fault", fault), Success);
    // exchangeOrBroken gives BrokenConnection instead of throwing, so failed connections can sit
    // in the table's expected column.
    EXPECT_EQ(exchangeOrBroken(m_engine.monitorPort, GetParam().request, GetParam().waits),
        GetParam().expected);
    // The fault fired once; the next request is answered normally and the server serves on.
    EXPECT_EQ(
        exchange(m_engine.monitorPort, monitorRequest("Get Engine State")).value("sysEngineState"),
        "Run");
    SocketMsg journal = m_engine.control("StandIn Journal");
    EXPECT_EQ(journal.value("Entry0Fault"), fault.at("sysFault"));
    EXPECT_EQ(journal.value("Entry1Fault"), "");
}

// The slow cases turn on the client's wait: a 700 ms delay against a 200 ms wait leaves nothing,
// while 150 ms against 3000 ms gives the normal reply. "canned" replaces the whole reply unless
// sysMerge lays its pairs over the normal reply, where RemoveKey drops sysResultString and the
// status keeps its leading space. "raw" sends the given hex bytes as the reply.
const FaultCase faultCases[] = {
    { "RefuseWithText", { { "sysFault", "refuse" }, { "sysResultString", "Engine busy" } },
        lockRequest(),
        SocketMsg { { "sysResultStatus", "-1" }, { "sysResultString", "Engine busy" } } },
    { "RefuseWithoutText", { { "sysFault", "refuse" } }, lockRequest(),
        SocketMsg { { "sysResultStatus", "-1" } } },
    { "SlowPastTheClientsWaitReadsAsEmpty", { { "sysFault", "slow" }, { "sysDelayMs", "700" } },
        lockRequest(), Nothing, shortWaitsWith(200ms) },
    { "SlowButInTimeIsNormal", { { "sysFault", "slow" }, { "sysDelayMs", "150" } }, lockRequest(),
        Success, shortWaitsWith(3000ms) },
    { "SilentReadsAsEmpty", { { "sysFault", "silent" } }, lockRequest(), Nothing,
        shortWaitsWith(200ms, 100ms) },
    { "OddCountIsDropped", { { "sysFault", "odd-count" } }, lockRequest(), Nothing },
    // A reply closed before its end mark is no reply: the client fails as on a broken
    // connection, whatever pairs came.
    { "NoEndMarkWithEvenCountIsABrokenConnection", { { "sysFault", "no-end-mark" } },
        lockRequest(), BrokenConnection },
    { "NoEndMarkWithOddCountIsABrokenConnection", { { "sysFault", "no-end-mark-odd" } },
        lockRequest(), BrokenConnection },
    { "DripPauseShiftsThePairing", { { "sysFault", "drip" }, { "sysDelayMs", "600" } },
        lockRequest(), Nothing, shortWaitsWith(2000ms, 400ms) },
    { "DropIsABrokenConnection", { { "sysFault", "drop" } }, lockRequest(), BrokenConnection },
    { "CannedPairsReplaceTheReply",
        { { "sysFault", "canned" }, { "ReplyKey0", "sysModelName0" }, { "ReplyValue0", "x" },
            { "ReplyKey1", "sysModelName2" }, { "ReplyValue1", "y" } },
        lockRequest(), SocketMsg { { "sysModelName0", "x" }, { "sysModelName2", "y" } } },
    { "NearMissStatusLaidOverTheReply",
        { { "sysFault", "canned" }, { "sysMerge", "True" }, { "ReplyKey0", "sysResultStatus" },
            { "ReplyValue0", " -1" }, { "RemoveKey0", "sysResultString" } },
        lockRequest(), SocketMsg { { "sysResultStatus", " -1" } } },
    { "RawValueOfTheEndMarkEndsTheMessageEarly",
        { { "sysFault", "raw" }, { "sysRawHex", "6b00760061000400620032000400" } }, lockRequest(),
        Nothing },
    { "RawRepeatedKeyKeepsTheLastValue",
        { { "sysFault", "raw" }, { "sysRawHex", "61003100610032000400" } }, lockRequest(),
        SocketMsg { { "a", "2" } } },
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultKindTest, testing::ValuesIn(faultCases), rowName);

class FaultPlanTest : public testing::Test
{
protected:
    // The seeded models' list; OrderEntry is row 0, so sysModelState0 is its state.
    SocketMsg modelState() { return exchange(m_engine.monitorPort, monitorRequest("List Models")); }

    InProcessEngine m_engine;
};

TEST_F(FaultPlanTest, ResetClosesTheConnectionAbortively)
{
    m_engine.control("StandIn Fault", { { "sysTarget", "Lock" }, { "sysFault", "reset" } });
    // The aborted connection throws, yet the Lock was still applied: the next Lock is refused
    // because the console is already held.
    EXPECT_THROW(exchange(m_engine.monitorPort, lockRequest()), SocketError);
    EXPECT_EQ(exchange(m_engine.monitorPort, lockRequest()),
        SocketMsg({ { "sysResultStatus", "-1" },
            { "sysResultString", "Console is already locked by Kestrow at 127.0.0.1" } }));
}

TEST_F(FaultPlanTest, RefusalLeavesTheStateUnlessAskedToApply)
{
    // A plain refusal leaves the model Active, while adding sysApply "True" refuses and still
    // suspends it.
    m_engine.control(
        "StandIn Fault", { { "sysTarget", "Suspend Model" }, { "sysFault", "refuse" } });
    exchange(m_engine.monitorPort, suspend());
    EXPECT_EQ(modelState().value("sysModelState0"), "Active");
    m_engine.control("StandIn Fault",
        { { "sysTarget", "Suspend Model" }, { "sysFault", "refuse" }, { "sysApply", "True" } });
    exchange(m_engine.monitorPort, suspend());
    EXPECT_EQ(modelState().value("sysModelState0"), "Suspended");
}

TEST_F(FaultPlanTest, DroppedReplyStillAppliesTheRequest)
{
    m_engine.control("StandIn Fault", { { "sysTarget", "Suspend Model" }, { "sysFault", "drop" } });
    // The client sees a broken connection, but the suspension has taken effect.
    EXPECT_EQ(exchangeOrBroken(m_engine.monitorPort, suspend()), BrokenConnection);
    EXPECT_EQ(modelState().value("sysModelState0"), "Suspended");
}

TEST_F(FaultPlanTest, FaultsFireTheirCountOnTheirTargetOnly)
{
    // Two refusals are aimed at "List Models" only: the Lock in between is untouched, the third
    // listing is normal, and a refusal with no text carries only the status.
    m_engine.control("StandIn Fault",
        { { "sysTarget", "List Models" }, { "sysFault", "refuse" }, { "sysTimes", "2" } });
    EXPECT_EQ(
        exchange(m_engine.monitorPort, lockRequest()), SocketMsg({ { "sysResultStatus", "0" } }));
    EXPECT_EQ(modelState(), SocketMsg({ { "sysResultStatus", "-1" } }));
    EXPECT_EQ(modelState(), SocketMsg({ { "sysResultStatus", "-1" } }));
    EXPECT_EQ(modelState().value("sysModelName0"), "OrderEntry");
}

TEST_F(FaultPlanTest, UnlimitedFaultLastsUntilClearedAndNeverTouchesTheControlPort)
{
    // Target "*" with sysTimes "0" refuses every public request until cleared. The control port
    // still answers, and the journal counts the three refused listings.
    m_engine.control(
        "StandIn Fault", { { "sysTarget", "*" }, { "sysFault", "refuse" }, { "sysTimes", "0" } });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(modelState(), SocketMsg({ { "sysResultStatus", "-1" } }));
    EXPECT_EQ(m_engine.control("StandIn Journal").value("sysEntryCount"), "3");
    EXPECT_EQ(m_engine.control("StandIn Clear Faults"), Success);
    EXPECT_EQ(modelState().value("sysModelName0"), "OrderEntry");
}

// A malformed fault: the keys sent and the exact sysResultString expected back.
struct BadFault {
    const char *name;
    SocketMsg::Entries keys;
    const char *reason;
};

class BadFaultTest : public testing::TestWithParam<BadFault>
{
protected:
    InProcessEngine m_engine;
};

TEST_P(BadFaultTest, IsRefusedAndNotArmed)
{
    SocketMsg reply = m_engine.control("StandIn Fault", GetParam().keys);
    EXPECT_EQ(reply,
        SocketMsg({ { "sysResultStatus", "-1" }, { "sysResultString", GetParam().reason } }));
    // A normal Lock afterwards shows the refused fault was not armed.
    EXPECT_EQ(exchange(m_engine.monitorPort, lockRequest()), Success);
}

// Rows for a missing target, an unknown kind, a count that is not a number, hex of odd length and
// characters that are not hex.
const BadFault badFaults[] = {
    { "NoTarget", { { "sysFault", "refuse" } }, "Missing sysTarget" },
    { "UnknownKind", { { "sysTarget", "Lock" }, { "sysFault", "explode" } },
        "Unknown fault kind 'explode'" },
    { "TimesNotANumber",
        { { "sysTarget", "Lock" }, { "sysFault", "refuse" }, { "sysTimes", "once" } },
        "sysTimes and sysDelayMs take whole numbers" },
    { "OddHex", { { "sysTarget", "Lock" }, { "sysFault", "raw" }, { "sysRawHex", "040" } },
        "sysRawHex takes pairs of hex digits" },
    { "NotHex", { { "sysTarget", "Lock" }, { "sysFault", "raw" }, { "sysRawHex", "zz" } },
        "sysRawHex takes pairs of hex digits" },
};

INSTANTIATE_TEST_SUITE_P(Faults, BadFaultTest, testing::ValuesIn(badFaults), rowName);

} // namespace
