#include "monitor/views/FailedTransactionsPage.h"

#include "monitor/console/ConsoleControls.h"
#include "platform/qt/Latin1Text.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace ConsoleControls;

FailedTransactionsPage::FailedTransactionsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet9"));
    ListView2 = named<QTreeWidget>(this, "ListView2");
    ListView2->setRootIsDecorated(false);
    ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView2->setHeaderLabels({ QStringLiteral("Id"), QStringLiteral("Date/Time"),
        QStringLiteral("Model"), QStringLiteral("Initiated By"), QStringLiteral("Error Message"),
        QStringLiteral("Connector Involved"), QStringLiteral("Recovery Points") });
    const int widths[] = { 50, 145, 80, 80, 200, 120, 100 };
    for (int column = 0; column < 7; ++column)
        ListView2->setColumnWidth(column, widths[column]);
    ListView2->header()->setSectionsClickable(false);
    ListView2->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"));
    setBase(ListView2, YellowBase);
    (new QVBoxLayout(this))->addWidget(ListView2);
}

void FailedTransactionsPage::showFailedTrans(const std::vector<FailedTransRow> &rows)
{
    ListView2->clear();
    for (const FailedTransRow &row : rows) {
        QStringList cells;
        for (const std::string *cell : { &row.id, &row.timeStamp, &row.model, &row.clientId,
                 &row.resultString, &row.connectorName, &row.phase })
            cells.append(toQString(*cell));
        new QTreeWidgetItem(ListView2, cells);
    }
}

int FailedTransactionsPage::lineCount() const
{
    return ListView2->topLevelItemCount();
}
