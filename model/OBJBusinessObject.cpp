/*
 * Files, renders and scripts a business-object node. Reading and writing handle the base record,
 * then the stored strings, then the fields, in the same order both ways, while the XML carries
 * only the identity and the fields. Script generation writes the node's create_bo block and,
 * separately, the run_method lines that the caller places after all blocks. Connector-object
 * fields are copied in as new business-object fields.
 */
#include "OBJBusinessObject.h"

#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/OBJTextObject.h"
#include "model/Objbusinessobjectfield.h"
#include "model/Objconnectorobjectfield.h"
#include "model/StringListFiling.h"
#include "platform/Prompter.h"
#include "platform/TFiler.h"

void TBusinessObject::readData(TReader &reader)
{
    TConnectableObject::readData(reader);
    readStringList(reader, m_storedStrings);
    m_fields.readData(reader);
}

void TBusinessObject::writeData(TWriter &writer) const
{
    TConnectableObject::writeData(writer);
    writeStringList(writer, m_storedStrings);
    m_fields.writeData(writer);
}

void TBusinessObject::writeXML(TStream &stream) const
{
    storeVersion(1);
    writeXMLStartTag(stream, className());
    writeXMLIdentity(stream);
    m_fields.writeXML(stream);
    writeXMLEndTag(stream, className());
}

void TBusinessObject::writeScriptCode(TStringList &)
{
}

void TBusinessObject::writeScriptCode(TStringList &script, TStringList &runLines)
{
    prompter().messageBox(
        "TBusinessObject::writeScriptCode.", "Hello1", PromptButtons::Ok, PromptIcon::None);
    setReadOnlyColumn(255);
    script.add("     create_bo", this);
    script.add("     {", this);
    for (const auto &[code, connection] : getConnections()) {
        TConnectableObject *farEnd = connection->getToObject();
        // A connection with a null far end fails both casts and adds nothing.
        if (auto *note = dynamic_cast<TTextObject *>(farEnd)) {
            note->writeScriptCode(script, 10, false);
        } else if (auto *connector = dynamic_cast<TConnector *>(farEnd);
                   connector && connection->getDirection() == TConnection::Forward) {
            // Each bound object gives one line per forward connector link: connector "Crm" and
            // bound "Order" give "     run_method Crm.Order.SetOrder".
            for (const TStringList::Line &bound : m_boundObjects)
                runLines.add("     run_method " + connector->getName() + "." + bound.text + ".Set"
                        + bound.text,
                    bound.object);
        }
    }
    // Field lines follow the note comments, inside the braces.
    for (const auto &[code, field] : m_fields)
        field->writeScriptCode(script);
    script.add("     }", this);
    script.add("");
}

void TBusinessObject::addConnectorObjectFields(const TConnectorObject &connectorObject)
{
    // A connector object read from a file has no owner until the transaction is linked again;
    // its fields then carry empty connector names rather than failing.
    const TConnector *owner = connectorObject.getOwner();
    const std::string ownerName = owner ? owner->getName() : std::string();
    const std::string displayName = owner ? owner->getServletDisplayName() : std::string();
    const std::string typeName = owner ? owner->getServletTypeName() : std::string();
    for (const auto &[code, field] : connectorObject.getFields()) {
        // With owner "Crm", display name "CRM" and object "Order", field "Id" is coded
        // "Crm.Order.Id" with the second string "CRM:Order.Id"; without an owner these become
        // ".Order.Id" and ":Order.Id".
        auto made = std::make_unique<TBusinessObjectField>(
            ownerName + "." + connectorObject.getName() + "." + field->getName(),
            displayName + ":" + connectorObject.getName() + "." + field->getName());
        made->setServletDisplayName(displayName);
        made->setServletTypeName(typeName);
        m_fields.add(std::move(made));
    }
}
