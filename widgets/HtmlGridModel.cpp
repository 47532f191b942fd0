/*
 * Keeps the grid's texts as a header vector plus one vector per row below it, mapping grid row 0
 * to the header and grid row r to model row r - 1. Every change in size goes between the matching
 * begin/end calls, and every change of text sends headerDataChanged or dataChanged, so attached
 * views stay in step. Editability comes from one global switch and a list of read-only columns.
 * setData writes the new text first, then asks the validator, and puts the old text back when the
 * validator refuses it.
 */
#include "widgets/HtmlGridModel.h"

#include <algorithm>
#include <numeric>

HtmlGridModel::HtmlGridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

// A count below 1 is taken as 1; count 5 keeps 4 model rows, and growing from 2 to 4 inserts model
// rows 2..3, each holding m_columns empty texts.
void HtmlGridModel::setGridRowCount(int count)
{
    const int rows = std::max(count, 1) - 1;
    const int current = static_cast<int>(m_rows.size());
    if (rows > current) {
        beginInsertRows({}, current, rows - 1);
        m_rows.resize(rows, std::vector<QString>(m_columns));
        endInsertRows();
    } else if (rows < current) {
        beginRemoveRows({}, rows, current - 1);
        m_rows.resize(rows);
        endRemoveRows();
    }
}

// Negative counts become 0; the header and every row are resized together, so every row always has
// m_columns texts.
void HtmlGridModel::setGridColumnCount(int count)
{
    const int columns = std::max(count, 0);
    if (columns == m_columns)
        return;
    const bool growing = columns > m_columns;
    if (growing)
        beginInsertColumns({}, m_columns, columns - 1);
    else
        beginRemoveColumns({}, columns, m_columns - 1);
    m_columns = columns;
    m_header.resize(columns);
    for (auto &row : m_rows)
        row.resize(columns);
    // Trimming the read-only flags means a column that is removed and later added again starts out
    // editable.
    if (m_readOnlyColumns.size() > static_cast<std::size_t>(columns))
        m_readOnlyColumns.resize(columns);
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

bool HtmlGridModel::inRange(int column, int gridRow) const
{
    return column >= 0 && column < m_columns && gridRow >= 0 && gridRow < gridRowCount();
}

// Does no range check; setCell calls inRange first.
QString &HtmlGridModel::cellRef(int column, int gridRow)
{
    return gridRow == 0 ? m_header[column] : m_rows[gridRow - 1][column];
}

QString HtmlGridModel::cell(int column, int gridRow) const
{
    if (!inRange(column, gridRow))
        return {};
    return gridRow == 0 ? m_header[column] : m_rows[gridRow - 1][column];
}

void HtmlGridModel::setCell(int column, int gridRow, const QString &text)
{
    if (!inRange(column, gridRow))
        return;
    QString &target = cellRef(column, gridRow);
    // Writing the text a cell already holds sends no signal.
    if (target == text)
        return;
    target = text;
    if (gridRow == 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex changed = index(gridRow - 1, column);
        Q_EMIT dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole });
    }
}

void HtmlGridModel::clearCells()
{
    std::fill(m_header.begin(), m_header.end(), QString());
    for (auto &row : m_rows)
        std::fill(row.begin(), row.end(), QString());
    if (m_columns > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
    if (!m_rows.empty() && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1));
}

void HtmlGridModel::removeGridRow(int gridRow)
{
    // The header row and grid rows out of range are ignored; grid row 3 removes model row 2.
    if (gridRow < 1 || gridRow >= gridRowCount())
        return;
    beginRemoveRows({}, gridRow - 1, gridRow - 1);
    m_rows.erase(m_rows.begin() + (gridRow - 1));
    endRemoveRows();
}

void HtmlGridModel::sortByColumn(int column)
{
    if (column < 0 || column >= m_columns || m_rows.size() < 2)
        return;
    // order lists old row numbers in sorted order; rows "b","a","b" give order [1,0,2], and the
    // stable sort keeps the two "b" rows as they were.
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int left, int right) {
        return QString::compare(m_rows[left][column], m_rows[right][column], Qt::CaseSensitive) < 0;
    });
    // Persistent indexes are moved between the two layout signals, so a view's current cell and
    // selection follow their rows.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Inverts order: order [2,0,1] gives newRowOf[2]=0, newRowOf[0]=1, newRowOf[1]=2, the new
    // model row of each old one.
    std::vector<int> newRowOf(order.size());
    for (std::size_t to = 0; to < order.size(); ++to)
        newRowOf[order[to]] = static_cast<int>(to);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newRowOf[old.row()], old.column()));
    changePersistentIndexList(before, after);
    std::vector<std::vector<QString>> sorted;
    sorted.reserve(m_rows.size());
    // Rows are moved, not copied, into their new order.
    for (int from : order)
        sorted.push_back(std::move(m_rows[from]));
    m_rows = std::move(sorted);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void HtmlGridModel::setEditingEnabled(bool enabled)
{
    if (enabled == m_editing)
        return;
    m_editing = enabled;
    emitEditableChanged();
}

void HtmlGridModel::setColumnEditable(int column, bool editable)
{
    // Out-of-range columns and unchanged states are ignored; the flag vector grows only when
    // needed, filled with false (editable).
    if (column < 0 || column >= m_columns || isColumnEditable(column) == editable)
        return;
    if (m_readOnlyColumns.size() <= static_cast<std::size_t>(column))
        m_readOnlyColumns.resize(column + 1, false);
    m_readOnlyColumns[column] = !editable;
    emitEditableChanged();
}

bool HtmlGridModel::isColumnEditable(int column) const
{
    // Columns past the end of the flag vector, and negative columns, report editable.
    return column < 0 || static_cast<std::size_t>(column) >= m_readOnlyColumns.size()
        || !m_readOnlyColumns[column];
}

// Flags changed; views ask again on their next action, and the signal lets them repaint.
void HtmlGridModel::emitEditableChanged()
{
    if (!m_rows.empty() && m_columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, m_columns - 1), { Qt::EditRole });
}

int HtmlGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HtmlGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant HtmlGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_rows[index.row()][index.column()];
}

QVariant HtmlGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row labels count from 1, so model row 0 is labelled 1, its grid row.
    if (orientation == Qt::Vertical)
        return section >= 0 && section < rowCount() ? QVariant(section + 1) : QVariant();
    return section >= 0 && section < m_columns ? QVariant(m_header[section]) : QVariant();
}

Qt::ItemFlags HtmlGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // The header row is never an index here, so it can never be edited.
    if (m_editing && isColumnEditable(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool HtmlGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Refuses other roles, invalid indexes, cells that are not editable, and any commit that
    // arrives while the validator is still running.
    if (role != Qt::EditRole || m_validating
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)
        || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int column = index.column();
    const int gridRow = index.row() + 1;
    const QString newText = value.toString();
    const QString oldText = cell(column, gridRow);
    // The new text is written before the hook runs, so the hook sees it in the cell.
    setCell(column, gridRow, newText);
    if (!m_validator)
        return true;
    // The hook may run a nested event loop (an exchange, a message box); a second commit of
    // the same editor meanwhile is ignored, and rows removed meanwhile are not written to.
    const QPersistentModelIndex cellIndex(index);
    m_validating = true;
    bool valid = false;
    try {
        valid = m_validator(column, gridRow, newText);
    } catch (...) {
        // The hook runs inside the view's edit handling, which no exception may leave.
        valid = false;
    }
    m_validating = false;
    // The old text goes back only if the row still exists, at its current row, which differs from
    // gridRow when the hook removed or sorted rows.
    if (!valid && cellIndex.isValid())
        setCell(column, cellIndex.row() + 1, oldText);
    return valid;
}
