#pragma once

// The console's "Failed Transactions" page: the list ListView2, one line per failed
// transaction with its id and six further columns; several lines may be selected. The page
// owns the list (a Qt child) and only shows what it is given; the request layer fetches it.
// Lines are counted from 0 here; the grid's own rows count its header as row 0.

#include "monitor/views/ReplyRows.h"

#include <QWidget>

#include <vector>

class HtmlGrid;

class FailedTransactionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit FailedTransactionsPage(QWidget *parent = nullptr);

    // One line per failed transaction, in the order given.
    void showFailedTrans(const std::vector<FailedTransRow> &rows);
    int lineCount() const;
    // The line as shown; an empty row outside the list.
    FailedTransRow line(int index) const;
    // The selected lines, in list order.
    std::vector<int> selectedLines() const;

    HtmlGrid *ListView2 = nullptr;
};
