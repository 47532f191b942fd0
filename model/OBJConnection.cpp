/*
 * Files a connection as the base record plus its direction, cut to one byte; its ends and colour
 * are not stored.
 */
#include "OBJConnection.h"

#include "platform/TFiler.h"

void TConnection::readData(TReader &reader)
{
    TConnectableObject::readData(reader);
    m_direction = static_cast<std::uint8_t>(reader.readInteger());
}

void TConnection::writeData(TWriter &writer) const
{
    TConnectableObject::writeData(writer);
    writer.writeInteger(m_direction);
}

int TConnection::showDialog(TObject *, bool)
{
    return 0;
}
