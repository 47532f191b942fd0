#pragma once

// TConditionalObject: a conditional node holding its condition's lines and the statements of
// its true and false branches, one per line (filled by the statement editor).

#include "model/OBJConnectableObject.h"
#include "platform/TStringList.h"

class TConditionalObject : public TConnectableObject
{
public:
    TConditionalObject() = default;

    static const char *staticClassName() { return "TConditionalObject"; }
    const char *className() const override { return staticClassName(); }

    void readData(TReader &reader) override;
    void writeData(TWriter &writer) const override;
    RgbColor getColor() const override { return { 255, 204, 153 }; }
    // The comment lines of attached notes, then (when there is a condition) the condition
    // line, ending in CR LF, and the branch blocks.
    void writeScriptCode(TStringList &script) override;

    TStringList &getCondition() { return m_condition; }
    const TStringList &getCondition() const { return m_condition; }
    TStringList &getTrueStatements() { return m_trueStatements; }
    const TStringList &getTrueStatements() const { return m_trueStatements; }
    TStringList &getFalseStatements() { return m_falseStatements; }
    const TStringList &getFalseStatements() const { return m_falseStatements; }

private:
    TStringList m_condition;
    TStringList m_trueStatements;
    TStringList m_falseStatements;
};
