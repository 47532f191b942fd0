#include "monitor/recovery/TransFlow.h"

TForm3::TForm3(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Failure Recovery"));
}
