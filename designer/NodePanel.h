#pragma once

// NodePanel: the captioned panel that shows one node of the current transaction on the
// editor's canvas. It points to its node (its tag) and never owns it; the editor keeps the
// way from node to panel and frees the panels when another tab is shown or the node goes.
// A panel must not outlive its node.

#include <QWidget>

class TConnectableObject;

class NodePanel : public QWidget
{
    Q_OBJECT

public:
    // A panel on canvas showing node, with the node's name as its object name.
    NodePanel(TConnectableObject &node, QWidget *canvas);

    TConnectableObject &node() const { return *m_node; }

    // Writes the panel's place and size (its full height) back into the node.
    void storeGeometry() const;

private:
    TConnectableObject *m_node; // not owned
};
