/*
 * Builds the console's shared controls: each one is created through named so that its objectName
 * is the legacy name, then given its text, hint or look, and returned to the caller, who places it
 * in a layout.
 */
#include "monitor/console/ConsoleControls.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace ConsoleControls
{

void setBase(QWidget *widget, const QColor &colour)
{
    // The palette is copied, changed only in its Base role and set back, so every other colour of
    // the widget is kept.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *result = named<QLabel>(parent, name);
    result->setText(text);
    return result;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *result = named<QPushButton>(parent, name);
    result->setText(text);
    result->setToolTip(hint);
    // Enter belongs to the host field: no button may take it as the default button.
    result->setAutoDefault(false);
    return result;
}

QTreeWidget *listTree(QWidget *parent, const char *name, const QString &header)
{
    auto *tree = named<QTreeWidget>(parent, name);
    tree->setHeaderLabels({ header });
    // Items can't be edited in place, a click selects the whole row, and a right click asks the
    // tree's owner for a popup instead of showing a built-in menu.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    setBase(tree, YellowBase);
    return tree;
}

QWidget *page(QTabWidget *tabs, const char *name, const QString &title)
{
    // The sheet starts as a child of tabs; addTab takes it in as a page shown under title.
    auto *sheet = named<QWidget>(tabs, name);
    tabs->addTab(sheet, title);
    return sheet;
}

} // namespace ConsoleControls
