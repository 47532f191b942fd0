/*
 * Splits a cell's text into text and picture runs. An optional whole-cell bold wrapper is stripped
 * first and applies to every text run; then picture tags are cut out in order, with the text
 * between them kept literal.
 */
#include "widgets/HtmlCellMarkup.h"

#include <QRegularExpression>

namespace
{

const QString BoldOpen = QStringLiteral("<b>");
const QString BoldClose = QStringLiteral("</b>");

const QRegularExpression &pictureTag()
{
    static const QRegularExpression tag(
        QLatin1String(R"re(<img\s+src\s*=\s*"idx:(\d{1,6})"[^<>]*>)re"),
        QRegularExpression::CaseInsensitiveOption);
    return tag;
}

bool isBoldWrapped(const QString &text)
{
    // The size check keeps the body length computed in parseHtmlCell from going negative.
    return text.size() >= BoldOpen.size() + BoldClose.size()
        && text.startsWith(BoldOpen, Qt::CaseInsensitive)
        && text.endsWith(BoldClose, Qt::CaseInsensitive);
}

void appendText(std::vector<HtmlCellRun> &runs, const QString &text, bool bold)
{
    // Skipping empty pieces means that adjacent tags, or a tag at either end, produce no empty
    // text runs.
    if (text.isEmpty())
        return;
    HtmlCellRun run;
    run.text = text;
    run.bold = bold;
    runs.push_back(std::move(run));
}

} // namespace

bool isPlainCellText(const QString &cellText)
{
    // Text without '<' can hold neither markup form, so the regular expression is not run.
    if (!cellText.contains(QLatin1Char('<')))
        return true;
    return !isBoldWrapped(cellText) && !pictureTag().match(cellText).hasMatch();
}

std::vector<HtmlCellRun> parseHtmlCell(const QString &cellText)
{
    std::vector<HtmlCellRun> runs;
    const bool bold = isBoldWrapped(cellText);
    const QString body = bold
        ? cellText.mid(BoldOpen.size(), cellText.size() - BoldOpen.size() - BoldClose.size())
        : cellText;
    qsizetype from = 0;
    // Example: a<img src="idx:3">b gives text "a", picture 3, text "b"; the tag matches in any
    // letter case, and its index has at most six digits, so it fits in an int.
    for (auto it = pictureTag().globalMatch(body); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        appendText(runs, body.mid(from, match.capturedStart() - from), bold);
        HtmlCellRun picture;
        picture.kind = HtmlCellRun::Kind::Picture;
        picture.picture = match.captured(1).toInt();
        runs.push_back(std::move(picture));
        from = match.capturedEnd();
    }
    appendText(runs, body.mid(from), bold);
    return runs;
}
