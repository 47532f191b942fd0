/*
 * Binds a connector object to a business object: its fields and name are added, then every forward
 * connection turns red, along with the one its far end holds under this object's name.
 */
#include "designer/inspector/ConnectorObjectBinding.h"

#include "model/OBJBusinessObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnectorObject.h"

void bindConnectorObject(TBusinessObject &businessObject, const TConnectorObject &connectorObject)
{
    businessObject.addConnectorObjectFields(connectorObject);
    businessObject.getBoundObjects().add(connectorObject.getName());
    // Every forward link reddens, whatever node it reaches, as binding always has.
    for (const auto &[code, connection] : businessObject.getConnections()) {
        if (connection->getDirection() != TConnection::Forward)
            continue;
        connection->setColor(NodeColors::Red);
        TConnectableObject *farEnd = connection->getToObject();
        if (!farEnd)
            continue;
        // A far end with no link of that name is left alone.
        if (TConnection *back = farEnd->getConnections().findByName(businessObject.getName()))
            back->setColor(NodeColors::Red);
    }
}
