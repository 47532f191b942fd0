#pragma once

// TTextObject: a text note on the canvas; its lines become comment lines of the script. Pinned
// is the editor's mark of a note fixed in place. Its lines never reach XML.

#include "model/OBJConnectableObject.h"
#include "platform/TStringList.h"

class TTextObject : public TConnectableObject
{
public:
    TTextObject() = default;

    static const char *staticClassName() { return "TTextObject"; }
    const char *className() const override { return staticClassName(); }

    void readData(TReader &reader) override;
    void writeData(TWriter &writer) const override;
    // Sets the version to 1 and renders the identity inside a "TTextObject" element.
    void writeXML(TStream &stream) const override;
    RgbColor getColor() const override { return { 160, 220, 140 }; }

    // The virtual writer does nothing: a note writes through the one below.
    void writeScriptCode(TStringList &script) override;
    // One comment line per line of the note, indent blanks then "// "; then an empty line
    // unless noBlankLine.
    void writeScriptCode(TStringList &script, int indent, bool noBlankLine);

    bool getPinned() const { return m_pinned; }
    void setPinned(bool pinned) { m_pinned = pinned; }
    TStringList &getLines() { return m_lines; }
    const TStringList &getLines() const { return m_lines; }

private:
    bool m_pinned = false;
    TStringList m_lines;
};
