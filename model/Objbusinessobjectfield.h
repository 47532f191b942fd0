#pragma once

// TBusinessObjectField: one field of a business object with the value the script assigns it.
// Only its identity and its value are stored; its servlet strings come from the connector
// object that gave it, its read-only column from script generation.

#include "model/OBJConnectableObject.h"

class TBusinessObjectField : public TConnectableObject
{
public:
    TBusinessObjectField() = default;
    TBusinessObjectField(std::string code, std::string name)
        : TConnectableObject(std::move(code), std::move(name))
    {
    }

    static const char *staticClassName() { return "TBusinessObjectField"; }
    const char *className() const override { return staticClassName(); }

    // Code, name, version, then the value: no geometry and no connections.
    void readData(TReader &reader) override;
    void writeData(TWriter &writer) const override;

    // The assignment line: ten blanks, name, " = ", then the value, quoted unless the text
    // before its first "." names a catalogue connector (letter case ignored).
    void writeScriptCode(TStringList &script) override;
    // Takes the value back from an edited assignment line.
    void readScriptCode(const std::string &line) override;

    const std::string &getValue() const { return m_value; }
    void setValue(std::string value) { m_value = std::move(value); }

private:
    std::string m_value;
};
