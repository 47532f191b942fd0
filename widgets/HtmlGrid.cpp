/*
 * A table view over HtmlGridModel that offers a row and column API with std::string cells. Current
 * and selected rows are numbered from 1 and turned into the model's rows from 0 by indexOf. Cell
 * markup and the open editor are handled by HtmlGridDelegate. Editability and validation are
 * handed on to the model.
 */
#include "widgets/HtmlGrid.h"

#include "platform/qt/Latin1Text.h"
#include "widgets/HtmlGridDelegate.h"
#include "widgets/HtmlGridModel.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>

#include <algorithm>

HtmlGrid::HtmlGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new HtmlGridModel(this))
{
    setModel(m_model);
    m_delegate = new HtmlGridDelegate(m_imageList, this);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    // Fixed row heights keep a long list from measuring every row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are at least 18 pixels tall, or the font height plus 6 when that is larger; a 13-pixel
    // font gives 19.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 6, 18));
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

int HtmlGrid::rowCount() const
{
    return m_model->gridRowCount();
}

void HtmlGrid::setRowCount(int rows)
{
    m_model->setGridRowCount(rows);
}

int HtmlGrid::colCount() const
{
    return m_model->gridColumnCount();
}

void HtmlGrid::setColCount(int columns)
{
    m_model->setGridColumnCount(columns);
}

std::string HtmlGrid::cell(int column, int row) const
{
    return toStdString(m_model->cell(column, row));
}

void HtmlGrid::setCell(int column, int row, const std::string &text)
{
    m_model->setCell(column, row, toQString(text));
}

void HtmlGrid::clearCells()
{
    m_model->clearCells();
}

void HtmlGrid::removeRow(int row)
{
    m_model->removeGridRow(row);
}

void HtmlGrid::sortRows(int column)
{
    m_model->sortByColumn(column);
}

void HtmlGrid::setImageList(const QList<QPixmap> &pictures)
{
    m_imageList = pictures;
    // Repaints the visible cells so they are drawn again after the pictures change.
    viewport()->update();
}

void HtmlGrid::setEditingEnabled(bool enabled)
{
    // The open editor is closed first with RevertModelCache, so text being typed is dropped rather
    // than committed.
    if (!enabled)
        closeCellEditor();
    m_model->setEditingEnabled(enabled);
}

bool HtmlGrid::editingEnabled() const
{
    return m_model->editingEnabled();
}

void HtmlGrid::closeCellEditor()
{
    if (QWidget *editor = m_delegate->openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void HtmlGrid::setColumnEditable(int column, bool editable)
{
    m_model->setColumnEditable(column, editable);
}

bool HtmlGrid::isColumnEditable(int column) const
{
    return m_model->isColumnEditable(column);
}

void HtmlGrid::setCellValidator(CellValidator validator)
{
    // An empty validator clears the model's validator; any other one is wrapped so it receives the
    // new text as std::string.
    if (!validator) {
        m_model->setCellValidator({});
        return;
    }
    m_model->setCellValidator(
        [validator = std::move(validator)](int column, int row, const QString &newText) {
            return validator(column, row, toStdString(newText));
        });
}

void HtmlGrid::setMultiSelect(bool multiSelect)
{
    setSelectionMode(
        multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

int HtmlGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    // Model row 0 is reported as 1; with no current cell the result is -1.
    return current.isValid() ? current.row() + 1 : -1;
}

QList<int> HtmlGrid::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row() + 1);
    // Sorted so callers get rows in ascending order, whatever order the selection holds them in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void HtmlGrid::setSelectedRows(int top, int bottom)
{
    const int last = rowCount() - 1;
    // With fewer than two rows the selection is cleared; otherwise both bounds are clamped to
    // 1..rowCount()-1, with bottom no less than top. Example: with 5 rows, setSelectedRows(0, 9)
    // selects 1 to 4.
    if (last < 1) {
        selectionModel()->clear();
        return;
    }
    top = std::clamp(top, 1, last);
    bottom = std::clamp(bottom, top, last);
    const int column = std::max(currentIndex().column(), 0);
    // The current cell moves to the top row and keeps its column; NoUpdate leaves the selection to
    // the whole-row select below.
    selectionModel()->setCurrentIndex(indexOf(column, top), QItemSelectionModel::NoUpdate);
    const QItemSelection rows(indexOf(0, top), indexOf(std::max(colCount() - 1, 0), bottom));
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QModelIndex HtmlGrid::indexOf(int column, int row) const
{
    // Rows below 1 give an invalid index, so cellRect returns an empty rectangle for them.
    return row < 1 ? QModelIndex() : m_model->index(row - 1, column);
}

QRect HtmlGrid::cellRect(int column, int row) const
{
    return visualRect(indexOf(column, row));
}
