/*
 * Files a text note as its connectable base data, then its lines, then the pinned flag, reading in
 * the same order it writes. In XML it renders only its identity. Its lines become indented script
 * comment lines.
 */
#include "OBJTextObject.h"

#include "model/StringListFiling.h"
#include "platform/Prompter.h"
#include "platform/TFiler.h"

#include <algorithm>

void TTextObject::readData(TReader &reader)
{
    TConnectableObject::readData(reader);
    readStringList(reader, m_lines);
    m_pinned = reader.readBoolean();
}

void TTextObject::writeData(TWriter &writer) const
{
    TConnectableObject::writeData(writer);
    writeStringList(writer, m_lines);
    writer.writeBoolean(m_pinned);
}

void TTextObject::writeXML(TStream &stream) const
{
    storeVersion(1);
    writeXMLStartTag(stream, className());
    writeXMLIdentity(stream);
    writeXMLEndTag(stream, className());
}

void TTextObject::writeScriptCode(TStringList &)
{
}

void TTextObject::writeScriptCode(TStringList &script, int indent, bool noBlankLine)
{
    prompter().messageBox(
        "TTextObject::writeScriptCode", "Hello1", PromptButtons::Ok, PromptIcon::None);
    // A negative indent counts as 0, so an indent of -2 gives an empty margin.
    std::string margin(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    for (const TStringList::Line &line : m_lines)
        script.add(margin + "// " + line.text, this);
    if (!noBlankLine)
        script.add("");
}
