#pragma once

// The code editor window: created at start-up and kept to the end. Its editing and
// registration of a transaction's code come with the failure recovery work.

#include <QWidget>

class TForm2 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
};
