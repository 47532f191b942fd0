/*
 * Maps a node to one of five kinds by runtime type tests, and derives from a kind its default name
 * prefix and whether it makes a link an attachment; captionColor darkens a colour. No state is
 * kept.
 */
#include "designer/editor/NodeKind.h"

#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnector.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransformer.h"

#include <algorithm>

std::optional<NodeKind> nodeKindOf(const TConnectableObject &node)
{
    // The tests run in this order and the first match decides; any other type gets no kind.
    if (dynamic_cast<const TBusinessObject *>(&node))
        return NodeKind::BusinessObject;
    if (dynamic_cast<const TConnector *>(&node))
        return NodeKind::Connector;
    if (dynamic_cast<const TTransformer *>(&node))
        return NodeKind::Transformer;
    if (dynamic_cast<const TConditionalObject *>(&node))
        return NodeKind::Conditional;
    if (dynamic_cast<const TTextObject *>(&node))
        return NodeKind::Text;
    return std::nullopt;
}

std::string defaultNamePrefix(NodeKind kind)
{
    switch (kind) {
    case NodeKind::BusinessObject:
        return "BusinessObject";
    case NodeKind::Connector:
        return "Connector";
    case NodeKind::Transformer:
        return "Transformer";
    case NodeKind::Conditional:
        return "Conditional";
    case NodeKind::Text:
        // Text leaves the switch to share the final return, so a value outside the five cases also
        // gets "Text".
        break;
    }
    return "Text";
}

RgbColor captionColor(RgbColor nodeColor)
{
    auto lower = [](std::uint8_t component) {
        // The byte is promoted to int before subtracting, so 10 gives max(0, -5) = 0 instead of
        // wrapping, and 200 gives 185.
        return static_cast<std::uint8_t>(std::max(0, component - 15));
    };
    return { lower(nodeColor.red), lower(nodeColor.green), lower(nodeColor.blue) };
}

bool isAttachmentKind(NodeKind kind)
{
    return kind == NodeKind::Text || kind == NodeKind::Conditional;
}
