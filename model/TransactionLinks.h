#pragma once

// Editing the links of a transaction: making the two connections of a new link, finding and
// removing the connections that point at a node, deleting exactly one link, renaming a node
// together with the connections that carry its name, and colouring the links of business
// objects to connectors. Connections are matched by pointer; a name is only a fallback for
// connections whose ends are not set. Connections with a null end are passed over.

#include "model/OBJTransaction.h"

#include <memory>
#include <vector>

class TConnection;

// The nodes of the five kinds, kind by kind (business objects, conditional objects,
// connectors, transformers, text notes), each kind in code order.
std::vector<TConnectableObject *> nodesInDrawingOrder(TTransaction &transaction);

// Takes node into the collection of its kind; false (and node deleted) when that collection
// already holds its code or node is of no kind a transaction holds.
bool addNode(TTransaction &transaction, std::unique_ptr<TConnectableObject> node);
// Removes node from its collection, which deletes it; false when the transaction holds it not.
bool removeNode(TTransaction &transaction, const TConnectableObject &node);

// The link from from (where the drag started) to to: a forward connection (direction 1, or 3
// for an attachment) held by from and a reverse one (0, or 3) held by to, both silver, each
// named like its far end and with the far end's servlet strings and a code of its own.
// Returns the forward connection; null when a collection refused one (nothing is kept then).
TConnection *makeLink(TConnectableObject &from, TConnectableObject &to, bool attachment);

struct HeldConnection {
    TConnectableObject *holder = nullptr;
    TConnection *connection = nullptr;
    bool operator==(const HeldConnection &) const = default;
};

// Every connection of the transaction's nodes whose far end is node.
std::vector<HeldConnection> connectionsPointingTo(
    TTransaction &transaction, const TConnectableObject &node);

// The connection at the far end that forms one link with connection: the first there that
// points back at connection's holder with the matching direction (1 and 0, 3 and 3, 2 and 2),
// else the first named like the holder; null when none or an end is not set.
TConnection *pairedConnection(const TConnection &connection);

// The connections that deleting connection's link removes: connection itself and its pair.
std::vector<HeldConnection> linkOf(TConnection &connection);

// Removes (and deletes) each connection from its holder.
void removeConnections(const std::vector<HeldConnection> &connections);

// The node takes name, and so does every connection whose far end it is.
void renameNode(TTransaction &transaction, TConnectableObject &node, const std::string &name);

// The colour of a business object's fields: lime while every field holds a value, red when one
// is empty (lime for no fields). anySet tells whether any field holds one.
RgbColor fieldValuesColor(const TBusinessObject &object, bool &anySet);

// Colours each business object's links to connectors: lime while all fields hold a value, red
// when one is empty, silver when none holds one but red from its first forward link to a
// connector on. Both connections of a link take the colour. True when any colour changed.
bool recolorBindings(TTransaction &transaction);
