/*
 * Tests a binary writer and reader over memory and file streams. TWriter writes values into a
 * stream, the rows compare the bytes with the expected encoding, and TReader reads them back.
 * Integers take the smallest of one, two or four bytes after a tag, strings take a one-byte or
 * four-byte length, and list markers and booleans take one byte each. Small buffers force values
 * across refills. Wrong or short input must raise ReadError with one of two library texts, and
 * file streams report open and create failures as FileError.
 */
#include "platform/LibraryError.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace std::string_literals;

namespace
{

// The writer is destroyed before bytes() is read, so the result includes whatever the writer still
// held in its buffer.
std::string written(const std::function<void(TWriter &)> &write)
{
    TMemoryStream stream;
    {
        TWriter writer(stream);
        write(writer);
    }
    return stream.bytes();
}

// The text of the ReadError that reading bytes raises, or "" when none is raised.
std::string readErrorOf(const std::string &bytes, const std::function<void(TReader &)> &read)
{
    TMemoryStream stream(bytes);
    TReader reader(stream);
    try {
        read(reader);
    } catch (const ReadError &error) {
        return error.message();
    }
    return "";
}

} // namespace

struct IntegerCase {
    const char *name;
    std::int32_t value;
    std::string bytes;
};

class FilerIntegers : public testing::TestWithParam<IntegerCase>
{
};

// Each row is checked both ways, writing the value and reading the bytes back.
TEST_P(FilerIntegers, WriteTheShortestFormAndReadBack)
{
    const IntegerCase &c = GetParam();
    EXPECT_EQ(written([&](TWriter &w) { w.writeInteger(c.value); }), c.bytes);
    TMemoryStream stream(c.bytes);
    TReader reader(stream);
    EXPECT_EQ(reader.readInteger(), c.value);
}

// For 300 = 0x012C the two-byte tag comes first, then the bytes 2C 01, low byte first. -1 fits the
// signed one-byte range, so it is FF and not a two-byte 255. 128 is past 127, so it needs two
// bytes.
INSTANTIATE_TEST_SUITE_P(, FilerIntegers,
    testing::Values(IntegerCase { "Zero", 0, "\x02\x00"s },
        IntegerCase { "MinusFiveIsOneByte", -5, "\x02\xFB"s },
        IntegerCase { "MinusOneIsOneByteNot255", -1, "\x02\xFF"s },
        IntegerCase { "HighestOneByte", 127, "\x02\x7F"s },
        IntegerCase { "LowestOneByte", -128, "\x02\x80"s },
        IntegerCase { "JustAboveOneByte", 128, "\x03\x80\x00"s },
        IntegerCase { "ThreeHundredIsTwoBytes", 300, "\x03\x2C\x01"s },
        IntegerCase { "LowestTwoBytes", -32768, "\x03\x00\x80"s },
        IntegerCase { "JustBelowTwoBytes", -32769, "\x04\xFF\x7F\xFF\xFF"s },
        IntegerCase { "SeventyThousandIsFourBytes", 70000, "\x04\x70\x11\x01\x00"s },
        IntegerCase { "LowestInteger", INT32_MIN, "\x04\x00\x00\x00\x80"s }),
    rowName);

// head is the tag and length that come before the text.
struct StringCase {
    const char *name;
    std::string text;
    std::string head;
};

class FilerStrings : public testing::TestWithParam<StringCase>
{
};

TEST_P(FilerStrings, WriteTheirLengthFormAndReadBack)
{
    const StringCase &c = GetParam();
    EXPECT_EQ(written([&](TWriter &w) { w.writeString(c.text); }), c.head + c.text);
    // The stream holds two copies, one read by readString and one by readStringView, so each must
    // consume exactly head plus text and leave nothing behind.
    TMemoryStream stream(c.head + c.text + c.head + c.text);
    TReader reader(stream);
    EXPECT_EQ(reader.readString(), c.text);
    EXPECT_EQ(reader.readStringView(), c.text);
    EXPECT_EQ(reader.remaining(), 0);
}

// 256 = 0x100 does not fit in one length byte, so the long form stores 00 01 00 00. 50000 = 0xC350
// gives 50 C3 00 00.
INSTANTIATE_TEST_SUITE_P(, FilerStrings,
    testing::Values(StringCase { "Empty", "", "\x06\x00"s },
        StringCase { "BytesKeptAsTheyAre", "a\0\xE9\xFF"s, "\x06\x04"s },
        StringCase { "LongestShortForm", std::string(255, 'x'), "\x06\xFF"s },
        StringCase { "ShortestLongForm", std::string(256, 'y'), "\x0C\x00\x01\x00\x00"s },
        StringCase { "LongerThanTheBuffer", std::string(50000, 'z'), "\x0C\x50\xC3\x00\x00"s }),
    rowName);

// The list begin marker, true, false and the list end marker take one byte each, in the order
// written.
TEST(Filer, ListMarkersAndBooleans)
{
    EXPECT_EQ(written([](TWriter &w) {
        w.writeListBegin();
        w.writeBoolean(true);
        w.writeBoolean(false);
        w.writeListEnd();
    }),
        "\x01\x09\x08\x00"s);
}

// The stream holds a list begin, the string "a" and the end marker. endOfList only looks at the
// next byte, so calling it twice gives the same answer and readListEnd still finds the marker.
TEST(Filer, EndOfListLooksWithoutConsuming)
{
    TMemoryStream stream("\x01\x06\x01"
                         "a\x00"s);
    TReader reader(stream);
    reader.readListBegin();
    EXPECT_FALSE(reader.endOfList());
    EXPECT_EQ(reader.readString(), "a");
    EXPECT_TRUE(reader.endOfList());
    EXPECT_TRUE(reader.endOfList());
    reader.readListEnd();
    EXPECT_EQ(reader.remaining(), 0);
}

// Only true's own mark reads as true; false's mark and any other byte read as false without an
// error.
TEST(Filer, BooleanIsTrueOnlyForItsMark)
{
    TMemoryStream stream("\x09\x08\x01\x07\xFF"s);
    TReader reader(stream);
    std::vector<bool> read;
    for (int i = 0; i < 5; ++i)
        read.push_back(reader.readBoolean());
    EXPECT_EQ(read, (std::vector<bool> { true, false, false, false, false }));
}

TEST(Filer, ValuesCrossingTheBufferBoundaryReadBack)
{
    // A tiny buffer makes every value straddle a refill.
    TMemoryStream stream;
    {
        // A 16-byte buffer, smaller than most of the strings written below.
        TWriter writer(stream, 16);
        for (int i = 0; i < 200; ++i) {
            // String lengths go from 0 to 199, and the integers run from -70000 up by 1000, so
            // they cross zero and use every integer size.
            writer.writeString(std::string(static_cast<std::size_t>(i), 'a' + i % 26));
            writer.writeInteger(i * 1000 - 70000);
        }
    }
    // The reader is built first and the stream rewound afterwards; reading still starts at the
    // first value.
    TReader reader(stream, 16);
    stream.setPosition(0);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(reader.readString(), std::string(static_cast<std::size_t>(i), 'a' + i % 26));
        ASSERT_EQ(reader.readInteger(), i * 1000 - 70000);
    }
    EXPECT_EQ(reader.remaining(), 0);
}

// An empty error means the read must succeed.
struct ReadErrorCase {
    const char *name;
    std::string bytes;
    std::function<void(TReader &)> read;
    std::string error;
};

class FilerReadErrors : public testing::TestWithParam<ReadErrorCase>
{
};

TEST_P(FilerReadErrors, RaiseTheLibraryText)
{
    EXPECT_EQ(readErrorOf(GetParam().bytes, GetParam().read), GetParam().error);
}

const auto readString = [](TReader &r) { r.readString(); };
const auto readInteger = [](TReader &r) { r.readInteger(); };

// "Invalid property value" is expected where the tag does not match the value asked for, and
// "Stream read error" where the bytes run out. A huge length of 0x7FFFFFFF with three bytes behind
// it, and a length with its top bit set, must both fail as short input.
INSTANTIATE_TEST_SUITE_P(, FilerReadErrors,
    testing::Values(ReadErrorCase { "IntegerWhereStringStands", "\x02\x05"s, readString,
                        "Invalid property value" },
        ReadErrorCase { "StringWhereIntegerStands",
            "\x06\x01"
            "a"s,
            readInteger, "Invalid property value" },
        ReadErrorCase { "BooleanIsNoInteger", "\x09"s, readInteger, "Invalid property value" },
        ReadErrorCase { "MissingListBegin", "\x00"s, [](TReader &r) { r.readListBegin(); },
            "Invalid property value" },
        ReadErrorCase { "MissingListEnd", "\x01"s, [](TReader &r) { r.readListEnd(); },
            "Invalid property value" },
        ReadErrorCase { "NothingLeft", ""s, readInteger, "Stream read error" },
        ReadErrorCase {
            "EndOfListAtTheEnd", ""s, [](TReader &r) { r.endOfList(); }, "Stream read error" },
        ReadErrorCase { "IntegerCutShort", "\x04\x01\x02"s, readInteger, "Stream read error" },
        ReadErrorCase { "StringCutShort",
            "\x06\x05"
            "abc"s,
            readString, "Stream read error" },
        ReadErrorCase { "HugeLengthFailsBeforeAllocating",
            "\x0C\xFF\xFF\xFF\x7F"
            "abc"s,
            readString, "Stream read error" },
        ReadErrorCase {
            "NegativeLengthFails", "\x0C\x00\x00\x00\x80"s, readString, "Stream read error" },
        ReadErrorCase { "WellFormedReadsWithoutError",
            "\x06\x01"
            "a"s,
            readString, "" }),
    rowName);

// Reading from an empty stream shows that ReadError can be caught as LibraryError.
TEST(Filer, ReadErrorIsALibraryError)
{
    TMemoryStream stream;
    TReader reader(stream);
    EXPECT_THROW(reader.readString(), LibraryError);
}

// The stream holds two integers. After one is read and the reader is destroyed, the stream stands
// at 2, just past that value, whatever the reader buffered.
TEST(Filer, ReaderLeavesTheStreamAfterTheLastValueRead)
{
    TMemoryStream stream("\x02\x07\x02\x08"s);
    {
        TReader reader(stream);
        EXPECT_EQ(reader.readInteger(), 7);
    }
    EXPECT_EQ(stream.position(), 2);
}

// Each test gets a path unique to its process and test name; SetUp only builds the path, and
// TearDown removes the file.
class FilerFile : public testing::Test
{
protected:
    void SetUp() override
    {
        m_path = std::filesystem::temp_directory_path()
            / ("filer-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name() + ".txn");
    }
    void TearDown() override { std::filesystem::remove(m_path); }

    std::filesystem::path m_path;
};

TEST_F(FilerFile, WritesAndReadsThroughAFile)
{
    {
        TFileStream stream(m_path.string(), TFileStream::Mode::Create);
        TWriter writer(stream);
        writer.writeListBegin();
        writer.writeString(std::string(30000, 'q'));
        writer.writeInteger(-70000);
        writer.writeListEnd();
        // Flushed by hand before the scope ends.
        writer.flushBuffer();
    }
    // 1 byte for list begin, 5 for the string's tag and four-byte length, 30000 for the text, 5
    // for the four-byte integer and 1 for list end.
    EXPECT_EQ(std::filesystem::file_size(m_path), 1u + 5 + 30000 + 5 + 1);
    TFileStream stream(m_path.string(), TFileStream::Mode::OpenRead);
    TReader reader(stream);
    reader.readListBegin();
    EXPECT_EQ(reader.readString(), std::string(30000, 'q'));
    EXPECT_EQ(reader.readInteger(), -70000);
    EXPECT_TRUE(reader.endOfList());
    reader.readListEnd();
    EXPECT_EQ(reader.remaining(), 0);
}

TEST_F(FilerFile, MissingFileCannotBeOpened)
{
    try {
        // Nothing has created m_path, so opening it for reading must fail.
        TFileStream stream(m_path.string(), TFileStream::Mode::OpenRead);
        FAIL() << "opened a missing file";
    } catch (const FileError &error) {
        EXPECT_EQ(error.message(), "Cannot open file " + m_path.string());
    }
}

TEST_F(FilerFile, FileInAMissingFolderCannotBeCreated)
{
    // m_path does not exist as a folder, so a file inside it cannot be created.
    std::string path = (m_path / "inside.txn").string();
    try {
        TFileStream stream(path, TFileStream::Mode::Create);
        FAIL() << "created a file under a missing folder";
    } catch (const FileError &error) {
        EXPECT_EQ(error.message(), "Cannot create file " + path);
    }
}
