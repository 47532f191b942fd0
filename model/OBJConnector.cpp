#include "OBJConnector.h"

#include "model/OBJConnectorObject.h"
#include "model/OBJString.h"
#include "model/Objservletparam.h"
#include "platform/TFiler.h"

namespace
{

std::unique_ptr<TConnectorCollection> &connectorCatalogue()
{
    static std::unique_ptr<TConnectorCollection> catalogue;
    return catalogue;
}

} // namespace

TConnector::TConnector()
    : m_connectorObjects(std::make_unique<TConnectorObjectCollection>())
    , m_params(std::make_unique<TServletParamCollection>())
    , m_myString(std::make_unique<TMyString>())
{
}

TConnector::TConnector(std::string code, std::string name)
    : TConnectableObject(std::move(code), std::move(name))
    , m_connectorObjects(std::make_unique<TConnectorObjectCollection>())
    , m_params(std::make_unique<TServletParamCollection>())
    , m_myString(std::make_unique<TMyString>())
{
}

TConnector::~TConnector()
{
    m_connectorObjects->clear();
    m_params->clear();
}

void TConnector::readData(TReader &reader)
{
    TConnectableObject::readData(reader);
    m_connectorObjects->readData(reader);
    m_params->readData(reader);
}

void TConnector::writeData(TWriter &writer) const
{
    TConnectableObject::writeData(writer);
    m_connectorObjects->writeData(writer);
    m_params->writeData(writer);
}

void TConnector::writeXML(TStream &stream) const
{
    storeVersion(1);
    writeXMLStartTag(stream, className());
    writeXMLIdentity(stream);
    m_connectorObjects->writeXML(stream);
    writeXMLEndTag(stream, className());
}

TConnectorCollection *ConnectorCollection()
{
    return connectorCatalogue().get();
}

std::unique_ptr<TConnectorCollection> setConnectorCollection(
    std::unique_ptr<TConnectorCollection> catalogue)
{
    connectorCatalogue().swap(catalogue);
    return catalogue;
}
