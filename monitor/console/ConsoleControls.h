#pragma once

// Small builders the console's pages share: a widget created with its legacy name as its
// objectName, labels, buttons and trees in the console's look, and the console's two base
// colours. They only build; nothing here keeps state.

#include "platform/qt/NamedWidget.h"

#include <QColor>
#include <QString>

class QPushButton;
class QLabel;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace ConsoleControls
{

inline const QColor YellowBase(255, 255, 166);
inline const QColor GreyBase(224, 224, 224);

using ::named;

void setBase(QWidget *widget, const QColor &colour);
QLabel *label(QWidget *parent, const char *name, const QString &text);
// A button that never takes Enter as the dialog's default button.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint);
// A read-only one-column tree with whole-row selection and a popup on request.
QTreeWidget *listTree(QWidget *parent, const char *name, const QString &header);
// A tab page added to tabs under title.
QWidget *page(QTabWidget *tabs, const char *name, const QString &title);

} // namespace ConsoleControls
