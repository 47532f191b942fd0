#pragma once

// A small spinner that shows the program is waiting on something: a ring of dots with one
// bright dot going round. It turns only while it is visible, driven by its own timer on the
// GUI thread, so it keeps moving as long as that thread runs its event loop (the monitor
// waits for the engine in a local event loop for that reason).

#include <QBasicTimer>
#include <QWidget>

class BusyAnimation : public QWidget
{
    Q_OBJECT

public:
    static constexpr int FrameCount = 12;
    static constexpr int FrameInterval = 80; // milliseconds

    explicit BusyAnimation(QWidget *parent = nullptr);

    int frame() const { return m_frame; }
    bool isRunning() const { return m_timer.isActive(); }
    QSize sizeHint() const override { return { 32, 32 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QBasicTimer m_timer;
    int m_frame = 0;
};
