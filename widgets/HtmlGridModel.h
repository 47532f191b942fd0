#pragma once

// The cells of an HtmlGrid: a table of texts addressed (column, grid row), where grid row 0 is
// the header row shown in the view's header and grid row r > 0 is model row r - 1. It owns the
// texts, which column may be edited, and the hook that accepts or refuses an edit. Callers use
// grid rows; the Qt model rows are only for the views.

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <vector>

class HtmlGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // Called when an edit of a cell ends, with the new text; false refuses it and the cell
    // keeps its former text. The cell already holds the new text during the call. A hook that
    // throws refuses the edit; it should report its own errors.
    using CellValidator = std::function<bool(int column, int gridRow, const QString &newText)>;

    explicit HtmlGridModel(QObject *parent = nullptr);

    // Counts of grid rows (the header row included, so never below 1) and of columns.
    int gridRowCount() const { return static_cast<int>(m_rows.size()) + 1; }
    void setGridRowCount(int count);
    int gridColumnCount() const { return m_columns; }
    void setGridColumnCount(int count);

    // Out-of-range cells read as empty and ignore writes.
    QString cell(int column, int gridRow) const;
    void setCell(int column, int gridRow, const QString &text);
    // Empties every cell, the header row's too; the counts stay.
    void clearCells();
    void removeGridRow(int gridRow);

    // Sorts the rows below the header ascending by one column's text, in UTF-16 code-unit
    // order (case-sensitive); rows with equal texts keep their order.
    void sortByColumn(int column);

    // A cell may be edited when editing is on and its column is editable (every column is
    // until told otherwise). The header row is never edited.
    void setEditingEnabled(bool enabled);
    bool editingEnabled() const { return m_editing; }
    void setColumnEditable(int column, bool editable);
    bool isColumnEditable(int column) const;
    void setCellValidator(CellValidator validator) { m_validator = std::move(validator); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    bool inRange(int column, int gridRow) const;
    QString &cellRef(int column, int gridRow);
    void emitEditableChanged();

    int m_columns = 0;
    std::vector<QString> m_header;
    std::vector<std::vector<QString>> m_rows;
    std::vector<bool> m_readOnlyColumns;
    bool m_editing = false;
    bool m_validating = false;
    CellValidator m_validator;
};
