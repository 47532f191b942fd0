/*
 * Free helpers over servlet tree nodes. They read a node's depth, host, text and picture index,
 * and they set the picture by storing its index in ImageIndexRole and showing the matching pixmap.
 */
#include "monitor/views/ServletNodes.h"

#include "platform/qt/Latin1Text.h"

#include <QIcon>
#include <QTreeWidgetItem>

int nodeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        ++level;
    return level;
}

const QTreeWidgetItem *hostOf(const QTreeWidgetItem *node)
{
    return node->parent() ? node->parent() : node;
}

std::string nodeText(const QTreeWidgetItem *node)
{
    return toStdString(node->text(0));
}

int nodeImage(const QTreeWidgetItem *node)
{
    QVariant index = node->data(0, ImageIndexRole);
    // A node whose index was never set reads as -1, the same as "no picture".
    return index.isValid() ? index.toInt() : -1;
}

void setNodeImage(QTreeWidgetItem *node, int index, const QList<QPixmap> &images)
{
    node->setData(0, ImageIndexRole, index);
    // An index outside the list, such as -1, is still stored, but the icon is cleared.
    node->setIcon(0, index >= 0 && index < images.size() ? QIcon(images[index]) : QIcon());
}

ServletEntry servletOf(const QTreeWidgetItem *node)
{
    return { nodeText(node), nodeText(hostOf(node)) };
}
