/*
 * Decides whether one edit keeps bound lines intact, looking up each line's binding through the
 * given function.
 */
#include "widgets/FixedColumnRule.h"

bool fixedColumnsAllow(const LineEdit &edit, const std::function<LineBinding(int line)> &bindingOf)
{
    if (edit.firstLine != edit.lastLine) {
        for (int line = edit.firstLine; line <= edit.lastLine; ++line) {
            if (bindingOf(line).bound)
                return false;
        }
        return true;
    }
    LineBinding binding = bindingOf(edit.firstLine);
    if (edit.firstColumn < binding.fixedColumns)
        return false;
    // Example: with 4 fixed columns and length 12, a break at column 12 passes and a break at
    // column 8 is refused.
    if (edit.insertsLineBreak && binding.bound)
        return edit.firstColumn == binding.length && edit.lastColumn == binding.length;
    return true;
}
