/*
 * Checks that parseHtmlCell splits a grid cell's text into runs, either plain or bold text or
 * pictures given by index. It also checks that isPlainCellText tells whether the text holds any
 * markup the parser understands. Only a closed <b>…</b> and an <IMG src="idx:N"> tag in either
 * letter case count. Anything else is kept as literal text, including other tags, an unclosed <b>,
 * an empty index or another picture source.
 */
#include "widgets/HtmlCellMarkup.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Builds an expected text run, leaving its kind at the run's default.
HtmlCellRun text(const char *value, bool bold = false)
{
    HtmlCellRun run;
    run.text = QString::fromLatin1(value);
    run.bold = bold;
    return run;
}

HtmlCellRun picture(int index)
{
    HtmlCellRun run;
    run.kind = HtmlCellRun::Kind::Picture;
    run.picture = index;
    return run;
}

struct MarkupCase {
    const char *name;
    const char *cell;
    std::vector<HtmlCellRun> runs;
    bool plain;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const MarkupCase &row, std::ostream *out)
{
    *out << row.name;
}

class HtmlCellMarkupTest : public testing::TestWithParam<MarkupCase>
{
};

TEST_P(HtmlCellMarkupTest, ReadsRuns)
{
    const MarkupCase &row = GetParam();
    const QString cell = QString::fromLatin1(row.cell);
    // Comparing whole vectors requires HtmlCellRun to compare equal by value.
    EXPECT_EQ(parseHtmlCell(cell), row.runs);
    EXPECT_EQ(isPlainCellText(cell), row.plain);
}

// EmptyBoldGivesNoRun is not plain even though it yields no run, so plainness follows the markup
// found, not the runs. Inside bold, a < and &amp; are kept as written rather than decoded.
const MarkupCase Cases[] = {
    { "EmptyTextHasNoRun", "", {}, true },
    { "PlainTextIsOneRun", "Payroll", { text("Payroll") }, true },
    { "ActivePictureTag", R"(<IMG src="idx:0" align="absmiddle">)", { picture(0) }, false },
    { "StoppedPictureTag", R"(<IMG src="idx:4" align="absmiddle">)", { picture(4) }, false },
    { "LowerCaseTagWithoutAttributes", R"(<img src="idx:12">)", { picture(12) }, false },
    { "BoldLabel", "<b>Requests Received</b>", { text("Requests Received", true) }, false },
    { "LabelWithAngleAndAmpersandKeepsThem", "<b>a<c &amp; d</b>", { text("a<c &amp; d", true) },
        false },
    { "NameWithAngleIsPlain", "x<y & z>w", { text("x<y & z>w") }, true },
    { "OtherTagsStayText", "<i>note</i>", { text("<i>note</i>") }, true },
    { "OpenBoldAloneStaysText", "<b>open", { text("<b>open") }, true },
    { "EmptyBoldGivesNoRun", "<b></b>", {}, false },
    { "PictureBetweenTexts", R"(Run <IMG src="idx:2" align="absmiddle"> now)",
        { text("Run "), picture(2), text(" now") }, false },
    { "PictureInsideBold", R"(<b><IMG src="idx:1">Halted</b>)",
        { picture(1), text("Halted", true) }, false },
    { "PictureWithoutIndexStaysText", R"(<IMG src="idx:">)", { text(R"(<IMG src="idx:">)") },
        true },
    { "PictureFromAnotherSourceStaysText", R"(<IMG src="file:/etc/x.png">)",
        { text(R"(<IMG src="file:/etc/x.png">)") }, true },
};

INSTANTIATE_TEST_SUITE_P(Cells, HtmlCellMarkupTest, testing::ValuesIn(Cases), rowName);

} // namespace
