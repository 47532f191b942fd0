#pragma once

// TConnector: a connector node, or an entry of the connector catalogue that such nodes start as
// copies of. It owns its connector objects, its parameters and a TMyString.
// ConnectorCollection() is the catalogue the server announced: null until the designer's
// start-up fills it with setConnectorCollection.

#include "model/OBJConnectableObject.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJString.h"
#include "model/Objservletparam.h"

#include <memory>

class TConnector : public TConnectableObject
{
public:
    using TConnectableObject::TConnectableObject;

    static const char *staticClassName() { return "TConnector"; }
    const char *className() const override { return staticClassName(); }

    void readData(TReader &reader) override;
    void writeData(TWriter &writer) const override;
    // Sets the version to 1 and renders the identity and the connector objects (no parameters).
    void writeXML(TStream &stream) const override;
    RgbColor getColor() const override { return { 236, 236, 120 }; }

    TConnectorObjectCollection &getConnectorObjects() { return m_connectorObjects; }
    const TConnectorObjectCollection &getConnectorObjects() const { return m_connectorObjects; }
    TServletParamCollection &getParams() { return m_params; }
    const TServletParamCollection &getParams() const { return m_params; }

private:
    TConnectorObjectCollection m_connectorObjects;
    TServletParamCollection m_params;
    TMyString m_myString;
};

// The connector catalogue; null until set.
TConnectorCollection *ConnectorCollection();
// Installs a catalogue (null removes it) and returns the one it replaces.
std::unique_ptr<TConnectorCollection> setConnectorCollection(
    std::unique_ptr<TConnectorCollection> catalogue);
