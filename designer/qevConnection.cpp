/*
 * Creates the link widget at 100 by 100 and records both control names.
 */
#include "designer/qevConnection.h"

TqevConnector::TqevConnector(QWidget *parent)
    : QWidget(parent)
{
    resize(100, 100);
}

void TqevConnector::setControl1(const QString &name)
{
    m_control1 = name;
}

void TqevConnector::setControl2(const QString &name)
{
    m_control2 = name;
}
