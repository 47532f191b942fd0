#pragma once

// The console's "Failed Transactions" page: the list ListView2, one line per failed
// transaction with its id and six further columns. The page owns the list (a Qt child) and
// only shows what it is given; the request layer fetches it.

#include "monitor/views/ReplyRows.h"

#include <QWidget>

#include <vector>

class QTreeWidget;

class FailedTransactionsPage : public QWidget
{
    Q_OBJECT

public:
    explicit FailedTransactionsPage(QWidget *parent = nullptr);

    // One line per failed transaction, in the order given.
    void showFailedTrans(const std::vector<FailedTransRow> &rows);
    int lineCount() const;

    QTreeWidget *ListView2 = nullptr;
};
