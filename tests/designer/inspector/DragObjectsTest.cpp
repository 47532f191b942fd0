/*
 * Checks the drag objects the inspector hands out: referenceText joins the connector's, object's
 * and item's names with dots, and DragObjectMimeData carries one DragObject under its own MIME
 * type. dragObjectOf gets the payload back from that kind of mime data and returns nothing for
 * other mime data, even with the same format and matching text, or for null.
 */
#include "designer/inspector/DragObjects.h"

#include "model/OBJConnector.h"
#include "model/OBJConnectorObject.h"
#include "model/Objconnectorobjectfield.h"
#include "model/Objservletmethod.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace
{

TEST(DragObjects, ReferenceTextNamesNodeObjectAndItem)
{
    TConnector connector("C1", "Connector1");
    TConnectorObject customer(&connector, "Customer", "Customer");
    TConnectorObjectField id("Id", "Id");
    TServletMethod send("Send", "Send");
    // Names, not codes, make up the text: "Connector1", not "C1".
    EXPECT_EQ(referenceText(TConnectorObjectFieldDragObject { &id, &customer, &connector }),
        "Connector1.Customer.Id");
    EXPECT_EQ(referenceText(TServletMethodDragObject { &send, &customer, &connector }),
        "Connector1.Customer.Send");
}

TEST(DragObjects, PayloadTravelsInItsOwnMimeDataAndForeignDataCarriesNone)
{
    TConnector connector("C1", "Connector1");
    TConnectorObject customer(&connector, "Customer", "Customer");
    DragObjectMimeData data(TConnectorObjectDragObject { &connector, &customer });
    EXPECT_TRUE(data.hasFormat(DragObjectMimeData::mimeType()));
    const std::optional<DragObject> carried = dragObjectOf(&data);
    ASSERT_TRUE(carried.has_value());
    const auto *object = std::get_if<TConnectorObjectDragObject>(&*carried);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->connectorObject, &customer);
    EXPECT_EQ(object->connector, &connector);

    QMimeData foreign;
    // Bytes under the same format and matching text still carry no payload, as only
    // DragObjectMimeData itself yields one.
    foreign.setData(DragObjectMimeData::mimeType(), QByteArray("forged"));
    foreign.setText(QStringLiteral("Connector1.Customer.Id"));
    EXPECT_FALSE(dragObjectOf(&foreign).has_value());
    EXPECT_FALSE(dragObjectOf(nullptr).has_value());
}

} // namespace
