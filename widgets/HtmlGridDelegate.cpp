/*
 * Draws grid cells that contain markup as a row of text runs and pictures, and hands plain cells
 * to the base delegate. paint and sizeHint both get the runs from runsOf, which caches the parsed
 * runs per text. paint draws the style's item panel with its text removed, then draws the runs
 * left to right inside a clipped margin. sizeHint widens the cell to fit the runs and makes it as
 * tall as its tallest picture. createEditor keeps a guarded pointer to the editor it makes, so
 * openEditor reports null once that editor is destroyed.
 */
#include "widgets/HtmlGridDelegate.h"

#include "widgets/HtmlCellMarkup.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace
{

// Pixels kept free at the left and right of markup text; sizeHint adds both, so runs 80 wide ask
// for 86.
constexpr int TextMargin = 3;

QFont runFont(const QFont &base, const HtmlCellRun &run)
{
    QFont font = base;
    font.setBold(run.bold);
    return font;
}

} // namespace

HtmlGridDelegate::HtmlGridDelegate(const QList<QPixmap> &imageList, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_imageList(imageList)
{
}

// The cache owns every list; paint and sizeHint use the pointer at once, before a later insert can
// evict it.
const std::vector<HtmlCellRun> *HtmlGridDelegate::runsOf(const QString &text) const
{
    // Text with no '<' skips the cache entirely and draws plain.
    if (!text.contains(QLatin1Char('<')))
        return nullptr;
    if (const auto *cached = m_runs.object(text))
        return cached->empty() ? nullptr : cached;
    // Plain text is cached as an empty list so it is not parsed again either.
    auto *runs = new std::vector<HtmlCellRun>;
    // Texts that isPlainCellText reports as plain keep an empty list, so each later call returns
    // null from the cache.
    if (!isPlainCellText(text))
        *runs = parseHtmlCell(text);
    m_runs.insert(text, runs);
    return runs->empty() ? nullptr : runs;
}

// Adds each run's width: a text run's advance in its own font, or its picture's width; a picture
// number outside the list gives a null pixmap of width 0.
int HtmlGridDelegate::runsWidth(const std::vector<HtmlCellRun> &runs, const QFont &font) const
{
    int width = 0;
    for (const HtmlCellRun &run : runs) {
        if (run.kind == HtmlCellRun::Kind::Picture)
            width += m_imageList.value(run.picture).width();
        else
            width += QFontMetrics(runFont(font, run)).horizontalAdvance(run.text);
    }
    return width;
}

void HtmlGridDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const std::vector<HtmlCellRun> *runs = runsOf(text);
    if (!runs) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style draws the background, selection and focus from a copy whose text is cleared, so
    // the base text never shows under the runs.
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    panel.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

    // Selected rows use the highlighted-text colour; a disabled view takes its colour from the
    // Disabled group.
    const QPalette::ColorGroup group
        = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const QColor ink = option.palette.color(group,
        (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    // For a cell rect at x 0 and 100 wide (0..99), the runs get 3..96.
    const QRect area = option.rect.adjusted(TextMargin, 0, -TextMargin, 0);
    painter->save();
    painter->setClipRect(area);
    painter->setPen(ink);
    int x = area.left();
    for (const HtmlCellRun &run : *runs) {
        // Runs that start past the right edge are skipped; the clip cuts the one that crosses it.
        if (x > area.right())
            break;
        if (run.kind == HtmlCellRun::Kind::Picture) {
            // Pictures sit on the middle of the row, as the tags' "absmiddle" asks.
            const QPixmap picture = m_imageList.value(run.picture);
            // A picture 16 high in an area 20 high is drawn 2 pixels below the top.
            painter->drawPixmap(x, area.top() + (area.height() - picture.height()) / 2, picture);
            x += picture.width();
        } else {
            const QFont font = runFont(option.font, run);
            painter->setFont(font);
            const QRect textArea(x, area.top(), area.right() - x + 1, area.height());
            painter->drawText(
                textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, run.text);
            // Each run advances by its width in its own font, so a bold run pushes the runs after
            // it further right.
            x += QFontMetrics(font).horizontalAdvance(run.text);
        }
    }
    painter->restore();
}

QSize HtmlGridDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The base hint supplies the height for text; the width is replaced for markup, and the height
    // only grows for pictures.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (const std::vector<HtmlCellRun> *runs = runsOf(index.data(Qt::DisplayRole).toString())) {
        size.setWidth(runsWidth(*runs, option.font) + 2 * TextMargin);
        for (const HtmlCellRun &run : *runs) {
            if (run.kind == HtmlCellRun::Kind::Picture)
                size.setHeight(std::max(size.height(), m_imageList.value(run.picture).height()));
        }
    }
    return size;
}

QWidget *HtmlGridDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A QPointer, so the pointer clears itself when the view deletes the editor.
    m_openEditor = editor;
    return editor;
}
