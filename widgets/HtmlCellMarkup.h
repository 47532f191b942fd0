#pragma once

// The little markup a grid cell may carry, read into runs the grid paints: a picture tag
// <IMG src="idx:N" ...> anywhere (picture N of the grid's image list) and a whole-cell bold
// wrapper <b>...</b>. Everything else is literal text, so a name holding '<' or '&' shows as
// typed and never as markup.

#include <QString>

#include <vector>

struct HtmlCellRun {
    enum class Kind { Text, Picture };

    Kind kind = Kind::Text;
    QString text; // Text runs only
    bool bold = false; // Text runs only
    int picture = -1; // Picture runs only: the index into the image list

    bool operator==(const HtmlCellRun &) const = default;
};

// The runs of one cell's text, in order. Empty text gives no run; text without markup gives
// one plain text run holding it unchanged.
std::vector<HtmlCellRun> parseHtmlCell(const QString &cellText);

// True when the text holds no markup the grid would draw differently from plain text.
bool isPlainCellText(const QString &cellText);
