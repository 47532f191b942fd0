#pragma once

// The failure recovery window: created at start-up and kept to the end. Its recovery
// points, phase data and recovery run come with the failure recovery work.

#include <QWidget>

class TForm3 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);
};
