#pragma once

// TConnection: one end's view of a link between two nodes. The node holding it is fromObject,
// the node at the other end toObject; neither is owned, and both are null for a connection
// read from a file until TTransaction::linkReferences runs. Every user of a connection skips
// it while an end is null. The editor names a connection after the node at its far end.

#include "model/OBJConnectableObject.h"

#include <cstdint>

class TConnection : public TConnectableObject
{
public:
    // How a link is drawn and read by the script: 0 reverse (held by the far end of a forward
    // link), 1 forward, 2 both, 3 attachment of a note or conditional object.
    enum Direction : std::uint8_t { Reverse = 0, Forward = 1, Both = 2, Attachment = 3 };

    TConnection() = default;

    static const char *staticClassName() { return "TConnection"; }
    const char *className() const override { return staticClassName(); }

    void readData(TReader &reader) override;
    void writeData(TWriter &writer) const override;
    int showDialog(TObject *owner, bool flag) override;

    RgbColor getColor() const override { return m_color; }
    void setColor(RgbColor color) { m_color = color; }
    TConnectableObject *getFromObject() const { return m_fromObject; }
    void setFromObject(TConnectableObject *node) { m_fromObject = node; }
    TConnectableObject *getToObject() const { return m_toObject; }
    void setToObject(TConnectableObject *node) { m_toObject = node; }
    std::uint8_t getDirection() const { return m_direction; }
    void setDirection(std::uint8_t direction) { m_direction = direction; }

private:
    TConnectableObject *m_fromObject = nullptr; // not owned
    TConnectableObject *m_toObject = nullptr; // not owned
    std::uint8_t m_direction = 0;
    RgbColor m_color;
};
