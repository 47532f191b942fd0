#pragma once

// TMyString: a connectable object with nothing of its own; every connector holds one, and
// nothing reads it or stores it.

#include "model/OBJConnectableObject.h"

class TMyString : public TConnectableObject
{
public:
    TMyString() = default;

    static const char *staticClassName() { return "TMyString"; }
    const char *className() const override { return staticClassName(); }

    // Sets the version to 1 and renders the identity inside a "TMyString" element.
    void writeXML(TStream &stream) const override;
};
