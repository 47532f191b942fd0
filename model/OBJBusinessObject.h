#pragma once

// TBusinessObject: a business-object node with its fields (owned) and the names of the
// connector objects dropped on it (boundObjects, in the order of the drops, not stored in
// files). storedStrings is kept in files as it was read; nothing else uses it.

#include "model/OBJConnectableObject.h"
#include "model/Objbusinessobjectfield.h"
#include "platform/TStringList.h"

class TConnectorObject;

class TBusinessObject : public TConnectableObject
{
public:
    static const char *staticClassName() { return "TBusinessObject"; }
    const char *className() const override { return staticClassName(); }

    void readData(TReader &reader) override;
    void writeData(TWriter &writer) const override;
    // Sets the version to 1 and renders the identity and the fields.
    void writeXML(TStream &stream) const override;
    RgbColor getColor() const override { return { 175, 215, 255 }; }

    // The virtual writer does nothing: the transaction calls the one with the side list.
    void writeScriptCode(TStringList &script) override;
    // The create_bo block into script; the run_method lines of forward links to connectors
    // into runLines, which the transaction appends after all blocks.
    void writeScriptCode(TStringList &script, TStringList &runLines);

    // One new field per field of connectorObject, coded "<connector>.<object>.<field>"; a field
    // already present under that code stays as it is. The caller records the binding in
    // boundObjects.
    void addConnectorObjectFields(const TConnectorObject &connectorObject);

    TBusinessObjectFieldCollection &getFields() { return m_fields; }
    const TBusinessObjectFieldCollection &getFields() const { return m_fields; }
    TStringList &getBoundObjects() { return m_boundObjects; }
    const TStringList &getBoundObjects() const { return m_boundObjects; }
    const TStringList &getStoredStrings() const { return m_storedStrings; }

private:
    TStringList m_storedStrings;
    TBusinessObjectFieldCollection m_fields;
    TStringList m_boundObjects;
};
