// What the recovery reads out of replies and writes into requests, without widgets.

#include "monitor/recovery/RecoveryRows.h"

#include "model/SocketMsg.h"
#include "tests/support/EngineTestMessages.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <ostream>

// These printers let gtest show readable values when a comparison fails.
std::ostream &operator<<(std::ostream &out, const RecoveryPointItem &item)
{
    return out << "{" << item.text << " | " << item.info.phaseNumber << ","
               << item.info.failedServlet << "," << item.info.timeStamp << "," << item.info.transId
               << "}";
}

std::ostream &operator<<(std::ostream &out, const RunOutcome &outcome)
{
    // The reason is printed only on failure, and each returned parameter follows as name=value.
    out << (outcome.succeeded ? "succeeded" : "failed: " + outcome.reason);
    for (const PhaseParam &param : outcome.returned)
        out << " " << param.first << "=" << param.second;
    return out;
}

namespace
{

struct PointsCase {
    const char *name;
    SocketMsg reply;
    std::vector<RecoveryPointItem> expected;
};

class RecoveryPointsReading : public testing::TestWithParam<PointsCase>
{
};

// Builds an expected item. The time stamp defaults to empty and the transaction id to "T17", the
// id passed to readRecoveryPoints.
RecoveryPointItem item(const char *text, const char *phase, const char *servlet,
    const char *timeStamp = "", const char *transId = "T17")
{
    return { text, { phase, servlet, timeStamp, transId } };
}

} // namespace

TEST_P(RecoveryPointsReading, ListsThePointsAnOperatorCanChoose)
{
    EXPECT_EQ(readRecoveryPoints(GetParam().reply, "T17"), GetParam().expected);
}

// "No Name" at phase 0 reads as "0 - Start", while its point at phase 1 is left out. Phase 3
// without a servlet reads "3 - " with an empty servlet. A missing PhaseNumber1 ends the list even
// though phase 2 follows. Lowercase "no name" is not matched. A refusal lists nothing.
INSTANTIATE_TEST_SUITE_P(Replies, RecoveryPointsReading,
    testing::Values(
        PointsCase { "NoNameIsTheStartOnlyForPhaseZero",
            { { "PhaseNumber0", "0" }, { "FailedServlet0", "No Name" }, { "TimeStamp0", "t0" },
                { "PhaseNumber1", "1" }, { "FailedServlet1", "No Name" }, { "PhaseNumber2", "2" },
                { "FailedServlet2", "ConnX" }, { "PhaseNumber3", "3" } },
            { item("0 - Start", "0", "No Name", "t0"), item("2 - ConnX", "2", "ConnX"),
                item("3 - ", "3", "") } },
        PointsCase { "ListEndsAtTheFirstMissingPhase",
            { { "PhaseNumber0", "0" }, { "FailedServlet0", "A" }, { "PhaseNumber2", "2" },
                { "FailedServlet2", "B" } },
            { item("0 - A", "0", "A") } },
        PointsCase { "ServletNamesCompareExactly",
            { { "PhaseNumber0", "4" }, { "FailedServlet0", "no name" } },
            { item("4 - no name", "4", "no name") } },
        PointsCase { "RefusedReplyListsNothing", { { "sysResultStatus", "-1" } }, {} }),
    rowName);

TEST(PhaseDataReading, MissingValueReadsEmptyAndTheListEndsAtTheFirstMissingName)
{
    SocketMsg reply { { "sysParameter0", "a" }, { "sysValue0", "1" }, { "sysParameter1", "b" },
        { "sysParameter3", "d" } };
    // The missing sysValue1 reads as "". Reading stops at the missing sysParameter2, so "d" is
    // never reached. Without sysParameter0 the list is empty even though a value exists.
    EXPECT_EQ(readPhaseData(reply), (std::vector<PhaseParam> { { "a", "1" }, { "b", "" } }));
    EXPECT_TRUE(readPhaseData(SocketMsg { { "sysValue0", "1" } }).empty());
}

namespace
{

struct ParamsCase {
    const char *name;
    std::vector<PhaseParam> rows;
    SocketMsg expected; // the parameter keys of "Set Phase Data"
};

class PhaseParamsWriting : public testing::TestWithParam<ParamsCase>
{
};

} // namespace

TEST_P(PhaseParamsWriting, SendsEachNameOnceInNameOrder)
{
    SocketMsg request;
    // phaseParamsOf turns grid rows into parameters, which writePhaseParams numbers from 0 as
    // ParamName/ParamValue pairs.
    writePhaseParams(request, phaseParamsOf(GetParam().rows));
    EXPECT_EQ(request, GetParam().expected);
}

// Names are sorted by byte order, so "a" comes before "b" whatever the grid order. A repeated name
// keeps the lower row's value (x = 2). An empty name is still sent, and sorts first. No rows adds
// no keys.
INSTANTIATE_TEST_SUITE_P(Grids, PhaseParamsWriting,
    testing::Values(ParamsCase { "NamesInByteOrderNotGridOrder", { { "b", "5" }, { "a", "2" } },
                        { { "ParamName0", "a" }, { "ParamValue0", "2" }, { "ParamName1", "b" },
                            { "ParamValue1", "5" } } },
        ParamsCase { "LowerRowOfTheSameNameWins", { { "x", "1" }, { "x", "2" } },
            { { "ParamName0", "x" }, { "ParamValue0", "2" } } },
        ParamsCase { "EmptyNameIsSent", { { "", "v" }, { "B", "" } },
            { { "ParamName0", "" }, { "ParamValue0", "v" }, { "ParamName1", "B" },
                { "ParamValue1", "" } } },
        ParamsCase { "HeaderOnlySendsNoParameter", {}, {} }),
    rowName);

namespace
{

struct OutcomeCase {
    const char *name;
    SocketMsg reply;
    RunOutcome expected;
};

class RunOutcomeReading : public testing::TestWithParam<OutcomeCase>
{
};

} // namespace

TEST_P(RunOutcomeReading, SucceedsOnlyOnAStatusOtherThanRefusal)
{
    // "no reply" is the reason given when the reply has no status.
    EXPECT_EQ(readRunOutcome(GetParam().reply, "no reply"), GetParam().expected);
}

// Only the exact text "-1" is a refusal: " -1" with a leading space counts as success. Returned
// parameters are read only on success, so a refusal ignores sysParameter0.
INSTANTIATE_TEST_SUITE_P(Replies, RunOutcomeReading,
    testing::Values(OutcomeCase { "RefusalCarriesTheEnginesText",
                        { { "sysResultStatus", "-1" }, { "sysResultString", "Bad data" },
                            { "sysParameter0", "ignored" } },
                        { false, "Bad data", {} } },
        OutcomeCase { "RefusalWithoutTextHasAnEmptyReason", { { "sysResultStatus", "-1" } },
            { false, "", {} } },
        OutcomeCase { "SuccessCarriesTheReturnedData",
            { { "sysResultStatus", "0" }, { "sysParameter0", "out" }, { "sysValue0", "ok" },
                { "sysParameter1", "n" }, { "sysValue1", "3" } },
            { true, "", { { "out", "ok" }, { "n", "3" } } } },
        OutcomeCase {
            "AnyOtherStatusIsSuccess", { { "sysResultStatus", " -1" } }, { true, "", {} } },
        OutcomeCase {
            "NoStatusIsNeverSuccess", { { "sysParameter0", "out" } }, { false, "no reply", {} } }),
    rowName);

TEST(CodeReading, LinesUpToTheFirstGapAndRegistrationJoinsThemWithCrLf)
{
    SocketMsg reply { { "sysTextLine0", "a" }, { "sysTextLine2", "c" } };
    EXPECT_EQ(readCodeLines(reply), std::vector<std::string> { "a" });
    EXPECT_EQ(codeForRegistration("a\nb\n\nc"), "a\r\nb\r\n\r\nc");
    EXPECT_EQ(codeForRegistration(""), "");
}
