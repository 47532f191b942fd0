#pragma once

// TTransaction: the diagram document, one business process. It owns its five kinds of node
// (business objects, connectors, text notes, conditional objects, transformers), each kind in
// a collection ordered by code. readData and writeData are the transaction file; after
// readData the caller runs linkReferences so that connections find their nodes again.

#include "model/OBJBusinessObject.h"
#include "model/OBJConditionalObject.h"
#include "model/OBJConnectableObject.h"
#include "model/OBJConnector.h"
#include "model/OBJTextObject.h"
#include "model/OBJTransformer.h"

class TTransaction : public TConnectableObject
{
public:
    static const char *staticClassName() { return "TTransaction"; }
    const char *className() const override { return staticClassName(); }

    // Shows the boxes "Hello1" to "Hello5" (caption "Here") after the first five steps.
    void readData(TReader &reader) override;
    void writeData(TWriter &writer) const override;
    // The transaction's own element (version 1), then its five collections.
    void writeXML(TStream &stream) const override;

    // "<name>:", "{", the blocks of business objects and conditional objects, the run lines,
    // "}".
    void writeScriptCode(TStringList &script) override;
    // Renames the transaction to the text before the line's first ":" (the whole line when
    // it has none).
    void readScriptCode(const std::string &line) override;

    // Sets again what a file does not hold: each connection's ends (the node it belongs to and
    // the node named like the connection, preferring one that holds a matching connection
    // back; silver, with the far end's servlet strings) and each connector object's owner.
    // A connection whose far end is not found keeps null ends.
    void linkReferences();

    TBusinessObjectCollection &getBusinessObjects() { return m_businessObjects; }
    const TBusinessObjectCollection &getBusinessObjects() const { return m_businessObjects; }
    TConnectorCollection &getConnectors() { return m_connectors; }
    const TConnectorCollection &getConnectors() const { return m_connectors; }
    TTextObjectCollection &getTextObjects() { return m_textObjects; }
    const TTextObjectCollection &getTextObjects() const { return m_textObjects; }
    TConditionalObjectCollection &getConditionalObjects() { return m_conditionalObjects; }
    const TConditionalObjectCollection &getConditionalObjects() const
    {
        return m_conditionalObjects;
    }
    TTransformerCollection &getTransformers() { return m_transformers; }
    const TTransformerCollection &getTransformers() const { return m_transformers; }

private:
    TBusinessObjectCollection m_businessObjects;
    TConnectorCollection m_connectors;
    TTextObjectCollection m_textObjects;
    TConditionalObjectCollection m_conditionalObjects;
    TTransformerCollection m_transformers;
};

// Generate Command Script without the viewer: the notes without connections (indent 0, each
// followed by an empty line), then the transaction's lines, appended to script.
void generateCommandScript(TTransaction &transaction, TStringList &script);
