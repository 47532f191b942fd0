#pragma once

// TqevConnector: a line drawn between two sibling controls of the canvas that it names
// (Control1 at its begin, Control2 at its end). It places and sizes itself over the line and
// follows the named controls when they move or change size. It points to nothing it owns;
// the editor makes one per drawn link and frees them all when the lines are rebuilt.

#include "designer/LineGeometry.h"

#include <QString>
#include <QWidget>

class TqevConnector : public QWidget
{
    Q_OBJECT

public:
    explicit TqevConnector(QWidget *parent);

    const QString &Control1() const { return m_control1; }
    void setControl1(const QString &name);
    const QString &Control2() const { return m_control2; }
    void setControl2(const QString &name);

private:
    QString m_control1;
    QString m_control2;
};
