/*
 * Tests how connectable nodes and their parts are written, coloured, rendered and freed. A
 * parameter table pairs a factory for each kind of node with the exact bytes writeData must give,
 * built from the Bytes helpers where they fit. Further tests cover reading a connection back, each
 * kind's colour, script writers that only show a box, XML output, the version change made by
 * writeXML, and freeing a whole sample transaction. Objects come from named and connection, which
 * set code, name and direction after default construction.
 */
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJString.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransaction.h"
#include "model/OBJTransformer.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Bytes;
using namespace std::string_literals;

namespace
{

// Runs writeData into a fresh stream, ending the writer's block before the bytes are taken.
std::string bytesOf(const TPersistentEx &object)
{
    TMemoryStream stream;
    {
        TWriter writer(stream);
        object.writeData(writer);
    }
    return stream.bytes();
}

// Default-constructs T and then sets code and name, for kinds whose constructor takes no code.
template <class T> std::unique_ptr<T> named(const std::string &code, const std::string &name)
{
    auto object = std::make_unique<T>();
    object->setCode(code);
    object->setName(name);
    return object;
}

std::unique_ptr<TConnection> connection(
    const std::string &code, const std::string &name, std::uint8_t direction)
{
    auto made = named<TConnection>(code, name);
    made->setDirection(direction);
    return made;
}

} // namespace

// One byte-form case: a factory, so each run gets a fresh object, and the bytes writeData must
// produce.
struct NodeBytesCase {
    const char *name;
    std::function<std::unique_ptr<TPersistentEx>()> make;
    std::string bytes;
};

class NodeFileForm : public testing::TestWithParam<NodeBytesCase>
{
};

TEST_P(NodeFileForm, WritesItsValuesInOrder)
{
    // Compares the whole output, so any change in the order or form of a written value fails here.
    EXPECT_EQ(bytesOf(*GetParam().make()), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(, NodeFileForm,
    testing::Values(NodeBytesCase { "NewNodeIsZeroGeometryAndEmptyConnections",
                        [] { return named<TConnectableObject>("N", "Node"); },
                        str("N") + str("Node") + "\x02\x00\x02\x00\x02\x00\x02\x00\x02\x00"s
                            + "\x01\x00\x02\x00"s },
        NodeBytesCase { "GeometryInShortestForms",
            [] {
                // Top -5 and left 70000 check that a negative value and one beyond 16 bits are
                // kept, alongside width 300, height 127 and read-only column 255.
                auto node = named<TConnectableObject>("N", "Node");
                node->setVersion(9);
                node->setTop(-5);
                node->setLeft(70000);
                node->setWidth(300);
                node->setHeight(127);
                node->setReadOnlyColumn(255);
                return node;
            },
            str("N") + str("Node") + "\x02\x00\x02\xFB\x04\x70\x11\x01\x00\x03\x2C\x01"s
                + "\x02\x7F\x01\x00\x03\xFF\x00"s },
        NodeBytesCase { "ConnectionsInCodeOrderEachAfterItsClassName",
            [] {
                // L2 is added before L1, yet the expected bytes list L1 first because the list
                // writes in code order. Each element comes after its class name and has its
                // direction after its plain node.
                auto node = named<TConnectableObject>("N", "Node");
                node->getConnections().add(connection("L2", "Far", 1));
                node->getConnections().add(connection("L1", "Other", 3));
                return node;
            },
            str("N") + str("Node") + integer(0) + integer(0) + integer(0) + integer(0) + integer(0)
                + ListBegin + str("TConnection") + plainNode("L1", "Other") + integer(3)
                + str("TConnection") + plainNode("L2", "Far") + integer(1) + ListEnd + integer(0) },
        NodeBytesCase { "ConnectorWithoutObjectsOrParameters",
            [] { return std::make_unique<TConnector>("K", "Mail"); },
            plainNode("K", "Mail") + "\x01\x00\x01\x00"s },
        NodeBytesCase { "TransformerWithParameterAndMethod",
            [] {
                // Parameters are written as a list before the methods list, and each element
                // follows its class name.
                auto transformer = std::make_unique<TTransformer>("X", "Up");
                transformer->getParams().add(std::make_unique<TServletParam>("P", "v"));
                transformer->getMethods().add(std::make_unique<TServletMethod>("M", "M"));
                return transformer;
            },
            plainNode("X", "Up") + ListBegin + str("TServletParam") + str("P") + str("v")
                + integer(0) + str("") + ListEnd + ListBegin + str("TServletMethod") + str("M")
                + str("M") + integer(0) + ListEnd },
        NodeBytesCase { "ServletParamWithEmptyValue",
            [] {
                auto param = std::make_unique<TServletParam>("key", "value");
                param->setVersion(4);
                return param;
            },
            str("key") + str("value") + "\x02\x00\x06\x00"s },
        NodeBytesCase { "ConnectorObjectFieldKeepsItsVersion",
            [] {
                auto field = std::make_unique<TConnectorObjectField>("Id", "Id");
                field->setVersion(1);
                return field;
            },
            str("Id") + str("Id") + "\x02\x01"s },
        NodeBytesCase { "ConnectorObjectWithFieldAndMethod",
            [] {
                // A null owner is accepted. The bytes hold code and name, one integer, then the
                // field list and the method list.
                auto object = std::make_unique<TConnectorObject>(nullptr, "O", "Cust");
                object->setVersion(5);
                object->getFields().add(std::make_unique<TConnectorObjectField>("F", "F"));
                object->getMethods().add(std::make_unique<TServletMethod>("M", "M"));
                return object;
            },
            str("O") + str("Cust") + integer(0) + ListBegin + str("TConnectorObjectField")
                + str("F") + str("F") + integer(0) + ListEnd + ListBegin + str("TServletMethod")
                + str("M") + str("M") + integer(0) + ListEnd },
        NodeBytesCase { "ConditionalWithTwoTrueStatementsOnly",
            [] {
                // Only true statements are added. In the expected bytes they form the middle list,
                // between two lists made of the same bytes as EmptyList.
                auto conditional = named<TConditionalObject>("C", "Cond");
                conditional->getTrueStatements().add("x = 1");
                conditional->getTrueStatements().add("y = 2");
                return conditional;
            },
            plainNode("C", "Cond") + "\x01\x00"s + "\x01"s + str("x = 1") + str("y = 2") + "\x00"s
                + "\x01\x00"s },
        NodeBytesCase { "PinnedNoteWithLines",
            [] {
                // After the plain node come the note's lines as a list, and then the pinned mark
                // that TTextObject's reader tests for.
                auto note = named<TTextObject>("T", "Note");
                note->getLines().add("hello");
                note->setPinned(true);
                return note;
            },
            plainNode("T", "Note") + ListBegin + str("hello") + ListEnd + "\x09"s },
        NodeBytesCase { "BusinessObjectWithAFieldValue",
            [] {
                // The bound object name does not appear in the expected bytes. The empty list
                // after the plain node is the stored strings, as in the business object round-trip
                // test.
                auto businessObject = named<TBusinessObject>("B", "Order");
                auto field = std::make_unique<TBusinessObjectField>("F", "Total");
                field->setValue(std::string(256, '9'));
                field->setReadOnlyColumn(20);
                businessObject->getFields().add(std::move(field));
                businessObject->getBoundObjects().add("Customer");
                return businessObject;
            },
            plainNode("B", "Order") + EmptyList + ListBegin + str("TBusinessObjectField") + str("F")
                + str("Total") + integer(0) + "\x0C\x00\x01\x00\x00"s + std::string(256, '9')
                + ListEnd }),
    rowName);

// Only code, name and direction survive a read: the from end and the colour set before writing
// come back null and default.
TEST(TConnection, DirectionThreeReadsBackWithoutEnds)
{
    TConnectableObject holder("H", "Holder");
    TConnection written;
    written.setCode("L");
    written.setName("Far");
    written.setDirection(TConnection::Attachment);
    written.setFromObject(&holder);
    written.setColor(NodeColors::Silver);
    TMemoryStream stream(bytesOf(written));
    TReader reader(stream);
    TConnection read;
    read.readData(reader);
    EXPECT_EQ(read.getDirection(), TConnection::Attachment);
    EXPECT_EQ(read.getName(), "Far");
    EXPECT_EQ(read.getFromObject(), nullptr);
    EXPECT_EQ(read.getToObject(), nullptr);
    EXPECT_EQ(read.getColor(), RgbColor {});
}

// A colour case: a factory for one node kind and the colour getColor must give right after the
// factory returns.
struct ColorCase {
    const char *name;
    std::function<std::unique_ptr<TConnectableObject>()> make;
    RgbColor color;
};

class NodeColor : public testing::TestWithParam<ColorCase>
{
};

TEST_P(NodeColor, IsTheKindsColour)
{
    EXPECT_EQ(GetParam().make()->getColor(), GetParam().color);
}

// Transaction and business object field keep the base colour {255, 0, 0}, while a connection
// returns whatever colour was set on it.
INSTANTIATE_TEST_SUITE_P(, NodeColor,
    testing::Values(
        ColorCase { "Base", [] { return std::make_unique<TConnectableObject>(); }, { 255, 0, 0 } },
        ColorCase { "Transaction", [] { return std::make_unique<TTransaction>(); }, { 255, 0, 0 } },
        ColorCase {
            "Field", [] { return std::make_unique<TBusinessObjectField>(); }, { 255, 0, 0 } },
        ColorCase { "BusinessObject", [] { return std::make_unique<TBusinessObject>(); },
            { 175, 215, 255 } },
        ColorCase { "Connector", [] { return std::make_unique<TConnector>(); }, { 236, 236, 120 } },
        ColorCase {
            "Transformer", [] { return std::make_unique<TTransformer>(); }, { 255, 176, 86 } },
        ColorCase { "Conditional", [] { return std::make_unique<TConditionalObject>(); },
            { 255, 204, 153 } },
        ColorCase { "Note", [] { return std::make_unique<TTextObject>(); }, { 160, 220, 140 } },
        ColorCase { "ConnectionTakesWhatWasSet",
            [] {
                auto made = std::make_unique<TConnection>();
                made->setColor({ 1, 2, 3 });
                return made;
            },
            { 1, 2, 3 } }),
    rowName);

TEST(TConnectableObject, BaseAndTransformerWritersOnlyShowTheirBox)
{
    // Collects the boxes shown while it lives, which are read back through prompts->boxes().
    ScopedPrompter prompts;
    TStringList script;
    TConnectableObject node;
    node.writeScriptCode(script);
    TTransformer transformer;
    transformer.writeScriptCode(script);
    // Neither writer adds script lines. Each shows one box with Ok and no icon; the base's text
    // ends in a full stop and the transformer's does not.
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(prompts->boxes(),
        (std::vector<PromptRecord> { { "Hello1", "TConnectableObject::writeScriptCode.",
                                         PromptButtons::Ok, PromptIcon::None },
            { "Hello1", "TTransformer::writeScriptCode", PromptButtons::Ok, PromptIcon::None } }));
}

TEST(TConnectableObject, XmlOfEachKind)
{
    TMemoryStream stream;
    named<TConnection>("L", "n")->writeXML(stream);
    named<TConditionalObject>("C", "c")->writeXML(stream);
    std::make_unique<TTransformer>("X", "x")->writeXML(stream);
    named<TMyString>("S", "s")->writeXML(stream);
    std::make_unique<TServletParam>("P", "p")->writeXML(stream);
    // A connection, a conditional object and a servlet param write bare Code, Name and Version
    // elements. The transformer adds nothing to the stream, and TMyString wraps its elements in
    // its class tag with version 1.
    EXPECT_EQ(stream.bytes(),
        "<Code>L</Code><Name>n</Name><Version>0</Version>"
        "<Code>C</Code><Name>c</Name><Version>0</Version>"
        "<TMyString><Code>S</Code><Name>s</Name><Version>1</Version></TMyString>"
        "<Code>P</Code><Name>p</Name><Version>0</Version>");
}

TEST(TConnectableObject, RenderingTwiceGivesTheSameTextWithVersionOne)
{
    auto businessObject = named<TBusinessObject>("B", "Order");
    // The version is 6 before rendering. writeXML replaces it with 1, so both renderings show 1
    // and match.
    businessObject->setVersion(6);
    TMemoryStream first;
    businessObject->writeXML(first);
    TMemoryStream second;
    businessObject->writeXML(second);
    EXPECT_EQ(first.bytes(), second.bytes());
    EXPECT_EQ(businessObject->getVersion(), 1);
    EXPECT_NE(first.bytes().find("<Version>1</Version>"), std::string::npos);
}

TEST(TConnectableObject, DestroyingServletNodesFreesEverythingTheyHold)
{
    int liveBefore = TPersistentEx::liveCount();
    {
        // Removing the connector and transformer by code and clearing the node lists frees them
        // and all they hold, leaving one live object.
        auto transaction = makeSampleTransaction();
        transaction->getConnectors().remove("K1");
        transaction->getTransformers().remove("X1");
        transaction->getBusinessObjects().clear();
        transaction->getTextObjects().clear();
        transaction->getConditionalObjects().clear();
        EXPECT_EQ(TPersistentEx::liveCount(), liveBefore + 1);
    }
    // Destroying the transaction frees that last object, so the count returns exactly to where it
    // started.
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore);
}
