#pragma once

// The rows an object inspector shows for a model object, built into its property grids: a
// family of free functions, one per part of the inspector's table of rows. They read the
// model and never change it. A row whose path is taken already (two fields of one name) is
// left out and the rest still come.

#include "model/OBJPersistentExList.h"

class PropertyGrid;
class SocketMsg;
class TConnectableObject;
class TConnector;
class TTransformer;

// "Object Name", then a note's "Text", a business object's fields and rows, or a conditional
// object's "Statement Code".
void addNameRows(PropertyGrid &grid, const TConnectableObject &node);
// "Connector" with the catalogue's choices, the configuration rows, "Data Model" and the
// connector objects with their fields and methods.
void addConnectorRows(PropertyGrid &grid, const TConnector &connector);
// "Transformer" with the catalogue's choices.
void addTransformerChoiceRow(PropertyGrid &grid, const TTransformer &transformer);
// One string row per parameter "sysConfigParamName<n>", in the plain text order of the codes
// (so index 10 comes before index 2). The values are the node's own (transformerValues null,
// a connector) or those of the server's "Get Config Values" reply (a transformer).
void addConfigurationRows(
    PropertyGrid &grid, const TServletParamCollection &params, const SocketMsg *transformerValues);
// "Methods" and a row per method of the transformer.
void addMethodRows(PropertyGrid &grid, const TTransformer &transformer);
// The design-time grid: "Height", "Left", "Top", "Width" of the node's panel (none without a
// node).
void addDesignTimeRows(PropertyGrid &grid, const TConnectableObject *node);
