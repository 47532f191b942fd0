/*
 * Keeps a transaction's nodes and the connections between them consistent. Nodes live in five
 * typed collections, and nodesInDrawingOrder flattens them in a fixed order that the searches here
 * walk. A link is a pair of TConnection objects, one held by each end. makeLink creates both
 * halves, and pairedConnection finds one half from the other. linkOf and connectionsPointingTo
 * gather the connections that removeConnections and renameNode then change. recolorBindings
 * colours each business object's connections to connectors by whether its fields hold values.
 */
#include "model/TransactionLinks.h"

#include "model/OBJConnection.h"

namespace
{

constexpr RgbColor Lime { 0, 255, 0 };

template <class Collection>
void appendNodes(Collection &collection, std::vector<TConnectableObject *> &nodes)
{
    for (const auto &[code, node] : collection)
        nodes.push_back(node.get());
}

// The connection is held by holder but copies the far end's name and servlet strings, so its label
// describes the node it points to.
std::unique_ptr<TConnection> connectionTo(
    TConnectableObject &holder, TConnectableObject &farEnd, std::uint8_t direction)
{
    auto connection = std::make_unique<TConnection>();
    connection->makeCode();
    connection->setName(farEnd.getName());
    connection->setServletDisplayName(farEnd.getServletDisplayName());
    connection->setServletTypeName(farEnd.getServletTypeName());
    connection->setFromObject(&holder);
    connection->setToObject(&farEnd);
    connection->setDirection(direction);
    connection->setColor(NodeColors::Silver);
    return connection;
}

// Forward and Reverse swap; Attachment and any other value pair with themselves.
std::uint8_t pairedDirection(std::uint8_t direction)
{
    switch (direction) {
    case TConnection::Forward:
        return TConnection::Reverse;
    case TConnection::Reverse:
        return TConnection::Forward;
    default:
        return direction;
    }
}

} // namespace

std::vector<TConnectableObject *> nodesInDrawingOrder(TTransaction &transaction)
{
    std::vector<TConnectableObject *> nodes;
    appendNodes(transaction.getBusinessObjects(), nodes);
    appendNodes(transaction.getConditionalObjects(), nodes);
    appendNodes(transaction.getConnectors(), nodes);
    appendNodes(transaction.getTransformers(), nodes);
    appendNodes(transaction.getTextObjects(), nodes);
    return nodes;
}

namespace
{

template <class T, class Collection>
bool addAs(Collection &collection, std::unique_ptr<TConnectableObject> &node)
{
    // On a type mismatch the caller keeps ownership, so the next collection in addNode can try the
    // same node.
    auto *typed = dynamic_cast<T *>(node.get());
    if (!typed)
        return false;
    // Released only after the cast has succeeded, so exactly one typed unique_ptr owns the node
    // from here on.
    node.release();
    return collection.add(std::unique_ptr<T>(typed)) != nullptr;
}

template <class Collection> bool removeFrom(Collection &collection, const TConnectableObject &node)
{
    for (const auto &[code, element] : collection) {
        if (element.get() == &node) {
            // The loop ends right after remove, so the walk never goes on over a collection it has
            // just changed.
            collection.remove(element.get());
            return true;
        }
    }
    return false;
}

} // namespace

bool addNode(TTransaction &transaction, std::unique_ptr<TConnectableObject> node)
{
    // Collections are tried in this order, and the first whose type matches takes the node. False
    // means either no type matched or that collection refused the add.
    return addAs<TBusinessObject>(transaction.getBusinessObjects(), node)
        || addAs<TConditionalObject>(transaction.getConditionalObjects(), node)
        || addAs<TConnector>(transaction.getConnectors(), node)
        || addAs<TTransformer>(transaction.getTransformers(), node)
        || addAs<TTextObject>(transaction.getTextObjects(), node);
}

bool removeNode(TTransaction &transaction, const TConnectableObject &node)
{
    return removeFrom(transaction.getBusinessObjects(), node)
        || removeFrom(transaction.getConditionalObjects(), node)
        || removeFrom(transaction.getConnectors(), node)
        || removeFrom(transaction.getTransformers(), node)
        || removeFrom(transaction.getTextObjects(), node);
}

TConnection *makeLink(TConnectableObject &from, TConnectableObject &to, bool attachment)
{
    // An attachment uses Attachment at both ends; any other link is Forward from from and Reverse
    // from to.
    auto forwardDirection = attachment ? TConnection::Attachment : TConnection::Forward;
    auto reverseDirection = attachment ? TConnection::Attachment : TConnection::Reverse;
    TConnection *forward = from.getConnections().add(connectionTo(from, to, forwardDirection));
    if (!forward)
        return nullptr;
    // If the second half cannot be added, the first is removed again, so a link never exists on
    // one side only.
    if (!to.getConnections().add(connectionTo(to, from, reverseDirection))) {
        from.getConnections().remove(forward);
        return nullptr;
    }
    return forward;
}

std::vector<HeldConnection> connectionsPointingTo(
    TTransaction &transaction, const TConnectableObject &node)
{
    std::vector<HeldConnection> found;
    // Connections are held by their from node, so finding those that point at node means scanning
    // every node's collection.
    for (TConnectableObject *holder : nodesInDrawingOrder(transaction)) {
        for (const auto &[code, connection] : holder->getConnections()) {
            if (connection->getToObject() == &node)
                found.push_back({ holder, connection.get() });
        }
    }
    return found;
}

TConnection *pairedConnection(const TConnection &connection)
{
    TConnectableObject *holder = connection.getFromObject();
    TConnectableObject *farEnd = connection.getToObject();
    if (!holder || !farEnd)
        return nullptr;
    // Looks first for a connection back to holder with the paired direction. Failing that, it
    // returns the first connection on the far end whose name equals holder's name, or null if
    // there is none.
    std::uint8_t wanted = pairedDirection(connection.getDirection());
    TConnection *byName = nullptr;
    for (const auto &[code, candidate] : farEnd->getConnections()) {
        // Skips the connection itself, which can sit on the far end when a node links to itself.
        if (candidate.get() == &connection)
            continue;
        if (candidate->getToObject() == holder && candidate->getDirection() == wanted)
            return candidate.get();
        if (!byName && candidate->getName() == holder->getName())
            byName = candidate.get();
    }
    return byName;
}

std::vector<HeldConnection> linkOf(TConnection &connection)
{
    std::vector<HeldConnection> link;
    // With no from object the result is empty, because pairedConnection then returns null as well.
    if (TConnectableObject *holder = connection.getFromObject())
        link.push_back({ holder, &connection });
    if (TConnection *pair = pairedConnection(connection))
        link.push_back({ connection.getToObject(), pair });
    return link;
}

void removeConnections(const std::vector<HeldConnection> &connections)
{
    for (const HeldConnection &held : connections)
        held.holder->getConnections().remove(held.connection);
}

void renameNode(TTransaction &transaction, TConnectableObject &node, const std::string &name)
{
    // Connections carry the far end's name, so every connection pointing at the node is renamed
    // along with it.
    for (const HeldConnection &held : connectionsPointingTo(transaction, node))
        held.connection->setName(name);
    node.setName(name);
}

// Gives lime when every field has a value and red when any field is empty. anySet tells whether at
// least one field had a value. Example: fields "a" and "" give red with anySet true; no fields at
// all give lime with anySet false.
RgbColor fieldValuesColor(const TBusinessObject &object, bool &anySet)
{
    RgbColor color = Lime;
    anySet = false;
    for (const auto &[code, field] : object.getFields()) {
        if (field->getValue().empty())
            color = NodeColors::Red;
        else
            anySet = true;
    }
    return color;
}

bool recolorBindings(TTransaction &transaction)
{
    bool changed = false;
    for (const auto &[code, object] : transaction.getBusinessObjects()) {
        bool anySet = false;
        RgbColor color = fieldValuesColor(*object, anySet);
        // When no field is set the colour is silver, however many fields are empty.
        if (!anySet)
            color = NodeColors::Silver;
        for (const auto &[connectionCode, connection] : object->getConnections()) {
            if (!dynamic_cast<TConnector *>(connection->getToObject()))
                continue;
            if (connection->getDirection() == TConnection::Forward && !anySet)
                color = NodeColors::Red;
            TConnection *back = pairedConnection(*connection);
            // Both halves are recoloured together, and only when the colour differs, so the result
            // reports real changes. A connection without a pair is left as it is.
            if (back && connection->getColor() != color) {
                connection->setColor(color);
                back->setColor(color);
                changed = true;
            }
        }
    }
    return changed;
}
