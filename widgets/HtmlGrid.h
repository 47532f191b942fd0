#pragma once

// A string grid whose cells may show bold text and pictures of an image list, for long lists:
// cells are addressed (column, row) with row 0 the header row, shown in the header, and
// rows 1.. below it. Whole rows are selected; columns can be resized by the user and sorted by
// the program, never by a header click. Editing is off until switched on, per column, and every
// finished edit passes the validation hook, which may refuse it.
// The grid owns its model and delegate: do not give it another model or delegate.

#include <QList>
#include <QPixmap>
#include <QTableView>

#include <functional>
#include <string>

class HtmlGridDelegate;
class HtmlGridModel;

class HtmlGrid : public QTableView
{
    Q_OBJECT

public:
    // Called when an edit ends, with the new text (8-bit, as the model keeps text): true keeps
    // it, false restores the former text. The grid already shows the new text during the call.
    using CellValidator = std::function<bool(int column, int row, const std::string &newText)>;

    explicit HtmlGrid(QWidget *parent = nullptr);

    // Rows counted with the header row, so at least 1.
    int rowCount() const;
    void setRowCount(int rows);
    int colCount() const;
    void setColCount(int columns);

    // Out-of-range cells read as empty and ignore writes. Text is 8-bit; every byte is kept.
    std::string cell(int column, int row) const;
    void setCell(int column, int row, const std::string &text);
    // Empties every cell, the header's too, keeping the counts.
    void clearCells();
    // Removes one row below the header.
    void removeRow(int row);
    // Sorts the rows below the header ascending by one column's text, in code-unit order
    // (case-sensitive, so "<b>Used in Transaction</b>" comes before "<b>Used</b>").
    void sortRows(int column);

    // The pictures that "<IMG src="idx:N" ...>" draws: picture N of this list.
    void setImageList(const QList<QPixmap> &pictures);
    const QList<QPixmap> &imageList() const { return m_imageList; }

    void setEditingEnabled(bool enabled);
    bool editingEnabled() const;
    void setColumnEditable(int column, bool editable);
    bool isColumnEditable(int column) const;
    void setCellValidator(CellValidator validator);
    // Whether a cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Closes an open cell editor without taking its text.
    void closeCellEditor();

    // Several rows may be selected at once (Ctrl and Shift clicks) when on; one row when off.
    void setMultiSelect(bool multiSelect);

    // The row of the current cell, or -1 when there is none.
    int currentRow() const;
    // The selected rows, ascending; the header row is never among them.
    QList<int> selectedRows() const;
    // Selects rows top to bottom and makes top current, clamped to the rows below the header;
    // with no row below the header it clears the selection.
    void setSelectedRows(int top, int bottom);
    void setSelectedRow(int row) { setSelectedRows(row, row); }

    // Where a cell is drawn in the viewport (empty for the header row or a cell out of range).
    QRect cellRect(int column, int row) const;
    HtmlGridModel *gridModel() const { return m_model; }

private:
    QModelIndex indexOf(int column, int row) const;

    QList<QPixmap> m_imageList;
    HtmlGridDelegate *m_delegate = nullptr; // owned by this widget
    HtmlGridModel *m_model = nullptr; // owned by this widget
};
