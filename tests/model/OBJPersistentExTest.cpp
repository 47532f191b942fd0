/*
 * Tests a persistent base object: its default and copied state, how its version survives the
 * binary format, how it writes XML, and its shared compression object. It also tests the reference
 * factory that issues object codes. Several tests pin the clock with ScopedClock, so timestamps
 * and the one-second wait between codes can be compared exactly. Codes issued by the factory are
 * remembered for the whole test program, so each factory test starts its clock at a different
 * second.
 */
#include "model/OBJPersistentEx.h"
#include "model/OBJReferenceFactory.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "tests/model/ModelFixtures.h"

#include <gtest/gtest.h>

#include <set>

using namespace Bytes;
using namespace std::string_literals;

TEST(TPersistentEx, DefaultObjectIsEmpty)
{
    TPersistentEx object;
    EXPECT_EQ(object.getCode(), "");
    EXPECT_EQ(object.getName(), "");
    EXPECT_EQ(object.getVersion(), 0);
    EXPECT_EQ(object.getRank(), 0);
    // A default object carries a default-constructed timestamp, not the current time.
    EXPECT_EQ(object.getTimeStamp(), TDateTime {});
}

TEST(TPersistentEx, ConstructorsSetCodeNameAndCopies)
{
    // The integer constructor stores the number as its decimal text, so 42 becomes the code "42".
    TPersistentEx numbered(42);
    EXPECT_EQ(numbered.getCode(), "42");
    TPersistentEx source("K", "Name");
    source.setVersion(3);
    source.incRank(5);
    source.decRank(2);
    TPersistentEx copy(&source);
    EXPECT_EQ(copy.getCode(), "K");
    EXPECT_EQ(copy.getName(), "Name");
    EXPECT_EQ(copy.getVersion(), 3);
    EXPECT_EQ(copy.getRank(), 3);
    TPersistentEx assigned("other");
    assigned.setRank(9);
    assigned = source;
    EXPECT_EQ(assigned.getCode(), "K");
    EXPECT_EQ(assigned.getRank(), 9); // operator= copies code, name and version only
}

TEST(TPersistentEx, VersionReadKeepsItsLowEightBits)
{
    ScopedClock clock(1'700'000'000);
    TMemoryStream in(str("C") + str("N") + integer(300));
    TPersistentEx object;
    {
        TReader reader(in);
        object.readData(reader);
    }
    // Only the low eight bits of the stored integer survive: 300 = 256 + 44, so the version reads
    // as 44.
    EXPECT_EQ(object.getVersion(), 44);
    EXPECT_EQ(object.getTimeStamp(), TDateTime::now());
    TMemoryStream out;
    {
        TWriter writer(out);
        object.writeData(writer);
    }
    // Writing back emits the truncated value 44 (0x2C), not the 300 that was read.
    EXPECT_EQ(out.bytes(), str("C") + str("N") + "\x02\x2C"s);
}

TEST(TPersistentEx, VersionMinusOneIsWrittenAsOneByteInteger)
{
    TPersistentEx object("C", "N");
    object.setVersion(-1);
    TMemoryStream out;
    {
        TWriter writer(out);
        object.writeData(writer);
    }
    // A version of -1 is written as the single byte 0xFF, the same width as the 44 above.
    EXPECT_EQ(out.bytes(), str("C") + str("N") + "\x02\xFF"s);
}

TEST(TPersistentEx, XmlContentForms)
{
    TMemoryStream stream;
    // Text is copied as it stands with no escaping, booleans become Yes and No, integers are
    // signed decimals, and a date with a fractional day is written without its time of day.
    TPersistentEx::writeXMLContent(stream, "S", "a<&b");
    TPersistentEx::writeXMLContent(stream, "B", true);
    TPersistentEx::writeXMLContent(stream, "N", false);
    TPersistentEx::writeXMLContent(stream, "I", -3);
    TPersistentEx::writeXMLContent(stream, "D", TDateTime { 46000.75 });
    EXPECT_EQ(stream.bytes(), "<S>a<&b</S><B>Yes</B><N>No</N><I>-3</I><D>12/9/2025</D>");
}

TEST(TPersistentEx, XmlIdentityKeepsNamesUnchangedAndSignedVersions)
{
    TPersistentEx object("<&", "a & <b>");
    object.setVersion(-3);
    TMemoryStream stream;
    object.writeXML(stream);
    // In XML the version stays signed (-3), and the code and name go out exactly as stored.
    EXPECT_EQ(stream.bytes(), "<Code><&</Code><Name>a & <b></Name><Version>-3</Version>");
}

TEST(TPersistentEx, SharedStateFollowsTheLiveObjects)
{
    // Only meaningful when no other model object is alive in this test program.
    ASSERT_EQ(TPersistentEx::liveCount(), 0);
    // The shared compression object exists only while at least one TPersistentEx is alive: it is
    // created with the first object, released with the last, and created again when a new object
    // appears.
    EXPECT_EQ(TPersistentEx::sharedZlib(), nullptr);
    {
        TPersistentEx first;
        EXPECT_EQ(TPersistentEx::liveCount(), 1);
        EXPECT_NE(TPersistentEx::sharedZlib(), nullptr);
    }
    EXPECT_EQ(TPersistentEx::sharedZlib(), nullptr);
    TPersistentEx again;
    EXPECT_NE(TPersistentEx::sharedZlib(), nullptr);
}

// Each test starts its clock at a second of its own: the factory remembers every code issued
// in this program, and a code drawn in an earlier test's second would be drawn again.
TEST(TReferenceFactory, SecondCodeInTheSameSecondWaitsForTheNextSecond)
{
    ScopedClock clock(1'500'000'000);
    auto start = clock->now();
    // Both objects exist before either draws a code, so the two draws fall within the same pinned
    // second.
    TPersistentEx first;
    TPersistentEx second;
    std::string firstCode = first.makeCode();
    EXPECT_EQ(clock->now(), start);
    std::string secondCode = second.makeCode();
    EXPECT_NE(secondCode, firstCode);
    EXPECT_EQ(clock->now(), start + std::chrono::seconds(1));
    EXPECT_EQ(first.getCode(), firstCode);
    // makeCode stores the code on the object and registers it with the factory as issued.
    EXPECT_TRUE(TReferenceFactory::instance().isIssued(firstCode));
}

TEST(TReferenceFactory, CodesAreShortDistinctAndFromTheAlphabet)
{
    ScopedClock clock(1'600'000'000);
    std::set<std::string> codes;
    bool anyShorter = false;
    for (int i = 0; i < 200; ++i) {
        // With an empty prefix and a limit of 5, each code is 1 to 5 characters long, and all 200
        // drawn within one pinned second must differ.
        std::string code = TReferenceFactory::instance().newCode("", 5);
        ASSERT_GE(code.size(), 1u);
        ASSERT_LE(code.size(), 5u);
        ASSERT_EQ(code.find_first_not_of(TReferenceFactory::Alphabet), std::string::npos) << code;
        anyShorter = anyShorter || code.size() < 5;
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 200u);
    EXPECT_TRUE(anyShorter); // a draw of 0 adds no character
}

TEST(TReferenceFactory, PrefixComesFirstAndReleasedCodesComeBack)
{
    ScopedClock clock(1'400'000'000);
    auto start = clock->now();
    std::string code = TReferenceFactory::instance().newCode("BP", 5);
    EXPECT_EQ(code.rfind("BP", 0), 0u);
    TReferenceFactory::instance().releaseCode(code);
    EXPECT_FALSE(TReferenceFactory::instance().isIssued(code));
    // A released code is no longer issued, so the next draw with the same prefix yields it again
    // without advancing the clock.
    EXPECT_EQ(TReferenceFactory::instance().newCode("BP", 5), code);
    EXPECT_EQ(clock->now(), start);
}

TEST(TReferenceFactory, CodesReadFromAFileAreNotIssued)
{
    // A code read from a stream is assigned to the object but not registered with the factory.
    TMemoryStream in(str("ZZZZZ") + str("N") + integer(0));
    TReader reader(in);
    TPersistentEx object;
    object.readData(reader);
    EXPECT_FALSE(TReferenceFactory::instance().isIssued("ZZZZZ"));
}
