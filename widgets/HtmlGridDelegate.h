#pragma once

// Paints the cells of an HtmlGrid: plain text the usual way, cells with markup (see
// HtmlCellMarkup.h) as runs of normal or bold text and pictures of the grid's image list.
// The runs of recently painted texts are cached, so scrolling a long list parses each text once.
// It reads the image list it is given and never owns it; the list must outlive the delegate.

#include "widgets/HtmlCellMarkup.h"

#include <QCache>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>

#include <vector>

class HtmlGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    HtmlGridDelegate(const QList<QPixmap> &imageList, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

    // The cell editor open now, or null.
    QWidget *openEditor() const { return m_openEditor; }

private:
    // Null for text that draws as plain text.
    const std::vector<HtmlCellRun> *runsOf(const QString &text) const;
    int runsWidth(const std::vector<HtmlCellRun> &runs, const QFont &font) const;

    const QList<QPixmap> &m_imageList;
    mutable QPointer<QWidget> m_openEditor;
    mutable QCache<QString, std::vector<HtmlCellRun>> m_runs { 4096 };
};
