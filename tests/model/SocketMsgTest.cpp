/*
 * Checks the wire form of SocketMsg. encodeMessage writes each key and its value as
 * zero-terminated strings, with keys in byte order, and closes with the 04 00 end mark.
 * WireStringReader splits incoming bytes back into strings, and storePairs folds those strings
 * into a message. Every decoding row is fed both whole and one byte at a time, so the reader must
 * carry a half-read string across feed calls.
 */
#include "model/SocketMsg.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

// One encoding row: the message, and the exact bytes encodeMessage must return for it. rowName
// uses name as the test's suffix.
struct EncodeCase {
    const char *name;
    SocketMsg message;
    std::string bytes;
};

class SocketMsgEncoding : public testing::TestWithParam<EncodeCase>
{
};

TEST_P(SocketMsgEncoding, WritesTheWireForm)
{
    EXPECT_EQ(encodeMessage(GetParam().message), GetParam().bytes);
}

// Literals are split after each \0 that is followed by a digit, as in "1\0" "b", because "\01"
// would be read as one octal escape. The s suffix keeps the embedded zeros in the std::string. The
// rows show that a value is cut at its first zero ("ab\0cd" goes out as "ab"), and that 0xE9 sorts
// after 'z', so keys compare as unsigned bytes.
INSTANTIATE_TEST_SUITE_P(, SocketMsgEncoding,
    testing::Values(EncodeCase { "EmptyMessageIsTheEndMarkAlone", {}, "\x04\0"s },
        EncodeCase { "KeysGoOutInByteOrder", { { "b", "2" }, { "a", "1" } },
            "a\0"
            "1\0"
            "b\0"
            "2\0"
            "\x04\0"s },
        EncodeCase { "PrefixKeySortsFirst",
            { { "sysRequest", "List Models" }, { "sysReply", "True" } },
            "sysReply\0True\0sysRequest\0List Models\0\x04\0"s },
        EncodeCase { "EmptyValueIsALoneZero", { { "k", "" } }, "k\0\0\x04\0"s },
        EncodeCase { "ResultStatusExample", { { "sysResultStatus", "0" } },
            "sysResultStatus\0"
            "0\0\x04\0"s },
        EncodeCase { "StringIsCutAtItsFirstZero", { { "k", "ab\0cd"s } }, "k\0ab\0\x04\0"s },
        EncodeCase { "HighBytesSortAfterAscii", { { "\xE9", "x" }, { "z", "y" } },
            "z\0y\0\xE9\0x\0\x04\0"s }),
    rowName);

// value() on an absent key gives "" without adding it, so size stays 1, while operator[] on a
// present key overwrites that key's value.
TEST(SocketMsg, MissingKeyReadsEmptyWithoutInserting)
{
    SocketMsg message { { "a", "1" } };
    EXPECT_EQ(message.value("missing"), "");
    EXPECT_EQ(message.size(), 1u);
    message["a"] = "2";
    EXPECT_EQ(message, (SocketMsg { { "a", "2" } }));
}

// complete tells whether the end mark was reached, strings is the split list, and stored is what
// storePairs adds.
struct DecodeCase {
    const char *name;
    std::string bytes;
    bool complete;
    std::vector<std::string> strings;
    SocketMsg stored;
};

class WireDecoding : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(WireDecoding, SplitsAndPairsStrings)
{
    const DecodeCase &c = GetParam();
    // Fed one byte at a time, the reader must give what it gives for the whole buffer.
    WireStringReader whole;
    whole.feed(c.bytes);
    WireStringReader bytewise;
    for (char byte : c.bytes)
        bytewise.feed(std::string_view(&byte, 1));
    EXPECT_EQ(whole.complete(), c.complete);
    EXPECT_EQ(whole.strings(), c.strings);
    EXPECT_EQ(bytewise.strings(), c.strings);

    // The pre-seeded "kept" pair shows that storePairs adds to the message rather than replacing
    // it, including in rows that store nothing.
    SocketMsg message { { "kept", "yes" } };
    SocketMsg expected = c.stored;
    expected.set("kept", "yes");
    storePairs(std::vector<std::string>(whole.strings()), message);
    EXPECT_EQ(message, expected);
}

// Traces: three strings is an odd count, so nothing is stored. For a repeated key, the last value
// wins. When 04 stands where a value belongs (a, 1, k, 04), the message ends there, the trailing x
// and y are ignored, and the odd count stores nothing. Without an end mark, complete is false but
// the pair is still stored.
INSTANTIATE_TEST_SUITE_P(, WireDecoding,
    testing::Values(DecodeCase { "EmptyMessage", "\x04\0"s, true, {}, {} },
        DecodeCase { "OnePair", "k\0v\0\x04\0"s, true, { "k", "v" }, { { "k", "v" } } },
        DecodeCase { "ThreeStringsStoreNothing", "a\0b\0c\0\x04\0"s, true, { "a", "b", "c" }, {} },
        DecodeCase { "RepeatedKeyKeepsLastValue",
            "k\0"
            "1\0k\0"
            "2\0\x04\0"s,
            true, { "k", "1", "k", "2" }, { { "k", "2" } } },
        DecodeCase { "ValueThatIsTheEndMarkEndsTheMessage",
            "a\0"
            "1\0k\0\x04\0x\0y\0"s,
            true, { "a", "1", "k" }, {} },
        DecodeCase { "EmptyValue", "k\0\0\x04\0"s, true, { "k", "" }, { { "k", "" } } },
        DecodeCase { "NoEndMarkYet", "k\0v\0"s, false, { "k", "v" }, { { "k", "v" } } }),
    rowName);

TEST(WireStringReader, StopsConsumingAtTheEndMark)
{
    WireStringReader reader;
    std::string bytes = "k\0v\0\x04\0rest"s;
    // The 12 bytes hold 6 for k, v and the end mark, then "rest", so feed reports 6 consumed. Once
    // complete, feed consumes 0 bytes of anything more.
    EXPECT_EQ(reader.feed(bytes), bytes.size() - 4);
    EXPECT_TRUE(reader.complete());
    EXPECT_EQ(reader.feed("more"), 0u);
}

// The client's rule for a read that brings no byte: the pending string ends as if its 00 had
// come, an empty one included, and a pending 04 alone is then the end mark.
TEST(WireStringReader, BreakingAStringEndsItAsItsZeroWould)
{
    WireStringReader reader;
    reader.feed("ab");
    // The first call ends "ab". The second ends an empty string. After "\x04" is fed, the last
    // call turns it into the end mark instead of a string, and takeStrings then empties the
    // reader.
    reader.breakString();
    reader.breakString();
    EXPECT_EQ(reader.strings(), (std::vector<std::string> { "ab", "" }));
    EXPECT_FALSE(reader.complete());
    reader.feed("\x04");
    reader.breakString();
    EXPECT_TRUE(reader.complete());
    EXPECT_EQ(reader.takeStrings(), (std::vector<std::string> { "ab", "" }));
    EXPECT_TRUE(reader.strings().empty());
}
