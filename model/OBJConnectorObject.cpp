/*
 * Files a connector object as its identity record, fields and methods, in the same order both
 * ways. Only the constructor or setOwner sets the owner pointer; readData never touches it.
 */
#include "OBJConnectorObject.h"

#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"
#include "platform/TFiler.h"

TConnectorObject::TConnectorObject(TConnector *owner, std::string code, std::string name)
    : TPersistentEx(std::move(code), std::move(name))
    , m_owner(owner)
{
}

void TConnectorObject::readData(TReader &reader)
{
    TPersistentEx::readData(reader);
    m_fields.readData(reader);
    m_methods.readData(reader);
}

void TConnectorObject::writeData(TWriter &writer) const
{
    // Version 0 must be stored before the identity record that carries it is written.
    storeVersion(0);
    TPersistentEx::writeData(writer);
    m_fields.writeData(writer);
    m_methods.writeData(writer);
}

void TConnectorObject::writeXML(TStream &stream) const
{
    storeVersion(1);
    writeXMLStartTag(stream, className());
    writeXMLIdentity(stream);
    m_fields.writeXML(stream);
    m_methods.writeXML(stream);
    writeXMLEndTag(stream, className());
}
