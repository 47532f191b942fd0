#pragma once

// The five kinds of node the canvas shows, and what each kind's panel takes from its kind:
// the default name prefix, the caption colour, the palette tool that makes it.

#include "model/RgbColor.h"

#include <optional>
#include <string>

class TConnectableObject;

enum class NodeKind { BusinessObject, Connector, Transformer, Conditional, Text };

// The kind of a node of a transaction's five collections; none for anything else.
std::optional<NodeKind> nodeKindOf(const TConnectableObject &node);

// "BusinessObject", "Connector", "Transformer", "Conditional" or "Text".
std::string defaultNamePrefix(NodeKind kind);

// The node colour with each component lowered by 15 (never below 0).
RgbColor captionColor(RgbColor nodeColor);

// A link with a text note or conditional object at either end is an attachment.
bool isAttachmentKind(NodeKind kind);
