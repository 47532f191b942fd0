/*
 * Splits at the first bar: "Open|Opens a file" gives tool tip "Open" and status tip "Opens a
 * file".
 */
#include "platform/qt/ActionHint.h"

#include <QAction>
#include <QString>

void setActionHint(QAction *action, const QString &hint)
{
    qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}
