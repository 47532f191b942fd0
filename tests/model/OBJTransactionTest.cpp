/*
 * Tests how a transaction and its nested nodes are written to and read from the binary format, how
 * connections are resolved by name afterwards, how the transaction renders as XML, and how it
 * frees its nodes. Reads go through readBytes, which captures the message boxes the reader shows
 * and the ReadError it raises, so each test can check both how far reading got and why it stopped.
 * A transaction read from bytes has unresolved connections until linkReferences runs, so
 * comparisons with describe always come after it. The corrupt and truncated cases also check
 * TPersistentEx::liveCount, which shows that a failed read leaves no node alive.
 */
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransaction.h"
#include "model/OBJTransformer.h"
#include "model/Objbusinessobjectfield.h"
#include "platform/LibraryError.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <tuple>

using namespace Bytes;
using namespace std::string_literals;

namespace
{

struct ReadOutcome {
    // Holds ReadError::message(); any other exception type passes through readBytes uncaught.
    std::string error; // "" when the file read without error
    // Texts of the boxes shown while reading, in order, including those shown before an error.
    std::vector<std::string> boxes;
};

// Reads bytes into a fresh transaction, recording the boxes shown and the error raised.
ReadOutcome readBytes(const std::string &bytes, TTransaction &into)
{
    // The prompter records boxes instead of showing them, and is read after the try block, so
    // boxes from a failed read are kept too.
    ScopedPrompter prompts;
    ReadOutcome outcome;
    TMemoryStream stream(bytes);
    try {
        // The reader lives inside the try block, so it is destroyed before the handler runs.
        TReader reader(stream);
        into.readData(reader);
    } catch (const ReadError &error) {
        outcome.error = error.message();
    }
    outcome.boxes = prompts->texts();
    return outcome;
}

ReadOutcome readBytes(const std::string &bytes)
{
    TTransaction transaction;
    return readBytes(bytes, transaction);
}

const std::string EmptyTransactionBytes = str("TX9") + str("Empty") + "\x02\x00"s
    + "\x02\x00\x02\x00\x02\x00\x02\x00"s + "\x01\x00"s + "\x02\x00"s
    + "\x01\x00\x01\x00\x01\x00\x01\x00\x01\x00"s;

const std::vector<std::string> AllBoxes { "Hello1", "Hello2", "Hello3", "Hello4", "Hello5" };

} // namespace

TEST(TransactionFile, EmptyTransactionIsItsPartAndFiveEmptyLists)
{
    TTransaction transaction;
    transaction.setCode("TX9");
    transaction.setName("Empty");
    transaction.setVersion(7);
    EXPECT_EQ(fileBytes(transaction), EmptyTransactionBytes);
    // Writing the file resets the version: the 7 set above is written as 0 and reads back as 0.
    EXPECT_EQ(transaction.getVersion(), 0);
}

TEST(TransactionFile, EmptyFileReadsAfterFiveBoxesCaptionedHere)
{
    ScopedPrompter prompts;
    TTransaction transaction;
    TMemoryStream stream(EmptyTransactionBytes);
    TReader reader(stream);
    transaction.readData(reader);
    std::vector<PromptRecord> expected;
    for (const std::string &text : AllBoxes)
        expected.push_back({ "Here", text, PromptButtons::Ok, PromptIcon::None });
    EXPECT_EQ(prompts->boxes(), expected);
    EXPECT_EQ(transaction.getCode(), "TX9");
    EXPECT_EQ(transaction.getName(), "Empty");
    EXPECT_TRUE(transaction.getBusinessObjects().empty());
    // Reading an empty transaction consumes every byte, with nothing left over.
    EXPECT_EQ(reader.remaining(), 0);
}

TEST(TransactionFile, RoundTripKeepsEveryStoredValue)
{
    auto original = makeSampleTransaction();
    std::string bytes = fileBytes(*original);
    TTransaction copy;
    ReadOutcome outcome = readBytes(bytes, copy);
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.boxes, AllBoxes);
    // Links must be resolved before describe can compare, because connections read from bytes have
    // no ends.
    copy.linkReferences();
    EXPECT_EQ(describe(copy), describe(*original));
    // Writing the linked copy gives the original bytes again, so nothing stored is lost or added.
    EXPECT_EQ(fileBytes(copy), bytes);
}

TEST(TransactionFile, ConnectionsReadFromAFileHaveNoEndsUntilLinked)
{
    auto original = makeSampleTransaction();
    TTransaction copy;
    readBytes(fileBytes(*original), copy);
    TConnection *forward = copy.getBusinessObjects().find("B1")->getConnections().find("L1");
    ASSERT_NE(forward, nullptr);
    EXPECT_EQ(forward->getToObject(), nullptr);
    // Before linking, the colour is still the default value and the connector object has no owner.
    EXPECT_EQ(forward->getColor(), RgbColor {});
    EXPECT_EQ(copy.getConnectors().find("K1")->getConnectorObjects().find("Customer")->getOwner(),
        nullptr);
    // The servlet strings are not in the file; the designer's catalogue copy brings them back.
    copy.getConnectors().find("K1")->setServletDisplayName("Mail@hostA");
    copy.getConnectors().find("K1")->setServletTypeName("Mail");

    // Linking sets both ends and the owner, and copies the connector's servlet strings and a
    // Silver colour onto the connection that reaches it.
    copy.linkReferences();
    EXPECT_EQ(forward->getFromObject(), copy.getBusinessObjects().find("B1"));
    EXPECT_EQ(forward->getToObject(), copy.getConnectors().find("K1"));
    EXPECT_EQ(forward->getDirection(), TConnection::Forward);
    EXPECT_EQ(forward->getColor(), NodeColors::Silver);
    EXPECT_EQ(forward->getServletDisplayName(), "Mail@hostA");
    EXPECT_EQ(forward->getServletTypeName(), "Mail");
    EXPECT_EQ(copy.getConnectors().find("K1")->getConnectorObjects().find("Customer")->getOwner(),
        copy.getConnectors().find("K1"));
}

TEST(TransactionLinking, PrefersTheNodeHoldingTheMatchingLinkBack)
{
    // A business object and a connector share the name Twin; the link is to the connector.
    TTransaction transaction;
    auto twinObject = std::make_unique<TBusinessObject>();
    twinObject->setCode("A1");
    twinObject->setName("Twin");
    auto *bo = transaction.getBusinessObjects().add(std::move(twinObject));
    auto *twinConnector
        = transaction.getConnectors().add(std::make_unique<TConnector>("K1", "Twin"));
    auto holderObject = std::make_unique<TBusinessObject>();
    holderObject->setCode("B1");
    holderObject->setName("Holder");
    auto *holder = transaction.getBusinessObjects().add(std::move(holderObject));
    // The holder's forward link L1 goes to the connector Twin, which holds the reverse link L2
    // back; this link back is what picks the connector over the business object of the same name.
    linkNodes(*holder, "L1", *twinConnector, "L2", TConnection::Forward, TConnection::Reverse);
    // A link of the other direction between Twin (the object) and Holder must not mislead.
    linkNodes(*bo, "L3", *holder, "L4", TConnection::Forward, TConnection::Reverse);

    TTransaction copy;
    readBytes(fileBytes(transaction), copy);
    copy.linkReferences();
    // The resolved copy must describe the same as the original.
    EXPECT_EQ(describe(copy), describe(transaction));
    EXPECT_EQ(copy.getBusinessObjects().find("B1")->getConnections().find("L1")->getToObject(),
        copy.getConnectors().find("K1"));
    // L4, the holder's side of the link from A1, must still resolve to the business object A1.
    EXPECT_EQ(copy.getBusinessObjects().find("B1")->getConnections().find("L4")->getToObject(),
        copy.getBusinessObjects().find("A1"));
}

TEST(TransactionLinking, ConnectionToNoNodeKeepsEmptyEnds)
{
    TTransaction transaction;
    auto node = std::make_unique<TBusinessObject>();
    node->setCode("B1");
    node->setName("Alone");
    auto *alone = transaction.getBusinessObjects().add(std::move(node));
    auto dangling = std::make_unique<TConnection>();
    dangling->setCode("L1");
    dangling->setName("Deleted");
    dangling->setDirection(TConnection::Forward);
    alone->getConnections().add(std::move(dangling));
    transaction.linkReferences();
    TConnection *connection = alone->getConnections().find("L1");
    // When no node carries the name the connection points to, the near end stays null as well, not
    // only the far end.
    EXPECT_EQ(connection->getFromObject(), nullptr);
    EXPECT_EQ(connection->getToObject(), nullptr);
}

// Which node a connection of the holder (business object A1, "Holder") finds when several
// nodes share the name it points to. Nodes are business objects, or a note where the kind is
// 'N'; node order puts business objects before notes.
struct SharedNameCase {
    // Row name used for the instantiated test.
    const char *name;
    std::uint8_t direction; // of the holder's connection L0, named "Twin"
    std::vector<std::pair<char, std::string>> twins; // kind and code of each node named Twin
    // Connections the twins hold: holder code, name, direction.
    std::vector<std::tuple<std::string, std::string, std::uint8_t>> links;
    // Code of the node L0 should reach, or "-" when it should stay unresolved.
    std::string farEnd; // "-" for none
};

class LinkingSharedNames : public testing::TestWithParam<SharedNameCase>
{
};

namespace
{

// Adds a new node of type T with the given code and name to the collection, and returns the
// pointer the collection hands back.
template <class T, class Collection>
TConnectableObject *addNamed(
    Collection &collection, const std::string &code, const std::string &name)
{
    auto node = std::make_unique<T>();
    node->setCode(code);
    node->setName(name);
    return collection.add(std::move(node));
}

} // namespace

TEST_P(LinkingSharedNames, FindsTheFarEnd)
{
    const SharedNameCase &c = GetParam();
    TTransaction transaction;
    std::map<std::string, TConnectableObject *> nodes;
    // Remembers each node by code, so connections can be attached by holder code and the expected
    // far end looked up.
    auto addNode = [&](char kind, const std::string &code, const std::string &name) {
        nodes[code] = kind == 'N'
            ? addNamed<TTextObject>(transaction.getTextObjects(), code, name)
            : addNamed<TBusinessObject>(transaction.getBusinessObjects(), code, name);
    };
    auto addConnection = [&](const std::string &holder, const std::string &code,
                             const std::string &name, std::uint8_t direction) {
        auto connection = std::make_unique<TConnection>();
        connection->setCode(code);
        connection->setName(name);
        connection->setDirection(direction);
        return nodes.at(holder)->getConnections().add(std::move(connection));
    };
    addNode('B', "A1", "Holder");
    for (const auto &[kind, code] : c.twins)
        addNode(kind, code, "Twin");
    // L0 is held by A1 and named Twin, so linking must choose among the twins.
    TConnection *searched = addConnection("A1", "L0", "Twin", c.direction);
    int index = 0;
    for (const auto &[holder, name, direction] : c.links)
        addConnection(holder, "R" + std::to_string(index++), name, direction);

    transaction.linkReferences();
    TConnectableObject *farEnd = searched->getToObject();
    EXPECT_EQ(farEnd ? farEnd->getCode() : "-", c.farEnd);
    // The near end is set only when a far end is found; otherwise both stay null.
    EXPECT_EQ(searched->getFromObject(), farEnd ? nodes.at("A1") : nullptr);
}

INSTANTIATE_TEST_SUITE_P(, LinkingSharedNames,
    testing::Values(
        SharedNameCase { "NoNodeOfThatNameLeavesEmptyEnds", TConnection::Forward, {}, {}, "-" },
        SharedNameCase {
            "OneNodeOfThatNameIsTheFarEnd", TConnection::Forward, { { 'B', "B3" } }, {}, "B3" },
        SharedNameCase { "WithoutALinkBackTheFirstInNodeOrder", TConnection::Forward,
            { { 'B', "B2" }, { 'B', "B3" } }, {}, "B2" },
        SharedNameCase { "ForwardPrefersTheNodeHoldingAReverseLinkBack", TConnection::Forward,
            { { 'B', "B2" }, { 'B', "B3" } }, { { "B3", "Holder", TConnection::Reverse } }, "B3" },
        SharedNameCase { "ReversePrefersTheNodeHoldingAForwardLinkBack", TConnection::Reverse,
            { { 'B', "B2" }, { 'B', "B3" } }, { { "B3", "Holder", TConnection::Forward } }, "B3" },
        SharedNameCase { "LinkBackOfTheSameDirectionDoesNotCount", TConnection::Forward,
            { { 'B', "B2" }, { 'B', "B3" } }, { { "B3", "Holder", TConnection::Forward } }, "B2" },
        SharedNameCase { "LinkBackToAnotherNodeDoesNotCount", TConnection::Forward,
            { { 'B', "B2" }, { 'B', "B3" } }, { { "B3", "Other", TConnection::Reverse } }, "B2" },
        SharedNameCase { "AttachmentPairsWithAnAttachmentOfAnyKindOfNode", TConnection::Attachment,
            { { 'B', "B2" }, { 'N', "N1" } }, { { "N1", "Holder", TConnection::Attachment } },
            "N1" },
        SharedNameCase { "BothDirectionsPairWithNothingAndTakeTheFirst", TConnection::Both,
            { { 'B', "B2" }, { 'B', "B3" } }, { { "B3", "Holder", TConnection::Both } }, "B2" },
        SharedNameCase { "OfSeveralHoldingALinkBackTheFirstInNodeOrder", TConnection::Forward,
            { { 'N', "N1" }, { 'B', "B3" }, { 'B', "B4" } },
            { { "N1", "Holder", TConnection::Reverse }, { "B4", "Holder", TConnection::Reverse },
                { "B3", "Holder", TConnection::Reverse } },
            "B3" }),
    rowName);

TEST(TransactionFile, WritesAndReadsThroughAFile)
{
    // The process id in the file name keeps parallel test runs from sharing a file.
    std::filesystem::path path = std::filesystem::temp_directory_path()
        / ("transaction-" + std::to_string(::getpid()) + ".txn");
    auto original = makeSampleTransaction();
    {
        TFileStream stream(path.string(), TFileStream::Mode::Create);
        TWriter writer(stream);
        original->writeData(writer);
        // The buffer is flushed before the stream closes at the end of this block, so the whole
        // write reaches the file.
        writer.flushBuffer();
    }
    TTransaction copy;
    {
        ScopedPrompter prompts;
        TFileStream stream(path.string(), TFileStream::Mode::OpenRead);
        TReader reader(stream);
        copy.readData(reader);
    }
    // The file is removed before the assertions, so a failed comparison does not leave it behind.
    std::filesystem::remove(path);
    copy.linkReferences();
    EXPECT_EQ(describe(copy), describe(*original));
}

TEST(TransactionFile, TruncatedAnywhereFailsWithStreamReadErrorAndLeaksNothing)
{
    auto original = makeSampleTransaction();
    std::string bytes = fileBytes(*original);
    int liveBefore = TPersistentEx::liveCount();
    std::size_t boxesBefore = 0;
    // Every proper prefix of the file is tried, from 0 bytes up to one byte short of the whole.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        ReadOutcome outcome = readBytes(bytes.substr(0, length));
        ASSERT_EQ(outcome.error, "Stream read error") << "cut at " << length;
        // The boxes of the steps completed, never fewer for a longer file.
        ASSERT_GE(outcome.boxes.size(), boxesBefore) << "cut at " << length;
        // The boxes shown are always the first few of the five, in order, with none skipped.
        ASSERT_EQ(outcome.boxes,
            std::vector<std::string>(AllBoxes.begin(), AllBoxes.begin() + outcome.boxes.size()));
        boxesBefore = outcome.boxes.size();
        // Every node created before the cut is freed again.
        ASSERT_EQ(TPersistentEx::liveCount(), liveBefore) << "cut at " << length;
    }
    // Only the longest cut gets through all five steps before failing.
    EXPECT_EQ(boxesBefore, 5u);
}

TEST(TransactionFile, ElementsReadBeforeAnErrorStayInTheirCollections)
{
    auto original = makeSampleTransaction();
    std::string bytes = fileBytes(*original);
    TTransaction copy;
    // Cut inside the connector list: both business objects are complete by then.
    ReadOutcome outcome = readBytes(bytes.substr(0, bytes.find(str("TConnector")) + 5), copy);
    EXPECT_EQ(outcome.error, "Stream read error");
    EXPECT_EQ(outcome.boxes, (std::vector<std::string> { "Hello1", "Hello2" }));
    EXPECT_EQ(copy.getBusinessObjects().size(), 2u);
    // The connector whose name was cut off is never added to its collection.
    EXPECT_TRUE(copy.getConnectors().empty());
}

// One corrupt input: its bytes, the expected error text, and the boxes expected before the
// failure.
struct CorruptCase {
    const char *name;
    std::string bytes;
    std::string error;
    std::vector<std::string> boxes;
};

class CorruptTransactionFile : public testing::TestWithParam<CorruptCase>
{
};

TEST_P(CorruptTransactionFile, FailsWithTheLibraryTextAfterTheStepsPassed)
{
    int liveBefore = TPersistentEx::liveCount();
    ReadOutcome outcome = readBytes(GetParam().bytes);
    EXPECT_EQ(outcome.error, GetParam().error);
    EXPECT_EQ(outcome.boxes, GetParam().boxes);
    // A corrupt file must not leave any node alive, whatever step it failed in.
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore);
}

namespace
{

// The transaction's own part alone: code TX9, name Empty and its version.
const std::string Head = plainNode("TX9", "Empty");

// A whole transaction whose business-object list is the given bytes and whose other four lists are
// empty.
std::string transactionWith(const std::string &businessObjectList)
{
    return Head + businessObjectList + EmptyList + EmptyList + EmptyList + EmptyList;
}

// Each level opens a business-object list holding another transaction's own part, leaving every
// list unclosed.
std::string nestedTransactions(int depth)
{
    std::string bytes = Head;
    for (int i = 0; i < depth; ++i)
        bytes += ListBegin + str("TTransaction") + Head;
    return bytes;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(, CorruptTransactionFile,
    testing::Values(
        CorruptCase { "IntegerWhereTheCodeStands", integer(5) + EmptyTransactionBytes.substr(5),
            "Invalid property value", {} },
        CorruptCase { "MissingListBegin", Head + str("x"), "Invalid property value", { "Hello1" } },
        CorruptCase { "UnknownClassNameReadsOnUntilANonString",
            transactionWith(ListBegin + str("TWidget") + plainNode("W1", "w") + ListEnd),
            "Invalid property value", { "Hello1" } },
        CorruptCase { "BooleanWhereAnIntegerStands", Head.substr(0, Head.size() - 2) + "\x09"s,
            "Invalid property value", {} },
        CorruptCase { "DeepNestingIsRefused", nestedTransactions(100000), "Invalid property value",
            std::vector<std::string>(33, "Hello1") },
        CorruptCase { "HugeStringLength", Head + ListBegin + "\x0C\xFF\xFF\xFF\x7F"s + "TBusiness"s,
            "Stream read error", { "Hello1" } }),
    rowName);

TEST(TransactionFile, ForeignElementInAListIsReadButNotAdded)
{
    int liveBefore = TPersistentEx::liveCount();
    // A connector placed in the business-object list; like the business object after it, it
    // carries its own part and two empty lists.
    std::string connector = str("TConnector") + plainNode("K1", "Mail") + EmptyList + EmptyList;
    std::string businessObject
        = str("TBusinessObject") + plainNode("B1", "Order") + EmptyList + EmptyList;
    TTransaction transaction;
    ReadOutcome outcome
        = readBytes(transactionWith(ListBegin + connector + businessObject + ListEnd), transaction);
    EXPECT_EQ(outcome.error, "");
    // Only the business object is added; the names list ends each name with CR LF.
    EXPECT_EQ(transaction.getBusinessObjects().getNames().text(), "Order\r\n");
    EXPECT_TRUE(transaction.getConnectors().empty());
    // The connector was read and then freed, so only two more objects are alive.
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore + 2); // the transaction and Order
}

TEST(TransactionFile, TransactionInsideAListIsReadThenDropped)
{
    // Three transactions nested in business-object lists, each list closed again.
    std::string bytes = nestedTransactions(3);
    for (int i = 0; i < 5; ++i)
        bytes += EmptyList;
    for (int level = 0; level < 3; ++level)
        bytes += ListEnd + EmptyList + EmptyList + EmptyList + EmptyList;
    TTransaction transaction;
    int liveBefore = TPersistentEx::liveCount();
    ReadOutcome outcome = readBytes(bytes, transaction);
    EXPECT_EQ(outcome.error, "");
    // Each of the four transactions shows Hello1 when its business-object list starts, outermost
    // first; after that each level shows Hello2 to Hello5 as it closes.
    std::vector<std::string> expected { "Hello1", "Hello1", "Hello1", "Hello1" };
    for (int level = 0; level < 4; ++level)
        expected.insert(expected.end(), AllBoxes.begin() + 1, AllBoxes.end());
    EXPECT_EQ(outcome.boxes, expected);
    // The nested transactions are read and then dropped, so the outer business-object list stays
    // empty and nothing stays alive.
    EXPECT_TRUE(transaction.getBusinessObjects().empty());
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore);
}

TEST(TransactionXml, OneBusinessObjectWithOneField)
{
    TTransaction transaction;
    transaction.setCode("T1");
    transaction.setName("Proc");
    auto businessObject = std::make_unique<TBusinessObject>();
    businessObject->setCode("B1");
    businessObject->setName("Order");
    auto field = std::make_unique<TBusinessObjectField>("F1", "Total");
    field->setVersion(4);
    businessObject->getFields().add(std::move(field));
    transaction.getBusinessObjects().add(std::move(businessObject));

    TMemoryStream stream;
    transaction.writeXML(stream);
    // The transaction's element closes before its collections; fields get no element of their own,
    // and each field's code, name and version sit directly in the field collection.
    EXPECT_EQ(stream.bytes(),
        "<TTransaction><Code>T1</Code><Name>Proc</Name><Version>1</Version></TTransaction>"
        "<TBusinessObjectCollection><TBusinessObject><Code>B1</Code><Name>Order</Name>"
        "<Version>1</Version><TBusinessObjectFieldCollection><Code>F1</Code>"
        "<Name>Total</Name><Version>4</Version></TBusinessObjectFieldCollection>"
        "</TBusinessObject></TBusinessObjectCollection>"
        "<TConnectorCollection></TConnectorCollection>"
        "<TTextObjectCollection></TTextObjectCollection>"
        "<TConditionalObjectCollection></TConditionalObjectCollection>"
        "<TTransformerCollection></TTransformerCollection>");
    // Writing XML leaves the transaction's version at 1, while the field keeps its own 4.
    EXPECT_EQ(transaction.getVersion(), 1);
}

TEST(TransactionXml, SampleRendersIdentitiesAndNestingOnly)
{
    auto transaction = makeSampleTransaction();
    TMemoryStream stream;
    transaction->writeXML(stream);
    const std::string &xml = stream.bytes();
    // Conditional objects have no element of their own; transformers render nothing.
    EXPECT_NE(xml.find("<TConditionalObjectCollection><Code>C1</Code><Name>Cond1</Name>"
                       "<Version>0</Version></TConditionalObjectCollection>"),
        std::string::npos);
    EXPECT_NE(xml.find("<TTransformerCollection></TTransformerCollection>"), std::string::npos);
    EXPECT_NE(xml.find("<TConnector><Code>K1</Code><Name>Mail</Name><Version>1</Version>"
                       "<TConnectorObjectCollection><TConnectorObject><Code>Customer</Code>"
                       "<Name>Customer</Name><Version>1</Version><TConnectorObjectFieldCollection>"
                       "<Code>Id</Code><Name>Id</Name><Version>0</Version><Code>Name</Code>"
                       "<Name>Name</Name><Version>0</Version></TConnectorObjectFieldCollection>"
                       "<TServletMethodCollection><Code>Send</Code><Name>Send</Name>"
                       "<Version>0</Version></TServletMethodCollection></TConnectorObject>"
                       "</TConnectorObjectCollection></TConnector>"),
        std::string::npos);
    EXPECT_NE(xml.find("<TTextObject><Code>N1</Code><Name>Note1</Name><Version>1</Version>"
                       "</TTextObject>"),
        std::string::npos);
    // Node contents other than identities, here the sample's texts and settings, do not appear in
    // the XML.
    EXPECT_EQ(xml.find("first"), std::string::npos);
    EXPECT_EQ(xml.find("Timeout"), std::string::npos);
}

TEST(TransactionDestruction, FreesEveryNode)
{
    int liveBefore = TPersistentEx::liveCount();
    {
        auto transaction = makeSampleTransaction();
        // The sample transaction holds more than 20 live persistent objects.
        EXPECT_GT(TPersistentEx::liveCount(), liveBefore + 20);
    }
    // Destroying the transaction frees every node it owns.
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore);
}
