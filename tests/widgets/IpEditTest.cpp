/*
 * Tests the IP address text rules. A table of texts runs through classifyIpText, which ranks each
 * text as a complete address, one still being typed, or refused. IpEdit is then checked for
 * keeping only keystrokes that can still become an address, and for reporting text set by the
 * program.
 */
#include "widgets/IpEdit.h"
#include "tests/support/RowName.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// name labels each instance through rowName.
struct IpTextRow {
    const char *name;
    const char *text;
    IpTextState expected;
};

class IpTextTest : public testing::TestWithParam<IpTextRow>
{
};

TEST_P(IpTextTest, Classifies)
{
    EXPECT_EQ(classifyIpText(GetParam().text), GetParam().expected);
}

const IpTextRow ipTextRows[] = {
    { "FourGroupsAreAnAddress", "10.0.0.5", IpTextState::Acceptable },
    { "HighestGroupsAreAnAddress", "255.255.255.255", IpTextState::Acceptable },
    { "EmptyTextIsStillBeingTyped", "", IpTextState::Intermediate },
    { "ThreeGroupsAreStillBeingTyped", "10.0.0", IpTextState::Intermediate },
    { "TrailingDotIsStillBeingTyped", "10.0.0.", IpTextState::Intermediate },
    { "GroupAbove255IsRefused", "10.0.256.1", IpTextState::Invalid },
    { "FifthGroupIsRefused", "1.2.3.4.5", IpTextState::Invalid },
    { "LetterIsRefused", "10.0.a.1", IpTextState::Invalid },
    { "FourDigitGroupIsRefused", "0010.0.0.1", IpTextState::Invalid },
    { "SignIsRefused", "-1.0.0.1", IpTextState::Invalid },
};

INSTANTIATE_TEST_SUITE_P(Texts, IpTextTest, testing::ValuesIn(ipTextRows), rowName);

// Trace: the letters are refused, and the final '6' would make "256", which is above 255, so it is
// dropped too; a later '6' is dropped for the same reason.
TEST(IpEditTest, TypingKeepsOnlyWhatCanBecomeAnAddress)
{
    IpEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("10.0.x0.25x6"));

    EXPECT_EQ(edit.text(), QStringLiteral("10.0.0.25"));
    EXPECT_TRUE(edit.isComplete());
    QTest::keyClicks(&edit, QStringLiteral("6"));
    EXPECT_EQ(edit.text(), QStringLiteral("10.0.0.25"));
}

TEST(IpEditTest, TextSetByTheProgramIsReportedAsAChange)
{
    IpEdit edit;
    QSignalSpy changes(&edit, &QLineEdit::textChanged);

    edit.setText(QStringLiteral("0.0.0.0"));

    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(edit.isComplete());
    edit.setText(QStringLiteral("10.0"));
    EXPECT_FALSE(edit.isComplete());
}
