#pragma once

// TConnectorObjectField: one field of a connector object, known by its code and name. Its writer
// keeps the version it holds (an earlier file's value survives a save).

#include "model/OBJPersistentEx.h"

class TConnectorObjectField : public TPersistentEx
{
public:
    TConnectorObjectField() = default;
    TConnectorObjectField(std::string code, std::string name)
        : TPersistentEx(std::move(code), std::move(name))
    {
    }

    static const char *staticClassName() { return "TConnectorObjectField"; }
    const char *className() const override { return staticClassName(); }
};
