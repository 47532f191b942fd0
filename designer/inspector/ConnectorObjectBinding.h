#pragma once

// Binding a connector object to a business object, as a drop of the object on the business
// object's panel does: the business object gains a field per field of the connector object
// and records the object's name among its bound objects, and its forward links (with the
// connection each far end holds back) turn red until their fields are filled in.

class TBusinessObject;
class TConnectorObject;

void bindConnectorObject(TBusinessObject &businessObject, const TConnectorObject &connectorObject);
