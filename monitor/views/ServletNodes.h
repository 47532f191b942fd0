#pragma once

// The shape of the servlet trees: host nodes at level 0, servlet nodes under them. A node's
// image index (-1 none, 0 running, 4 stopped) is kept in ImageIndexRole and shown as the
// matching picture of the image list. Plain helpers over QTreeWidgetItem; they keep nothing.

#include "monitor/views/ReplyRows.h"

#include <QList>
#include <QPixmap>
#include <Qt>

#include <string>

class QTreeWidgetItem;

inline constexpr int ImageIndexRole = Qt::UserRole + 1;

int nodeLevel(const QTreeWidgetItem *node);
// The host node of a servlet node (its parent); a host node is its own host.
const QTreeWidgetItem *hostOf(const QTreeWidgetItem *node);
std::string nodeText(const QTreeWidgetItem *node);
int nodeImage(const QTreeWidgetItem *node);
void setNodeImage(QTreeWidgetItem *node, int index, const QList<QPixmap> &images);
// The servlet a servlet node stands for: its text and its host node's text.
ServletEntry servletOf(const QTreeWidgetItem *node);
