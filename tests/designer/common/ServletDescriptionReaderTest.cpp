/*
 * Checks the readers that turn a server's key/value reply into servlet listings, and into the
 * objects, fields, methods and parameters of a connector or transformer. Each reader is driven by
 * a table of rows, with the reply and the expected result side by side. The filled model is
 * flattened into plain names and maps (contentOf, TransformerContent), so one EXPECT_EQ compares
 * the whole result. Other tests check the names built from a listing, the owner given to connector
 * objects, and how often the pump passed to readConnectorSpec is called.
 */
#include "designer/common/ServletDescriptionReader.h"

#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTransformer.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "model/NumberedKeys.h"
#include "model/Objservletparam.h"
#include "model/SocketMsg.h"

#include "tests/designer/CollectionContent.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

// What a connector entry holds, written as one value: object -> (fields, methods), params.
struct ConnectorContent {
    // Keyed by object name, with field names first and method names second, so the comparison does
    // not depend on the order in which the connector holds its objects.
    std::map<std::string, std::pair<std::vector<std::string>, std::vector<std::string>>> objects;
    std::map<std::string, std::string> params;

    // The defaulted equality compares both maps member by member, which is what EXPECT_EQ uses.
    bool operator==(const ConnectorContent &) const = default;
};

// The connector's objects are keyed by code, but here they are stored under their name, so two
// objects with the same name would collapse into one entry.
ConnectorContent contentOf(const TConnector &connector)
{
    ConnectorContent content;
    for (const auto &[code, object] : connector.getConnectorObjects())
        content.objects[object->getName()]
            = { namesOf(object->getFields()), namesOf(object->getMethods()) };
    content.params = paramsOf(connector.getParams());
    return content;
}

} // namespace

// name labels the row through rowName, reply is the server's message, and expected holds the
// listings in index order.
struct ListRow {
    const char *name;
    SocketMsg reply;
    std::vector<ServletListing> expected;
};

class ServletListTest : public testing::TestWithParam<ListRow>
{
};

TEST_P(ServletListTest, ReadsTheListedServlets)
{
    // The whole vector is compared, so the count, the order and every field of each listing must
    // match.
    EXPECT_EQ(readServletList(GetParam().reply), GetParam().expected);
}

// An index with no type name ends the list: in the third row index 1 is missing, so C at index 2
// is dropped and A's absent host reads as "". A type such as Foo is kept as it is given.
const ListRow listRows[] = {
    { "EmptyReplyListsNothing", {}, {} },
    { "TwoServletsInIndexOrder",
        { { "sysServletTypeName0", "Mail" }, { "sysServletType0", "Connector" },
            { "sysServletHostName0", "h1" }, { "sysServletTypeName1", "Calc" },
            { "sysServletType1", "Transformer" }, { "sysServletHostName1", "h2" } },
        { { "Mail", "Connector", "h1" }, { "Calc", "Transformer", "h2" } } },
    { "ListEndsAtTheFirstMissingIndex",
        { { "sysServletTypeName0", "A" }, { "sysServletType0", "Foo" },
            { "sysServletTypeName2", "C" }, { "sysServletType2", "Connector" } },
        { { "A", "Foo", "" } } },
    { "IndexTenFollowsNine",
        [] {
            SocketMsg reply;
            // The eleven names are written under numbered keys from 0 to 10, so reading must carry
            // on past index 9.
            writeNumbered(reply, "sysServletTypeName",
                { "T0", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8", "T9", "T10" });
            return reply;
        }(),
        [] {
            std::vector<ServletListing> listed;
            // The expected listings are T0 to T10 in index order, with empty type and host,
            // because the reply holds neither.
            for (int i = 0; i <= 10; ++i)
                listed.push_back({ "T" + std::to_string(i), "", "" });
            return listed;
        }() },
};

INSTANTIATE_TEST_SUITE_P(Replies, ServletListTest, testing::ValuesIn(listRows), rowName);

TEST(ServletDescriptionReaderTest, EntryNamesJoinHostAndType)
{
    ServletListing mail { "Mail", "Connector", "h1" };
    // The entry name puts the host first, with a colon, and the display name puts it last, after
    // an @.
    EXPECT_EQ(servletEntryName(mail), "h1:Mail");
    EXPECT_EQ(servletDisplayName(mail), "Mail@h1");
}

struct ConnectorRow {
    const char *name;
    SocketMsg reply;
    ConnectorContent expected;
};

class ConnectorSpecTest : public testing::TestWithParam<ConnectorRow>
{
};

TEST_P(ConnectorSpecTest, FillsObjectsFieldsMethodsAndParameters)
{
    TConnector connector("h1:Mail", "h1:Mail");
    int pumps = 0;
    // The pump count is checked only in PumpRunsAfterEachFieldAndMethod; here it is just a
    // callback for the reader to call.
    readConnectorSpec(GetParam().reply, connector, [&pumps] { ++pumps; });
    EXPECT_EQ(contentOf(connector), GetParam().expected);
}

// From x:y.Customer.Id, the part after the colon and up to the first dot is dropped, the next
// segment names the object, and the rest (Id.Sub in one row) is the item. A value with no colon or
// dot makes an unnamed object. FieldMethod counts as a field. Request keys, the unnumbered
// sysParamName and a blank key are no parameters, while sysConfigParamName0, sysParamName0 and
// Other are kept under their own key. A repeated field is stored once.
const ConnectorRow connectorRows[] = {
    { "FieldMethodAndParameterOfOneObject",
        { { "Field0", "x:y.Customer.Id" }, { "Method0", "x:y.Customer.Send" },
            { "sysConfigParamName0", "Port" }, { "sysParamName", "z" } },
        { { { "Customer", { { "Id" }, { "Send" } } } }, { { "sysConfigParamName0", "Port" } } } },
    { "RequestKeysAreNoParameters",
        { { "sysClientId", "Brisquel" }, { "sysRequest", "Get Servlet Spec" },
            { "sysConnectorName", "m" }, { "sysDebug", "True" }, { "sysReply", "True" },
            { "sysResultStatus", "0" }, { "sysParamName", "z" }, { "sysParamName0", "kept" } },
        { {}, { { "sysParamName0", "kept" } } } },
    { "KeyWithFieldAndMethodGivesAField", { { "FieldMethod0", "a:b.Order.Total" } },
        { { { "Order", { { "Total" }, {} } } }, {} } },
    { "ItemKeepsEverythingAfterTheObject", { { "Field0", "a:b.Customer.Id.Sub" } },
        { { { "Customer", { { "Id.Sub" }, {} } } }, {} } },
    { "ValueWithoutColonOrDotGivesAnUnnamedObject", { { "Field0", "Plain" } },
        { { { "", { { "Plain" }, {} } } }, {} } },
    { "DuplicateFieldIsKeptOnce",
        { { "Field0", "x:y.Customer.Id" }, { "Field1", "x:y.Customer.Id" },
            { "Field2", "x:y.Customer.Name" } },
        { { { "Customer", { { "Id", "Name" }, {} } } }, {} } },
    { "BlankKeyIsNoParameter", { { "  ", "blank" }, { "Other", "v" } },
        { {}, { { "Other", "v" } } } },
};

INSTANTIATE_TEST_SUITE_P(Replies, ConnectorSpecTest, testing::ValuesIn(connectorRows), rowName);

TEST(ServletDescriptionReaderTest, ConnectorObjectsBelongToTheirConnector)
{
    TConnector connector("h1:Mail", "h1:Mail");
    readConnectorSpec({ { "Field0", "x:y.Customer.Id" } }, connector, {});
    ASSERT_EQ(connector.getConnectorObjects().size(), 1u);
    // Each object read into a connector has that connector as its owner.
    EXPECT_EQ(connector.getConnectorObjects().begin()->second->getOwner(), &connector);
}

TEST(ServletDescriptionReaderTest, PumpRunsAfterEachFieldAndMethod)
{
    TConnector connector("h1:Mail", "h1:Mail");
    int pumps = 0;
    readConnectorSpec({ { "Field0", "a:b.O.F" }, { "Method0", "a:b.O.M" }, { "Method1", "a:b.O.N" },
                          { "sysConfigParamName0", "p" } },
        connector, [&pumps] { ++pumps; });
    // Three pumps, one for each Field or Method entry; the config parameter does not cause one.
    EXPECT_EQ(pumps, 3);
}

struct TransformerContent {
    // Method names are kept as a vector, so their order counts.
    std::vector<std::string> methods;
    std::map<std::string, std::string> params;

    bool operator==(const TransformerContent &) const = default;
};

struct TransformerRow {
    const char *name;
    SocketMsg reply;
    TransformerContent expected;
};

class TransformerSpecTest : public testing::TestWithParam<TransformerRow>
{
};

TEST_P(TransformerSpecTest, FillsMethodsAndParameters)
{
    TTransformer transformer("h2:Calc", "h2:Calc");
    // No pump is given; the transformer reader is called with an empty one.
    readTransformerSpec(GetParam().reply, transformer, {});
    TransformerContent content { namesOf(transformer.getMethods()),
        paramsOf(transformer.getParams()) };
    EXPECT_EQ(content, GetParam().expected);
}

// A transformer method has no object part, so everything after the first dot is the name
// (Math.Add). Unlike the connector rows, the unnumbered sysParamName is kept here.
// sysConfigParamValue0 and sysRequest are no parameters.
const TransformerRow transformerRows[] = {
    { "MethodAndParameterNameButNoValue",
        { { "Method0", "a:b.Add" }, { "sysParamName", "p" }, { "sysConfigParamValue0", "9" } },
        { { "Add" }, { { "sysParamName", "p" } } } },
    { "ConfigParamNamesAndIndexedParams",
        { { "sysConfigParamName0", "Port" }, { "sysParamName1", "q" }, { "sysRequest", "x" } },
        { {}, { { "sysConfigParamName0", "Port" }, { "sysParamName1", "q" } } } },
    { "MethodNameKeepsItsLaterDots", { { "Method0", "a:b.Math.Add" } }, { { "Math.Add" }, {} } },
};

INSTANTIATE_TEST_SUITE_P(Replies, TransformerSpecTest, testing::ValuesIn(transformerRows), rowName);
