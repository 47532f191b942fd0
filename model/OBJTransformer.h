#pragma once

// TTransformer: a transformer node, or an entry of the transformer catalogue that such nodes
// start as copies of. It owns its parameters and methods; it renders no XML at all.
// TransformerCollection() is the catalogue the server announced: null until the designer's
// start-up fills it with setTransformerCollection.

#include "model/OBJConnectableObject.h"
#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"

#include <memory>

class TTransformer : public TConnectableObject
{
public:
    using TConnectableObject::TConnectableObject;

    static const char *staticClassName() { return "TTransformer"; }
    const char *className() const override { return staticClassName(); }

    void readData(TReader &reader) override;
    void writeData(TWriter &writer) const override;
    void writeXML(TStream &stream) const override;
    RgbColor getColor() const override { return { 255, 176, 86 }; }
    // Shows its debug box and appends nothing; the script never asks a transformer.
    void writeScriptCode(TStringList &script) override;

    TServletParamCollection &getParams() { return m_params; }
    const TServletParamCollection &getParams() const { return m_params; }
    TServletMethodCollection &getMethods() { return m_methods; }
    const TServletMethodCollection &getMethods() const { return m_methods; }

private:
    TServletParamCollection m_params;
    TServletMethodCollection m_methods;
};

// The transformer catalogue; null until set.
TTransformerCollection *TransformerCollection();
// Installs a catalogue (null removes it) and returns the one it replaces.
std::unique_ptr<TTransformerCollection> setTransformerCollection(
    std::unique_ptr<TTransformerCollection> catalogue);
