/*
 * Files a servlet parameter as its inherited identity followed by its value string, in the same
 * order both ways.
 */
#include "Objservletparam.h"

#include "platform/TFiler.h"

void TServletParam::readData(TReader &reader)
{
    TPersistentEx::readData(reader);
    m_value = reader.readString();
}

void TServletParam::writeData(TWriter &writer) const
{
    storeVersion(0);
    TPersistentEx::writeData(writer);
    writer.writeString(m_value);
}
