#pragma once

// One servlet page of the console (node controllers, connectors or transformers): the
// servlet tree on the left, and on the right a tab control with the Status and
// Configurables grids, both hidden until a servlet is shown. The three pages differ only in
// their controls' legacy names and texts, given by ServletPageNames.
// The page owns its controls (Qt children); the dialog connects their handlers.

#include <QWidget>

class QTabWidget;
class QTableWidget;
class QTreeWidget;

struct ServletPageNames {
    const char *sheet;
    const char *tree;
    const char *treeHeader;
    const char *treeHint; // null: no hint
    const char *details;
    const char *statusSheet;
    const char *configSheet;
    const char *statusGrid;
    const char *configGrid;
};

class ServletPage : public QWidget
{
    Q_OBJECT

public:
    ServletPage(const ServletPageNames &names, QWidget *parent = nullptr);

    QTreeWidget *tree = nullptr;
    QTabWidget *details = nullptr;
    QWidget *statusSheet = nullptr;
    QWidget *configSheet = nullptr;
    QTableWidget *statusGrid = nullptr;
    QTableWidget *configGrid = nullptr;
};
