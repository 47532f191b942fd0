#pragma once

// The console with a request layer on the scripted test server, and read-outs of what the
// views show: grid rows as texts, trees as "host{servlet,...}" outlines with image indexes.

#include "monitor/views/FailedTransactionsPage.h"
#include "monitor/views/ModelViews.h"
#include "monitor/views/ServletNodes.h"
#include "monitor/views/ServletPage.h"
#include "tests/monitor/console/ConsoleFixture.h"

#include "widgets/HtmlGrid.h"

#include <QTreeWidget>

#include <string>
#include <vector>

using GridRows = std::vector<std::vector<std::string>>;

// The header row and then every row, each as its cells' texts.
inline GridRows gridRows(const HtmlGrid *grid)
{
    GridRows rows(static_cast<std::size_t>(grid->rowCount()));
    for (int row = 0; row < grid->rowCount(); ++row)
        for (int column = 0; column < grid->colCount(); ++column)
            rows[static_cast<std::size_t>(row)].push_back(grid->cell(column, row));
    return rows;
}

// "h1{A,C} h2{B}"; with images, each node's image index follows its text: "h1:-1{A:0}".
inline std::string treeOutline(const QTreeWidget *tree, bool images = false)
{
    std::string outline;
    auto text = [images](const QTreeWidgetItem *node) {
        return nodeText(node) + (images ? ":" + std::to_string(nodeImage(node)) : "");
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = tree->topLevelItem(i);
        outline += (i ? " " : "") + text(top) + "{";
        for (int j = 0; j < top->childCount(); ++j)
            outline += (j ? "," : "") + text(top->child(j));
        outline += "}";
    }
    return outline;
}

inline QTreeWidgetItem *findNode(const QTreeWidget *tree, const char *text)
{
    QList<QTreeWidgetItem *> found
        = tree->findItems(QLatin1String(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Clicks a node as the operator does: selection first, then the click.
inline void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    ASSERT_NE(node, nullptr) << "no such node to click";
    tree->setCurrentItem(node);
    Q_EMIT tree->itemClicked(node, 0);
}

class ViewsFixture : public ConsoleFixture
{
protected:
    ViewsFixture() { makeRequestLayer(); }
    void SetUp() override { ASSERT_NE(engineRequest(), nullptr); }
};
