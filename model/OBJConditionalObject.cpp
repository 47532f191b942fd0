/*
 * Files a conditional node as the base record followed by its condition, true and false lists,
 * read in the order they are written. It also turns the node into a braced block of script lines
 * with an optional else.
 */
#include "OBJConditionalObject.h"

#include "model/OBJConnection.h"
#include "model/OBJTextObject.h"
#include "model/StringListFiling.h"
#include "platform/Prompter.h"
#include "platform/TFiler.h"

void TConditionalObject::readData(TReader &reader)
{
    TConnectableObject::readData(reader);
    readStringList(reader, m_condition);
    readStringList(reader, m_trueStatements);
    readStringList(reader, m_falseStatements);
}

void TConditionalObject::writeData(TWriter &writer) const
{
    TConnectableObject::writeData(writer);
    writeStringList(writer, m_condition);
    writeStringList(writer, m_trueStatements);
    writeStringList(writer, m_falseStatements);
}

void TConditionalObject::writeScriptCode(TStringList &script)
{
    prompter().messageBox(
        "TConditionalObject::writeScriptCode.", "Hello1", PromptButtons::Ok, PromptIcon::None);
    for (const auto &[code, connection] : getConnections()) {
        if (auto *note = dynamic_cast<TTextObject *>(connection->getToObject()))
            note->writeScriptCode(script, 5, true);
    }
    // Without a condition, only the note comments are written, with no blank separator line.
    if (m_condition.empty())
        return;
    // The whole text of the condition: every line, the last one included, ends in CR LF.
    script.add("     " + m_condition.text(), this);
    // Braces and else lines carry no object; the condition and statement lines are tied to this
    // node.
    script.add("     {");
    for (const TStringList::Line &statement : m_trueStatements)
        script.add(std::string(10, ' ') + statement.text, this);
    script.add("     }");
    // The else block appears only when there is at least one false statement; an empty true list
    // still gives an empty pair of braces.
    if (!m_falseStatements.empty()) {
        script.add("     else");
        script.add("     {");
        for (const TStringList::Line &statement : m_falseStatements)
            script.add(std::string(10, ' ') + statement.text, this);
        script.add("     }");
    }
    script.add("");
}
