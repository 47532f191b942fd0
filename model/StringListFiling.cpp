/*
 * Stores a TStringList as a filer list of its lines' text. Reading appends each string until the
 * reader reports the end of the list.
 */
#include "StringListFiling.h"

#include "platform/TFiler.h"
#include "platform/TStringList.h"

void readStringList(TReader &reader, TStringList &lines)
{
    reader.readListBegin();
    while (!reader.endOfList())
        lines.add(reader.readString());
    reader.readListEnd();
}

void writeStringList(TWriter &writer, const TStringList &lines)
{
    writer.writeListBegin();
    for (const TStringList::Line &line : lines)
        writer.writeString(line.text);
    writer.writeListEnd();
}
