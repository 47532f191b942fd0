/*
 * Files a transformer as its connectable base data, then its servlet params, then its methods, in
 * the same order for reading and writing. It keeps one process-wide transformer catalogue, which
 * TransformerCollection reads and setTransformerCollection replaces.
 */
#include "OBJTransformer.h"

#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "platform/Prompter.h"
#include "platform/TFiler.h"

namespace
{

std::unique_ptr<TTransformerCollection> &transformerCatalogue()
{
    // Stays null until setTransformerCollection installs a catalogue.
    static std::unique_ptr<TTransformerCollection> catalogue;
    return catalogue;
}

} // namespace

void TTransformer::readData(TReader &reader)
{
    TConnectableObject::readData(reader);
    m_params.readData(reader);
    m_methods.readData(reader);
}

void TTransformer::writeData(TWriter &writer) const
{
    TConnectableObject::writeData(writer);
    m_params.writeData(writer);
    m_methods.writeData(writer);
}

void TTransformer::writeXML(TStream &) const
{
}

void TTransformer::writeScriptCode(TStringList &)
{
    prompter().messageBox(
        "TTransformer::writeScriptCode", "Hello1", PromptButtons::Ok, PromptIcon::None);
}

TTransformerCollection *TransformerCollection()
{
    return transformerCatalogue().get();
}

std::unique_ptr<TTransformerCollection> setTransformerCollection(
    std::unique_ptr<TTransformerCollection> catalogue)
{
    // The swap hands the previous catalogue back to the caller, who then owns it; passing null
    // empties the slot.
    transformerCatalogue().swap(catalogue);
    return catalogue;
}
