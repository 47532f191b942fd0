/*
 * Files the state shared by every canvas node: the identity record, the four geometry integers,
 * the owned connections and the read-only column, read back in exactly the order they are written.
 * The servlet strings are not in the stream, so readData leaves them as they were.
 */
#include "OBJConnectableObject.h"

#include "model/OBJConnection.h"
#include "platform/Prompter.h"
#include "platform/TFiler.h"

TConnectableObject::TConnectableObject() = default;

TConnectableObject::TConnectableObject(std::string code, std::string name)
    : TPersistentEx(std::move(code), std::move(name))
{
}

// Defined here, where the connection class the collection deletes is complete.
TConnectableObject::~TConnectableObject() = default;

void TConnectableObject::readData(TReader &reader)
{
    TPersistentEx::readData(reader);
    m_top = reader.readInteger();
    m_left = reader.readInteger();
    m_width = reader.readInteger();
    m_height = reader.readInteger();
    m_connections.readData(reader);
    m_readOnlyColumn = reader.readInteger();
}

void TConnectableObject::writeData(TWriter &writer) const
{
    // The version is set before the identity record is written, since that record carries it.
    storeVersion(0);
    TPersistentEx::writeData(writer);
    writer.writeInteger(m_top);
    writer.writeInteger(m_left);
    writer.writeInteger(m_width);
    writer.writeInteger(m_height);
    m_connections.writeData(writer);
    writer.writeInteger(m_readOnlyColumn);
}

void TConnectableObject::readScriptCode(const std::string &)
{
}

void TConnectableObject::writeScriptCode(TStringList &)
{
    prompter().messageBox(
        "TConnectableObject::writeScriptCode.", "Hello1", PromptButtons::Ok, PromptIcon::None);
}
