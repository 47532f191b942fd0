#pragma once

// The rule that keeps the fixed part of a code editor's lines intact. A line is bound when
// it carries a node or has fixed columns; its first fixedColumns characters must not change,
// and the line must stay one line. An edit replaces the text between two positions (equal
// for a pure insertion) and may insert a line break. It is refused when:
//  - it starts left of the fixed columns of its line;
//  - it spans several lines of which any is bound (joining or deleting bound lines);
//  - it breaks a bound line anywhere but at its end.
// Unbound lines can be edited everywhere.

#include <functional>

struct LineBinding {
    bool bound = false;
    int fixedColumns = 0;
    int length = 0; // in characters, without the line break

    bool operator==(const LineBinding &) const = default;
};

struct LineEdit {
    int firstLine = 0;
    int firstColumn = 0;
    int lastLine = 0;
    int lastColumn = 0;
    bool insertsLineBreak = false;
};

bool fixedColumnsAllow(const LineEdit &edit, const std::function<LineBinding(int line)> &bindingOf);
