/*
 * Copies a template node's servlet setup into a connector or transformer: the three servlet
 * strings, then methods, connector objects with their fields and methods, and parameters. Copies
 * are added to node's collections, which are not cleared first.
 */
#include "designer/editor/NodeTemplates.h"

#include "model/OBJConnector.h"
#include "model/OBJTransformer.h"

#include <memory>

namespace
{

void copyServletStrings(TConnectableObject &node, const TConnectableObject &source)
{
    node.setServletHostName(source.getServletHostName());
    node.setServletTypeName(source.getServletTypeName());
    node.setServletDisplayName(source.getServletDisplayName());
}

template <class Element, class Collection> void copyCodes(Collection &into, const Collection &from)
{
    // Each element is rebuilt from its code alone, passed as both constructor arguments; nothing
    // else of the source element is copied.
    for (const auto &[code, element] : from)
        into.add(std::make_unique<Element>(code, code));
}

void copyParams(TServletParamCollection &into, const TServletParamCollection &from)
{
    // Parameters keep their name as well as their code.
    for (const auto &[code, param] : from)
        into.add(std::make_unique<TServletParam>(code, param->getName()));
}

} // namespace

void copyConnectorTemplate(TConnector &node, const TConnector &source)
{
    copyServletStrings(node, source);
    for (const auto &[code, object] : source.getConnectorObjects()) {
        // The copy is built with node as its first argument, and its fields and methods are filled
        // before it is added.
        auto copy = std::make_unique<TConnectorObject>(&node, code, code);
        copyCodes<TConnectorObjectField>(copy->getFields(), object->getFields());
        copyCodes<TServletMethod>(copy->getMethods(), object->getMethods());
        node.getConnectorObjects().add(std::move(copy));
    }
    copyParams(node.getParams(), source.getParams());
}

void copyTransformerTemplate(TTransformer &node, const TTransformer &source)
{
    copyServletStrings(node, source);
    copyCodes<TServletMethod>(node.getMethods(), source.getMethods());
    copyParams(node.getParams(), source.getParams());
}
