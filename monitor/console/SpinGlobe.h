#pragma once

// A small window with a turning globe that the monitor creates at start-up and never shows.

#include <QWidget>

class TFRMSpinGlobe : public QWidget
{
    Q_OBJECT

public:
    explicit TFRMSpinGlobe(QWidget *parent = nullptr);
};
