#pragma once

// What a drag started from a row of an object inspector carries: the field a business
// object's row names, or the connector object, field or method a connector's row names.

#include "designer/inspector/DragObjects.h"

#include <optional>

class PropertyItem;
class TPersistentEx;

// The drag object of row in the inspector of inspected, or nothing (no drag starts): rows of
// other nodes, and a connector's rows outside its objects ("Objects" itself, "Connector", the
// configuration rows) carry nothing.
std::optional<DragObject> dragObjectOfRow(TPersistentEx *inspected, const PropertyItem &row);
