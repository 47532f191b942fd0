#include "OBJTransaction.h"

#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransformer.h"
#include "platform/Prompter.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

void showReadStep(const char *text)
{
    prompter().messageBox(text, "Here", PromptButtons::Ok, PromptIcon::None);
}

template <class Collection>
void appendNodes(const Collection &collection, std::vector<TConnectableObject *> &nodes)
{
    for (const auto &[code, node] : collection)
        nodes.push_back(node.get());
}

// The direction that the connection back from the far end has when it belongs to the same
// link; none for a direction that no link pairs.
std::optional<std::uint8_t> directionBack(std::uint8_t there)
{
    switch (there) {
    case TConnection::Forward:
        return TConnection::Reverse;
    case TConnection::Reverse:
        return TConnection::Forward;
    case TConnection::Attachment:
        return TConnection::Attachment;
    default:
        return std::nullopt;
    }
}

// A connection as seen from the far end of a link: the name of the node holding it, its own
// name (that of the node it points to) and its direction.
struct HeldConnection {
    std::string_view holderName;
    std::string_view name;
    std::uint8_t direction;
    bool operator==(const HeldConnection &) const = default;
};

struct HeldConnectionHash {
    std::size_t operator()(const HeldConnection &key) const
    {
        std::hash<std::string_view> hash;
        return hash(key.holderName) ^ (hash(key.name) * 31) ^ key.direction;
    }
};

// The nodes of a transaction by name, and, for names that several nodes share, by the
// connections they hold, so that linking takes one look-up per connection however the names
// repeat.
class NodeIndex
{
public:
    explicit NodeIndex(const std::vector<TConnectableObject *> &nodes)
    {
        m_byName.reserve(nodes.size());
        for (TConnectableObject *node : nodes) {
            auto [entry, added] = m_byName.try_emplace(node->getName(), Named { node, false });
            if (!added)
                entry->second.shared = true;
        }
        for (TConnectableObject *node : nodes) {
            if (!m_byName.at(node->getName()).shared)
                continue;
            for (const auto &[code, held] : node->getConnections())
                m_sharedNameLinks.try_emplace(
                    { node->getName(), held->getName(), held->getDirection() }, node);
        }
    }

    // The node named like the connection; among several, the first one (in node order) that
    // holds a connection back to holder with the matching direction, else the first one.
    TConnectableObject *farEnd(
        const TConnectableObject &holder, const TConnection &connection) const
    {
        auto named = m_byName.find(connection.getName());
        if (named == m_byName.end())
            return nullptr;
        std::optional<std::uint8_t> back = directionBack(connection.getDirection());
        if (named->second.shared && back) {
            auto linked = m_sharedNameLinks.find({ connection.getName(), holder.getName(), *back });
            if (linked != m_sharedNameLinks.end())
                return linked->second;
        }
        return named->second.first;
    }

private:
    struct Named {
        TConnectableObject *first; // in node order
        bool shared; // more nodes have this name
    };

    // The keys are views of the nodes' and connections' names, which linking leaves unchanged.
    std::unordered_map<std::string_view, Named> m_byName;
    // For nodes with a shared name: the first node in node order holding each connection.
    std::unordered_map<HeldConnection, TConnectableObject *, HeldConnectionHash> m_sharedNameLinks;
};

} // namespace

void TTransaction::readData(TReader &reader)
{
    TConnectableObject::readData(reader);
    showReadStep("Hello1");
    m_businessObjects.readData(reader);
    showReadStep("Hello2");
    m_connectors.readData(reader);
    showReadStep("Hello3");
    m_textObjects.readData(reader);
    showReadStep("Hello4");
    m_conditionalObjects.readData(reader);
    showReadStep("Hello5");
    m_transformers.readData(reader);
}

void TTransaction::writeData(TWriter &writer) const
{
    TConnectableObject::writeData(writer);
    m_businessObjects.writeData(writer);
    m_connectors.writeData(writer);
    m_textObjects.writeData(writer);
    m_conditionalObjects.writeData(writer);
    m_transformers.writeData(writer);
}

void TTransaction::writeXML(TStream &stream) const
{
    storeVersion(1);
    writeXMLStartTag(stream, className());
    writeXMLIdentity(stream);
    writeXMLEndTag(stream, className());
    m_businessObjects.writeXML(stream);
    m_connectors.writeXML(stream);
    m_textObjects.writeXML(stream);
    m_conditionalObjects.writeXML(stream);
    m_transformers.writeXML(stream);
}

void TTransaction::writeScriptCode(TStringList &script)
{
    prompter().messageBox(
        "TTransaction::writeScriptCode", "Hello1", PromptButtons::Ok, PromptIcon::None);
    script.add(getName() + ":", this);
    script.add("{");
    TStringList runLines;
    for (const auto &[code, businessObject] : m_businessObjects)
        businessObject->writeScriptCode(script, runLines);
    for (const auto &[code, conditional] : m_conditionalObjects)
        conditional->writeScriptCode(script);
    script.addStrings(runLines);
    script.add("}");
}

void TTransaction::readScriptCode(const std::string &line)
{
    setName(line.substr(0, line.find(':')));
}

void TTransaction::linkReferences()
{
    std::vector<TConnectableObject *> nodes;
    appendNodes(m_businessObjects, nodes);
    appendNodes(m_conditionalObjects, nodes);
    appendNodes(m_connectors, nodes);
    appendNodes(m_transformers, nodes);
    appendNodes(m_textObjects, nodes);
    NodeIndex index(nodes);
    for (TConnectableObject *holder : nodes) {
        for (const auto &[code, connection] : holder->getConnections()) {
            TConnectableObject *farEnd = index.farEnd(*holder, *connection);
            connection->setFromObject(farEnd ? holder : nullptr);
            connection->setToObject(farEnd);
            if (!farEnd)
                continue;
            connection->setServletDisplayName(farEnd->getServletDisplayName());
            connection->setServletTypeName(farEnd->getServletTypeName());
            connection->setColor(NodeColors::Silver);
        }
    }
    for (const auto &[code, connector] : m_connectors) {
        for (const auto &[objectCode, connectorObject] : connector->getConnectorObjects())
            connectorObject->setOwner(connector.get());
    }
}

void generateCommandScript(TTransaction &transaction, TStringList &script)
{
    for (const auto &[code, note] : transaction.getTextObjects()) {
        if (note->getConnections().empty())
            note->writeScriptCode(script, 0, false);
    }
    transaction.writeScriptCode(script);
}
