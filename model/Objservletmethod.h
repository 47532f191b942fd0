#pragma once

// TServletMethod: one method of a connector object or of a transformer, known by its code and
// name. Its writer keeps the version it holds.

#include "model/OBJPersistentEx.h"

class TServletMethod : public TPersistentEx
{
public:
    TServletMethod() = default;
    TServletMethod(std::string code, std::string name)
        : TPersistentEx(std::move(code), std::move(name))
    {
    }

    static const char *staticClassName() { return "TServletMethod"; }
    const char *className() const override { return staticClassName(); }
};
