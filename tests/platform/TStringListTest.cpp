/*
 * Tests TStringList, a list of lines that each carry an optional object pointer. Adding and
 * inserting keep the order, removing shifts later lines down, and indexOf returns -1 when a line
 * is absent. text ends every line with CRLF, setText splits at CRLF, LF or CR, and a bad index
 * raises LibraryError.
 */
#include "platform/LibraryError.h"
#include "platform/TObject.h"
#include "platform/TStringList.h"

#include <gtest/gtest.h>

TEST(TStringList, KeepsLinesWithTheirObjectsInOrder)
{
    TObject first;
    TObject second;
    TStringList list;
    // add returns the index of the new line.
    EXPECT_EQ(list.add("one", &first), 0u);
    EXPECT_EQ(list.add("two"), 1u);
    list.insert(1, "between", &second);
    EXPECT_EQ(list.lines(),
        (std::vector<TStringList::Line> {
            { "one", &first }, { "between", &second }, { "two", nullptr } }));
    // After the first line is removed, "between" and its object move to index 0.
    list.remove(0);
    EXPECT_EQ(list.object(0), &second);
    EXPECT_EQ(list.indexOf("two"), 1);
    EXPECT_EQ(list.indexOf("one"), -1);
}

TEST(TStringList, AddStringsCarriesTheObjects)
{
    TObject node;
    TStringList side;
    side.add("run", &node);
    TStringList script;
    script.add("head");
    script.addStrings(side);
    EXPECT_EQ(
        script.lines(), (std::vector<TStringList::Line> { { "head", nullptr }, { "run", &node } }));
}

TEST(TStringList, TextEndsEveryLineWithCrLf)
{
    TStringList list;
    EXPECT_EQ(list.text(), "");
    list.add("a > b");
    list.add("");
    // The empty line still gets its own CRLF, while an empty list gives empty text.
    EXPECT_EQ(list.text(), "a > b\r\n\r\n");
}

TEST(TStringList, SetTextSplitsAtEveryLineBreakKind)
{
    TStringList list;
    // The final CRLF ends "d" and does not add an empty fifth line.
    list.setText("a\r\nb\nc\rd\r\n");
    EXPECT_EQ(list.lines(),
        (std::vector<TStringList::Line> {
            { "a", nullptr }, { "b", nullptr }, { "c", nullptr }, { "d", nullptr } }));
}

TEST(TStringList, IndexOutOfRangeRaisesTheLibraryError)
{
    TStringList list;
    list.add("only");
    try {
        list.string(1);
        FAIL() << "read past the end";
    } catch (const LibraryError &error) {
        // The message names the index that was asked for.
        EXPECT_EQ(error.message(), "List index out of bounds (1)");
    }
    // Inserting well past the end raises as well.
    EXPECT_THROW(list.insert(3, "x"), LibraryError);
}
