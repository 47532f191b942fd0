/*
 * Shared helpers for model tests: scoped installers that swap in a manual clock or an empty
 * connector catalogue and put the previous one back on destruction, byte encoders for expected
 * file content, and linkNodes, which adds a connection to each of two nodes. makeSampleTransaction
 * builds one transaction that uses every node kind and link direction. describe renders a
 * transaction as text covering geometry, connections, fields, lines and servlet members, so two
 * transactions can be compared as one string. fileBytes gives what writeData emits, which tests
 * feed back to readData.
 */
#include "tests/model/ModelFixtures.h"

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
#include "platform/TFiler.h"
#include "platform/TStream.h"

#include <sstream>

ScopedClock::ScopedClock(std::int64_t secondsSinceEpoch)
{
    // The clock starts at the given number of seconds since the epoch.
    auto clock = std::make_unique<ManualClock>(
        std::chrono::system_clock::time_point(std::chrono::seconds(secondsSinceEpoch)));
    // A raw pointer is kept so a test can still reach the clock after ownership passes to
    // installClock.
    m_clock = clock.get();
    // installClock hands back the clock it replaces, which the destructor reinstalls.
    m_previous = installClock(std::move(clock));
}

ScopedClock::~ScopedClock()
{
    // Nested scopes must end in reverse order of creation, so that each one puts back the clock it
    // found.
    installClock(std::move(m_previous));
}

// Installs a fresh, empty catalogue and keeps the previous one, which may be null, for the
// destructor to restore.
ScopedConnectorCatalogue::ScopedConnectorCatalogue()
    : m_previous(setConnectorCollection(std::make_unique<TConnectorCollection>()))
{
}

ScopedConnectorCatalogue::~ScopedConnectorCatalogue()
{
    setConnectorCollection(std::move(m_previous));
}

namespace Bytes
{

// Encodes with TWriter itself, so expected byte strings follow the writer's own format.
std::string str(const std::string &text)
{
    TMemoryStream stream;
    TWriter(stream).writeString(text);
    return stream.bytes();
}

std::string integer(std::int32_t value)
{
    TMemoryStream stream;
    TWriter(stream).writeInteger(value);
    return stream.bytes();
}

// Concatenates code, name, five zero integers, EmptyList and a final zero, in that order, for
// comparison with written node bytes.
std::string plainNode(const std::string &code, const std::string &name)
{
    std::string zero = integer(0);
    return str(code) + str(name) + zero + zero + zero + zero + zero + EmptyList + zero;
}

} // namespace Bytes

// Adds one connection to each node so the link is seen from both ends. from gets fromCode pointing
// at to with fromDirection, and to gets toCode pointing back with toDirection.
void linkNodes(TConnectableObject &from, const std::string &fromCode, TConnectableObject &to,
    const std::string &toCode, std::uint8_t fromDirection, std::uint8_t toDirection)
{
    auto make = [](TConnectableObject &holder, const std::string &code, TConnectableObject &farEnd,
                    std::uint8_t direction) {
        auto connection = std::make_unique<TConnection>();
        connection->setCode(code);
        // Each connection takes its name and its servlet display and type names from the far end
        // at the time of linking.
        connection->setName(farEnd.getName());
        connection->setFromObject(&holder);
        connection->setToObject(&farEnd);
        connection->setDirection(direction);
        connection->setColor(NodeColors::Silver);
        connection->setServletDisplayName(farEnd.getServletDisplayName());
        connection->setServletTypeName(farEnd.getServletTypeName());
        // The holder's collection takes ownership. The from and to ends are plain pointers to the
        // two nodes, so both nodes must outlive the link.
        holder.getConnections().add(std::move(connection));
    };
    make(from, fromCode, to, fromDirection);
    make(to, toCode, from, toDirection);
}

namespace
{

// Returns the pointer it was given, so it can wrap an add call in a single expression.
template <class T> T *placed(T *node, int top, int left, int width, int height)
{
    node->setTop(top);
    node->setLeft(left);
    node->setWidth(width);
    node->setHeight(height);
    return node;
}

TBusinessObject *addBusinessObject(
    TTransaction &transaction, const std::string &code, const std::string &name)
{
    auto node = std::make_unique<TBusinessObject>();
    node->setCode(code);
    node->setName(name);
    return transaction.getBusinessObjects().add(std::move(node));
}

// Unlike TransactionBuilder, this takes the code as given. The sample reuses F1 in both B1 and B2,
// since each field lives in its own owner's collection.
void addField(TBusinessObject &owner, const std::string &code, const std::string &name,
    const std::string &value)
{
    auto field = std::make_unique<TBusinessObjectField>(code, name);
    field->setValue(value);
    owner.getFields().add(std::move(field));
}

TConnector *addConnector(TTransaction &transaction)
{
    auto connector = std::make_unique<TConnector>("K1", "Mail");
    connector->setServletTypeName("Mail");
    connector->setServletHostName("hostA");
    connector->setServletDisplayName("Mail@hostA");
    // The connector object keeps a raw pointer to its connector. That pointer stays valid after
    // the move into the transaction, because moving a unique_ptr does not move what it points to.
    auto object = std::make_unique<TConnectorObject>(connector.get(), "Customer", "Customer");
    object->getFields().add(std::make_unique<TConnectorObjectField>("Id", "Id"));
    object->getFields().add(std::make_unique<TConnectorObjectField>("Name", "Name"));
    object->getMethods().add(std::make_unique<TServletMethod>("Send", "Send"));
    connector->getConnectorObjects().add(std::move(object));
    auto param = std::make_unique<TServletParam>("Timeout", "30");
    // The param is built with "30" and then given the value "seconds", so describe shows that
    // value.
    param->setValue("seconds");
    connector->getParams().add(std::move(param));
    return transaction.getConnectors().add(std::move(connector));
}

TTransformer *addTransformer(TTransaction &transaction)
{
    auto transformer = std::make_unique<TTransformer>("X1", "Upper");
    transformer->getParams().add(std::make_unique<TServletParam>("Mode", "all"));
    transformer->getMethods().add(std::make_unique<TServletMethod>("Apply", "Apply"));
    return transaction.getTransformers().add(std::move(transformer));
}

TTextObject *addNote(TTransaction &transaction, const std::string &code, const std::string &name,
    std::initializer_list<const char *> lines, bool pinned)
{
    auto note = std::make_unique<TTextObject>();
    note->setCode(code);
    note->setName(name);
    for (const char *line : lines)
        note->getLines().add(line);
    // The pinned flag is what describe uses to choose between the "pinned" and "unpinned" labels
    // for the note's lines.
    note->setPinned(pinned);
    return transaction.getTextObjects().add(std::move(note));
}

TConditionalObject *addConditional(TTransaction &transaction)
{
    auto conditional = std::make_unique<TConditionalObject>();
    conditional->setCode("C1");
    conditional->setName("Cond1");
    conditional->getCondition().add("a > b");
    conditional->getTrueStatements().add("x = 1");
    conditional->getTrueStatements().add("y = 2");
    conditional->getFalseStatements().add("z = 3");
    return transaction.getConditionalObjects().add(std::move(conditional));
}

} // namespace

// B1 has three fields: an empty one, and one whose value starts with the Mail connector's name.
// Besides B1 the sample has B2, the connector K1, the transformer X1, a pinned note N1 attached to
// B1, a loose note N2 and the conditional C1 attached to B2.
std::unique_ptr<TTransaction> makeSampleTransaction()
{
    auto transaction = std::make_unique<TTransaction>();
    transaction->setCode("TX001");
    transaction->setName("BusinessProcess1");
    TBusinessObject *customer
        = placed(addBusinessObject(*transaction, "B1", "Customer"), 10, 20, 120, -5);
    addField(*customer, "F1", "A", "7");
    addField(*customer, "F2", "B", "");
    addField(*customer, "F3", "C", "Mail.Customer.Id");
    customer->setReadOnlyColumn(255); // as a generated script leaves it
    TBusinessObject *order
        = placed(addBusinessObject(*transaction, "B2", "Order"), 300, 70000, 90, 40);
    addField(*order, "F1", "Total", "12.50");
    TConnector *mail = placed(addConnector(*transaction), 5, 400, 100, 50);
    TTransformer *upper = placed(addTransformer(*transaction), 200, 400, 100, 50);
    TTextObject *pinned
        = placed(addNote(*transaction, "N1", "Note1", { "first", "second" }, true), 1, 2, 3, 4);
    placed(addNote(*transaction, "N2", "Note2", { "lonely" }, false), 500, 10, 80, 30);
    TConditionalObject *cond = placed(addConditional(*transaction), 150, 150, 60, 60);
    // The four links use the pairs Forward/Reverse to the connector, Attachment on both sides for
    // the note and for the conditional, and Both for the transformer.
    linkNodes(*customer, "L1", *mail, "L2", TConnection::Forward, TConnection::Reverse);
    linkNodes(*pinned, "L3", *customer, "L4", TConnection::Attachment, TConnection::Attachment);
    linkNodes(*cond, "L5", *order, "L6", TConnection::Attachment, TConnection::Attachment);
    linkNodes(*order, "L7", *upper, "L8", TConnection::Both, TConnection::Both);
    return transaction;
}

namespace
{

void describeNode(std::ostringstream &out, const char *kind, const TConnectableObject &node)
{
    // The int() casts print the version, direction and colour parts as numbers even if their types
    // are character-sized.
    out << kind << " " << node.getCode() << " '" << node.getName() << "' v"
        << int(node.getVersion()) << " at " << node.getTop() << "," << node.getLeft() << " "
        << node.getWidth() << "x" << node.getHeight() << " roc " << node.getReadOnlyColumn()
        << "\n";
    for (const auto &[code, c] : node.getConnections()) {
        out << "  connection " << code << " '" << c->getName() << "' dir " << int(c->getDirection())
            << " from " << (c->getFromObject() ? c->getFromObject()->getCode() : "-") << " to "
            << (c->getToObject() ? c->getToObject()->getCode() : "-") << " rgb "
            << int(c->getColor().red) << "," << int(c->getColor().green) << ","
            << int(c->getColor().blue) << "\n";
    }
}

void describeLines(std::ostringstream &out, const char *label, const TStringList &lines)
{
    out << "  " << label << ":";
    for (const TStringList::Line &line : lines)
        out << " [" << line.text << "]";
    out << "\n";
}

template <class Collection>
void describeIdentities(std::ostringstream &out, const char *kind, const Collection &items)
{
    // Prints each item's code, name and version in the collection's own iteration order.
    for (const auto &[code, item] : items)
        out << "    " << kind << " " << code << " '" << item->getName() << "' v"
            << int(item->getVersion()) << "\n";
}

} // namespace

// Sections follow a fixed order by node kind, and within each kind the collection's order.
// Transactions equal in every listed property therefore give equal strings, and a difference shows
// up as a changed line.
std::string describe(const TTransaction &transaction)
{
    std::ostringstream out;
    describeNode(out, "transaction", transaction);
    for (const auto &[code, b] : transaction.getBusinessObjects()) {
        describeNode(out, "business object", *b);
        for (const auto &[fieldCode, f] : b->getFields())
            out << "    field " << fieldCode << " '" << f->getName() << "' v"
                << int(f->getVersion()) << " = '" << f->getValue() << "'\n";
        // Stored strings are listed under each business object after its fields.
        describeLines(out, "stored", b->getStoredStrings());
    }
    for (const auto &[code, k] : transaction.getConnectors()) {
        describeNode(out, "connector", *k);
        for (const auto &[objectCode, o] : k->getConnectorObjects()) {
            out << "    object " << objectCode << " '" << o->getName() << "' owner "
                << (o->getOwner() ? o->getOwner()->getCode() : "-") << "\n";
            describeIdentities(out, "  field", o->getFields());
            describeIdentities(out, "  method", o->getMethods());
        }
        for (const auto &[paramCode, p] : k->getParams())
            out << "    param " << paramCode << " '" << p->getName() << "' = '" << p->getValue()
                << "'\n";
    }
    for (const auto &[code, n] : transaction.getTextObjects()) {
        describeNode(out, "note", *n);
        describeLines(out, n->getPinned() ? "pinned" : "unpinned", n->getLines());
    }
    for (const auto &[code, c] : transaction.getConditionalObjects()) {
        describeNode(out, "conditional", *c);
        describeLines(out, "if", c->getCondition());
        describeLines(out, "then", c->getTrueStatements());
        describeLines(out, "else", c->getFalseStatements());
    }
    for (const auto &[code, x] : transaction.getTransformers()) {
        describeNode(out, "transformer", *x);
        describeIdentities(out, "param", x->getParams());
        describeIdentities(out, "method", x->getMethods());
    }
    return out.str();
}

std::string fileBytes(const TTransaction &transaction)
{
    TMemoryStream stream;
    {
        TWriter writer(stream);
        transaction.writeData(writer);
    }
    return stream.bytes();
}
