#include "OBJTransformer.h"

#include "model/Objservletmethod.h"
#include "model/Objservletparam.h"
#include "platform/Prompter.h"
#include "platform/TFiler.h"

namespace
{

std::unique_ptr<TTransformerCollection> &transformerCatalogue()
{
    static std::unique_ptr<TTransformerCollection> catalogue;
    return catalogue;
}

} // namespace

TTransformer::TTransformer()
    : m_params(std::make_unique<TServletParamCollection>())
    , m_methods(std::make_unique<TServletMethodCollection>())
{
}

TTransformer::TTransformer(std::string code, std::string name)
    : TConnectableObject(std::move(code), std::move(name))
    , m_params(std::make_unique<TServletParamCollection>())
    , m_methods(std::make_unique<TServletMethodCollection>())
{
}

TTransformer::~TTransformer()
{
    m_params->clear();
    m_methods->clear();
}

void TTransformer::readData(TReader &reader)
{
    TConnectableObject::readData(reader);
    m_params->readData(reader);
    m_methods->readData(reader);
}

void TTransformer::writeData(TWriter &writer) const
{
    TConnectableObject::writeData(writer);
    m_params->writeData(writer);
    m_methods->writeData(writer);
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
    transformerCatalogue().swap(catalogue);
    return catalogue;
}
