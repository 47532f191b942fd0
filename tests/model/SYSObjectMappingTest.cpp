/*
 * Tests the table that maps stored class names to readers, and readObject, which reads a class
 * name and then the object's data. Each of the twelve mapped classes is written as its name
 * followed by its data, then read back and checked for class and for full use of the bytes.
 * Unknown names give null, and a connector object read this way has no owner.
 */
#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransaction.h"
#include "model/OBJTransformer.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "model/SYSObjectMapping.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/RecordingPrompter.h"

#include <gtest/gtest.h>

using namespace Bytes;

TEST(SystemObjectMap, HoldsTheTwelveClassesThatReadBackAsThemselves)
{
    std::vector<std::string> names;
    // Iterating the map yields its names in this order, one per mapped class.
    for (const auto &[name, read] : SystemObjectMap())
        names.push_back(name);
    EXPECT_EQ(names,
        (std::vector<std::string> { "TBusinessObject", "TBusinessObjectField", "TConditionalObject",
            "TConnection", "TConnector", "TConnectorObject", "TConnectorObjectField",
            "TServletMethod", "TServletParam", "TTextObject", "TTransaction", "TTransformer" }));
}

TEST(SystemObjectMap, EveryClassReadsBackAsItself)
{
    // One instance of each mapped class; the transaction is the full sample, so nested reads are
    // exercised too.
    std::vector<std::unique_ptr<TPersistentEx>> objects;
    objects.push_back(std::make_unique<TBusinessObject>());
    objects.push_back(std::make_unique<TBusinessObjectField>("F", "f"));
    objects.push_back(std::make_unique<TConditionalObject>());
    objects.push_back(std::make_unique<TConnection>());
    objects.push_back(std::make_unique<TConnector>("K", "k"));
    objects.push_back(std::make_unique<TConnectorObject>(nullptr, "O", "o"));
    objects.push_back(std::make_unique<TConnectorObjectField>("F", "f"));
    objects.push_back(std::make_unique<TServletMethod>("M", "m"));
    objects.push_back(std::make_unique<TServletParam>("P", "p"));
    objects.push_back(std::make_unique<TTextObject>());
    objects.push_back(makeSampleTransaction());
    objects.push_back(std::make_unique<TTransformer>("X", "x"));
    // Reading a transaction shows boxes, so they are captured rather than shown.
    ScopedPrompter prompts;
    for (const auto &object : objects) {
        TMemoryStream stream;
        {
            TWriter writer(stream);
            writer.writeString(object->className());
            object->writeData(writer);
        }
        // The writer is destroyed in the block above before the stream is rewound, and the same
        // bytes are then read back.
        stream.setPosition(0);
        TReader reader(stream);
        std::unique_ptr<TPersistentEx> read = readObject(reader);
        ASSERT_NE(read, nullptr) << object->className();
        EXPECT_STREQ(read->className(), object->className());
        EXPECT_EQ(SystemObjectMap().count(read->className()), 1u);
        // The reader must consume exactly what writeData produced, no more and no less.
        EXPECT_EQ(reader.remaining(), 0) << object->className();
    }
}

TEST(SystemObjectMap, UnknownNameReadsNothingMore)
{
    TMemoryStream stream(str("TWidget") + str("W1"));
    TReader reader(stream);
    // An unknown name yields null and consumes only the name, so the next string is still there to
    // read.
    EXPECT_EQ(readObject(reader), nullptr);
    EXPECT_EQ(reader.readString(), "W1");
}

TEST(SystemObjectMap, ConnectorObjectIsMadeWithoutOwner)
{
    TMemoryStream stream(
        str("TConnectorObject") + str("O") + str("Cust") + integer(0) + EmptyList + EmptyList);
    TReader reader(stream);
    std::unique_ptr<TPersistentEx> object = readObject(reader);
    auto *connectorObject = dynamic_cast<TConnectorObject *>(object.get());
    ASSERT_NE(connectorObject, nullptr);
    EXPECT_EQ(connectorObject->getName(), "Cust");
    // A connector object read through the map gets no owner; owners are set later by linking.
    EXPECT_EQ(connectorObject->getOwner(), nullptr);
}
