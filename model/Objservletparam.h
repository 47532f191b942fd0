#pragma once

// TServletParam: one configuration parameter of a servlet as the server describes it; the
// catalogue gives it the parameter's key as code and its value as name. Its own value is kept
// in the file but never in XML.

#include "model/OBJPersistentEx.h"

class TServletParam : public TPersistentEx
{
public:
    TServletParam() = default;
    TServletParam(std::string code, std::string name)
        : TPersistentEx(std::move(code), std::move(name))
    {
    }

    static const char *staticClassName() { return "TServletParam"; }
    const char *className() const override { return staticClassName(); }

    void readData(TReader &reader) override;
    // Version 0, the identity, then the value.
    void writeData(TWriter &writer) const override;

    const std::string &getValue() const { return m_value; }
    void setValue(std::string value) { m_value = std::move(value); }

private:
    std::string m_value;
};
