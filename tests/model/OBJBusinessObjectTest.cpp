/*
 * Tests how TBusinessObject takes in fields dropped from a connector object, how it round-trips
 * through its file form, and how TTextObject reads its pinned mark. Fields are compared as
 * FieldView snapshots taken in the business object's own field-list order. The drop fixture owns a
 * connector whose display and type names are copied into every field made from its connector
 * objects. File tests either write with TWriter into a TMemoryStream and read back with TReader,
 * or read bytes built with the Bytes helpers.
 */
#include "model/OBJBusinessObject.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTextObject.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "tests/model/ModelFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace Bytes;
using namespace std::string_literals;

namespace
{

// A plain copy of one field's visible values, with default equality so that whole field lists
// compare in one EXPECT_EQ.
struct FieldView {
    std::string code;
    std::string name;
    std::string display;
    std::string type;
    std::string value;
    bool operator==(const FieldView &) const = default;
};

// Lets gtest print FieldView values when a comparison fails.
std::ostream &operator<<(std::ostream &out, const FieldView &f)
{
    return out << "{" << f.code << ", " << f.name << ", " << f.display << ", " << f.type << ", "
               << f.value << "}";
}

std::vector<FieldView> fieldsOf(const TBusinessObject &businessObject)
{
    std::vector<FieldView> fields;
    for (const auto &[code, f] : businessObject.getFields())
        fields.push_back({ code, f->getName(), f->getServletDisplayName(), f->getServletTypeName(),
            f->getValue() });
    return fields;
}

class ConnectorObjectDrop : public testing::Test
{
protected:
    // The connector's display and type names are what each dropped field copies into its own
    // display and type.
    ConnectorObjectDrop()
    {
        m_connector.setServletDisplayName("Mail@hostA");
        m_connector.setServletTypeName("Mail");
    }

    // Makes a connector object with one field per entry, using the entry as both code and name.
    // The object is handed to the connector's object list, and the returned reference points into
    // that list.
    TConnectorObject &object(const std::string &name, std::initializer_list<const char *> fields)
    {
        auto made = std::make_unique<TConnectorObject>(&m_connector, name, name);
        for (const char *field : fields)
            made->getFields().add(std::make_unique<TConnectorObjectField>(field, field));
        return *m_connector.getConnectorObjects().add(std::move(made));
    }

    TConnector m_connector { "hostA:Mail", "hostA:Mail" };
    TBusinessObject m_target;
};

} // namespace

TEST_F(ConnectorObjectDrop, AddsOneFieldPerConnectorObjectField)
{
    m_target.addConnectorObjectFields(object("Customer", { "Name", "Id" }));
    // A field code joins the connector code, object name and field with dots, and a field name
    // joins the connector display name and the rest with a colon. Id is listed before Name even
    // though Name was given first.
    EXPECT_EQ(fieldsOf(m_target),
        (std::vector<FieldView> {
            { "hostA:Mail.Customer.Id", "Mail@hostA:Customer.Id", "Mail@hostA", "Mail", "" },
            { "hostA:Mail.Customer.Name", "Mail@hostA:Customer.Name", "Mail@hostA", "Mail",
                "" } }));
}

TEST_F(ConnectorObjectDrop, DroppingTwiceKeepsTheFirstFields)
{
    TConnectorObject &customer = object("Customer", { "Id" });
    m_target.addConnectorObjectFields(customer);
    m_target.getFields().find("hostA:Mail.Customer.Id")->setValue("42");
    // The live count is taken after the first drop and must not move, so the second drop leaves no
    // new object behind. The stored 42 shows that the first field was kept.
    int liveBefore = TPersistentEx::liveCount();
    m_target.addConnectorObjectFields(customer);
    EXPECT_EQ(fieldsOf(m_target),
        (std::vector<FieldView> {
            { "hostA:Mail.Customer.Id", "Mail@hostA:Customer.Id", "Mail@hostA", "Mail", "42" } }));
    EXPECT_EQ(TPersistentEx::liveCount(), liveBefore);
}

TEST_F(ConnectorObjectDrop, ObjectWithoutFieldsAddsNothing)
{
    m_target.addConnectorObjectFields(object("Empty", {}));
    EXPECT_TRUE(m_target.getFields().empty());
}

TEST_F(ConnectorObjectDrop, ObjectWithoutOwnerGivesFieldsWithoutConnectorNames)
{
    // With no owning connector, the connector parts of the code and name are empty and only their
    // separators remain, while display and type stay empty.
    TConnectorObject orphan(nullptr, "Customer", "Customer");
    orphan.getFields().add(std::make_unique<TConnectorObjectField>("Id", "Id"));
    m_target.addConnectorObjectFields(orphan);
    EXPECT_EQ(fieldsOf(m_target),
        (std::vector<FieldView> { { ".Customer.Id", ":Customer.Id", "", "", "" } }));
}

TEST(TBusinessObject, ReadBackKeepsFieldsAndGeometryButNoBindings)
{
    TBusinessObject original;
    original.setCode("B");
    original.setName("Order");
    original.setTop(12);
    // A negative height checks that signed geometry survives the round trip.
    original.setHeight(-7);
    auto field = std::make_unique<TBusinessObjectField>("F", "Total");
    field->setValue("12.50");
    original.getFields().add(std::move(field));
    // The binding is set before writing but is absent after reading, so bindings are not part of
    // the written data.
    original.getBoundObjects().add("Customer");
    TMemoryStream stream;
    {
        TWriter writer(stream);
        original.writeData(writer);
    }
    stream.setPosition(0);
    TReader reader(stream);
    TBusinessObject read;
    read.readData(reader);
    EXPECT_EQ(fieldsOf(read), (std::vector<FieldView> { { "F", "Total", "", "", "12.50" } }));
    EXPECT_EQ(read.getTop(), 12);
    EXPECT_EQ(read.getHeight(), -7);
    EXPECT_TRUE(read.getBoundObjects().empty());
}

TEST(TBusinessObject, StoredStringsReadFromAFileAreWrittenBack)
{
    // A business object's file order: the plain node, then its stored strings as a list, then its
    // field list, which is empty here.
    std::string bytes
        = plainNode("B", "Order") + ListBegin + str("one") + str("two") + ListEnd + EmptyList;
    TMemoryStream stream(bytes);
    TReader reader(stream);
    TBusinessObject read;
    read.readData(reader);
    // Stored strings come back as text with each line ended by CR LF.
    EXPECT_EQ(read.getStoredStrings().text(), "one\r\ntwo\r\n");
    TMemoryStream out;
    {
        TWriter writer(out);
        read.writeData(writer);
    }
    // Writing the read object must reproduce the input byte for byte.
    EXPECT_EQ(out.bytes(), bytes);
}

TEST(TTextObject, OnlyTheTrueMarkReadsAsPinned)
{
    // '\x09' is the mark a pinned note writes, as in the PinnedNoteWithLines byte case. The other
    // three bytes must read as not pinned.
    for (char mark : { '\x09', '\x08', '\x01', '\x00' }) {
        TMemoryStream stream(plainNode("T", "n") + EmptyList + std::string(1, mark));
        TReader reader(stream);
        TTextObject note;
        note.readData(reader);
        EXPECT_EQ(note.getPinned(), mark == '\x09') << int(mark);
    }
}
