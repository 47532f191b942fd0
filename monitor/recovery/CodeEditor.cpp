#include "monitor/recovery/CodeEditor.h"

TForm2::TForm2(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Code Editor"));
    resize(606, 490);
}
