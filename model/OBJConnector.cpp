/*
 * Files a connector as the base record, its connector objects and its parameters. It also holds
 * the process-wide connector catalogue in a function-local owner that is created on first use.
 */
#include "OBJConnector.h"

#include "model/OBJConnectorObject.h"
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

void TConnector::readData(TReader &reader)
{
    TConnectableObject::readData(reader);
    m_connectorObjects.readData(reader);
    m_params.readData(reader);
}

void TConnector::writeData(TWriter &writer) const
{
    TConnectableObject::writeData(writer);
    m_connectorObjects.writeData(writer);
    m_params.writeData(writer);
}

void TConnector::writeXML(TStream &stream) const
{
    storeVersion(1);
    writeXMLStartTag(stream, className());
    writeXMLIdentity(stream);
    m_connectorObjects.writeXML(stream);
    writeXMLEndTag(stream, className());
}

TConnectorCollection *ConnectorCollection()
{
    return connectorCatalogue().get();
}

std::unique_ptr<TConnectorCollection> setConnectorCollection(
    std::unique_ptr<TConnectorCollection> catalogue)
{
    // The swap leaves the previous catalogue in the argument, so the caller receives and owns it;
    // pointers taken earlier from ConnectorCollection stay valid only while the caller keeps it.
    connectorCatalogue().swap(catalogue);
    return catalogue;
}
