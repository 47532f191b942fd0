#pragma once

// TConnectorObject: one named object of a connector, owning its fields and methods. Its owner
// is the connector holding it (not owned, not stored in files: null after reading until
// TTransaction::linkReferences runs, and for objects the registry makes).

#include "model/OBJPersistentEx.h"
#include "model/OBJPersistentExList.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"

class TConnectorObject : public TPersistentEx
{
public:
    TConnectorObject(TConnector *owner, std::string code, std::string name);

    static const char *staticClassName() { return "TConnectorObject"; }
    const char *className() const override { return staticClassName(); }

    void readData(TReader &reader) override;
    void writeData(TWriter &writer) const override;
    // Sets the version to 1 and renders the identity, fields and methods.
    void writeXML(TStream &stream) const override;

    TConnectorObjectFieldCollection &getFields() { return m_fields; }
    const TConnectorObjectFieldCollection &getFields() const { return m_fields; }
    TServletMethodCollection &getMethods() { return m_methods; }
    const TServletMethodCollection &getMethods() const { return m_methods; }
    TConnector *getOwner() const { return m_owner; }
    void setOwner(TConnector *owner) { m_owner = owner; }

private:
    TConnectorObjectFieldCollection m_fields;
    TServletMethodCollection m_methods;
    TConnector *m_owner = nullptr; // not owned
};
