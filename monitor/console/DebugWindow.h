#pragma once

// A debug window the monitor creates at start-up and never shows: a memo, three buttons and
// a status bar, with no behaviour of their own.

#include <QDialog>

class QPlainTextEdit;
class QStatusBar;

class TFormDebugWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TFormDebugWindow(QWidget *parent = nullptr);
};
