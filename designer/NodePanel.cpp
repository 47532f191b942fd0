/*
 * Builds the canvas panel named after its node, and on request copies the panel's position and
 * size back into that node.
 */
#include "designer/NodePanel.h"

#include "model/OBJConnectableObject.h"
#include "platform/qt/Latin1Text.h"

NodePanel::NodePanel(TConnectableObject &node, QWidget *canvas)
    : QWidget(canvas)
    , m_node(&node)
{
    setObjectName(toQString(node.getName()));
}

void NodePanel::storeGeometry() const
{
    m_node->setTop(y());
    m_node->setLeft(x());
    m_node->setWidth(width());
    m_node->setHeight(height());
}
