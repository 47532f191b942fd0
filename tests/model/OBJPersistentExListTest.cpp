/*
 * Tests the code-keyed list behind TConnectorCollection and TConnectionCollection: ordering,
 * refusal of duplicate codes, lookup by code and by name, the names list, removal, and the list's
 * file and XML forms. Ownership is checked with TPersistentEx::liveCount, which must return to its
 * earlier value whenever a refused or removed element is freed. Elements for the file tests are
 * spelled with the Bytes helpers, each as its class name followed by the object's own data.
 */
#include "model/OBJBusinessObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJPersistentExList.h"
#include "platform/LibraryError.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "tests/model/ModelFixtures.h"

#include <gtest/gtest.h>

using namespace Bytes;
using namespace std::string_literals;

namespace
{

// Collects codes in the collection's iteration order, which the ordering test pins down.
std::vector<std::string> codesOf(const TConnectorCollection &collection)
{
    std::vector<std::string> codes;
    for (const auto &[code, element] : collection)
        codes.push_back(code);
    return codes;
}

} // namespace

TEST(TPersistentExList, WalksInByteOrderOfCodes)
{
    TConnectorCollection collection;
    for (const char *code : { "B", "a", "A" })
        collection.add(std::make_unique<TConnector>(code, std::string("n") + code));
    // Byte order puts capitals first, 'A' (65) and 'B' (66) before 'a' (97), whatever the
    // insertion order B, a, A.
    EXPECT_EQ(codesOf(collection), (std::vector<std::string> { "A", "B", "a" }));
}

TEST(TPersistentExList, DuplicateCodeIsRefusedAndStaysWithTheCaller)
{
    TConnectorCollection collection;
    TConnector *first = collection.add(std::make_unique<TConnector>("K", "first"));
    auto second = std::make_unique<TConnector>("K", "second");
    // Given a named unique_ptr, add returns null on a duplicate code and leaves the pointer with
    // the caller, still holding its object.
    EXPECT_EQ(collection.add(second), nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(collection.size(), 1u);
    EXPECT_EQ(collection.find("K"), first);
    // Lookup by code is case-sensitive.
    EXPECT_EQ(collection.find("k"), nullptr);
}

TEST(TPersistentExList, RefusedTemporaryIsFreed)
{
    TConnectorCollection collection;
    collection.add(std::make_unique<TConnector>("K", "first"));
    int liveBefore = TPersistentEx::liveCount();
    // A refused temporary does not outlive the call, so no object is left over.
    EXPECT_EQ(collection.add(std::make_unique<TConnector>("K", "second")), nullptr);
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore);
}

TEST(TPersistentExList, FindsByNameFirstInCodeOrder)
{
    TConnectorCollection collection;
    TConnector *later = collection.add(std::make_unique<TConnector>("Z", "Mail"));
    TConnector *earlier = collection.add(std::make_unique<TConnector>("M", "Mail"));
    TConnector *other = collection.add(std::make_unique<TConnector>("A", "host:FTP"));
    // Two elements share "Mail": findByName returns the one with the smaller code, M, and is
    // case-sensitive, while findByNameLower ignores case on both sides.
    EXPECT_EQ(collection.findByName("Mail"), earlier);
    EXPECT_EQ(collection.findByName("mail"), nullptr);
    EXPECT_EQ(collection.findByNameLower("MAIL"), earlier);
    EXPECT_EQ(collection.findByNameLower("HOST:ftp"), other);
    EXPECT_EQ(collection.findByNameLower("Fax"), nullptr);
    collection.remove("M");
    // With M removed, the next match in code order, Z, is found.
    EXPECT_EQ(collection.findByName("Mail"), later);
}

TEST(TPersistentExList, NamesListKeepsOldLinesUntilAskedAgain)
{
    TConnectorCollection collection;
    EXPECT_TRUE(collection.getNames().empty());
    TConnector *first = collection.add(std::make_unique<TConnector>("A", "Same"));
    TConnector *second = collection.add(std::make_unique<TConnector>("B", "Same"));
    // names is a reference to a list that is not rebuilt until getNames is called again. Each line
    // holds a name and its element.
    TStringList &names = collection.getNames();
    EXPECT_EQ(
        names.lines(), (std::vector<TStringList::Line> { { "Same", first }, { "Same", second } }));
    collection.remove("A");
    // The removed element's line stays but no longer points at freed memory.
    EXPECT_EQ(names.lines(),
        (std::vector<TStringList::Line> { { "Same", nullptr }, { "Same", second } }));
    // Asking again rebuilds the list from the current elements.
    EXPECT_EQ(
        collection.getNames().lines(), (std::vector<TStringList::Line> { { "Same", second } }));
}

TEST(TPersistentExList, RemoveOfAnAbsentCodeChangesNothing)
{
    TConnectorCollection collection;
    collection.add(std::make_unique<TConnector>("A", "a"));
    int liveBefore = TPersistentEx::liveCount();
    // Removing an absent code frees nothing.
    collection.remove("Q");
    EXPECT_EQ(collection.size(), 1u);
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore);
    collection.remove("A");
    EXPECT_TRUE(collection.empty());
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore - 2); // the connector and its TMyString
}

TEST(TPersistentExList, RemovingAConnectionWhoseCodeChangedRemovesThatConnection)
{
    TConnectionCollection connections;
    auto made = std::make_unique<TConnection>();
    made->setCode("L1");
    TConnection *recoded = connections.add(std::move(made));
    auto other = std::make_unique<TConnection>();
    other->setCode("L2");
    TConnection *bystander = connections.add(std::move(other));
    recoded->setCode("L2"); // now shares its code with the bystander
    // Removal by pointer takes the recoded element itself, not the bystander stored under that
    // code, and the bystander stays findable as L2.
    connections.remove(recoded);
    EXPECT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections.find("L2"), bystander);
}

TEST(TPersistentExList, EmptyListReadsAndWritesAsTwoBytes)
{
    TConnectorCollection collection;
    TMemoryStream out;
    {
        TWriter writer(out);
        collection.writeData(writer);
    }
    // An empty list is written as ListBegin followed at once by ListEnd.
    EXPECT_EQ(out.bytes(), "\x01\x00"s);
    TMemoryStream in("\x01\x00"s);
    TReader reader(in);
    collection.readData(reader);
    EXPECT_TRUE(collection.empty());
    // Reading consumes exactly those two bytes.
    EXPECT_EQ(reader.remaining(), 0);
}

TEST(TPersistentExList, ReadingADuplicateCodeKeepsTheFirstAndFreesTheSecond)
{
    // Each element is its class name, its plain node and two empty lists, the connector form seen
    // in the byte-form tests.
    std::string element = str("TConnector") + plainNode("K", "first") + EmptyList + EmptyList;
    std::string duplicate = str("TConnector") + plainNode("K", "second") + EmptyList + EmptyList;
    TMemoryStream in(ListBegin + element + duplicate + ListEnd);
    int liveBefore = TPersistentEx::liveCount();
    {
        TConnectorCollection collection;
        TReader reader(in);
        collection.readData(reader);
        // The second K is dropped while reading, so only the first element's name is listed, and
        // leaving the block frees the first element as well.
        EXPECT_EQ(collection.getNames().text(), "first\r\n");
        EXPECT_EQ(TPersistentEx::liveCount(), liveBefore + 2); // the connector and its TMyString
    }
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore);
}

TEST(TPersistentExList, XmlOfAnEmptyCollectionIsItsTwoTags)
{
    TConnectorCollection collection;
    TMemoryStream stream;
    collection.writeXML(stream);
    // With no elements, the XML is just the opening and closing tag named after the class.
    EXPECT_EQ(stream.bytes(), "<TConnectorCollection></TConnectorCollection>");
}
