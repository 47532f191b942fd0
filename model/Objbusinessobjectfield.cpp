#include "Objbusinessobjectfield.h"

#include "model/OBJConnector.h"
#include "platform/Prompter.h"
#include "platform/TFiler.h"
#include "platform/TStringList.h"
#include "platform/Trim.h"

namespace
{

void eraseFirstQuote(std::string &text)
{
    std::size_t quote = text.find('"');
    if (quote != std::string::npos)
        text.erase(quote, 1);
}

} // namespace

void TBusinessObjectField::readData(TReader &reader)
{
    TPersistentEx::readData(reader);
    m_value = reader.readString();
}

void TBusinessObjectField::writeData(TWriter &writer) const
{
    storeVersion(0);
    TPersistentEx::writeData(writer);
    writer.writeString(m_value);
}

void TBusinessObjectField::writeScriptCode(TStringList &script)
{
    prompter().messageBox(
        "TBusinessObjectField::writeScriptCode.", "Hello1", PromptButtons::Ok, PromptIcon::None);
    std::string quote = "\"";
    if (!m_value.empty()) {
        std::size_t dot = m_value.find('.');
        std::string prefix = dot == std::string::npos ? std::string() : m_value.substr(0, dot);
        // A value that starts with a catalogue connector's name is a reference, not a literal.
        if (ConnectorCollection() && ConnectorCollection()->findByNameLower(prefix))
            quote.clear();
    }
    std::string head = std::string(10, ' ') + getName() + " = ";
    setReadOnlyColumn(static_cast<int>(head.size()));
    script.add(head + quote + m_value + quote, this);
}

void TBusinessObjectField::readScriptCode(const std::string &line)
{
    std::string text = Trim(line);
    std::size_t equals = text.find('=');
    // The value starts two characters after the "=" (past the blank), or at the second
    // character when there is no "=".
    std::size_t start = equals == std::string::npos ? 1 : equals + 2;
    text = start < text.size() ? Trim(text.substr(start)) : std::string();
    eraseFirstQuote(text);
    eraseFirstQuote(text);
    m_value = text;
}
