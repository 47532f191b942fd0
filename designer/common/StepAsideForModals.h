#pragma once

// Keeps an always-on-top window (the splash, the busy window) out of the way of modal
// windows: while a message box or modal dialog is open the window is hidden, so the box is
// never covered by it and takes the mouse; once the last modal window has closed, the window
// shows itself again. It is a child of the window it moves aside and watches every window of
// the application while it lives. It brings back only a window it hid itself. The window never
// takes the keyboard when it shows.

#include <QObject>

#include <functional>

class QWidget;

class StepAsideForModals : public QObject
{
public:
    // reappear shows window again; the splash waits there until it is painted on screen.
    StepAsideForModals(QWidget *window, std::function<void()> reappear);
    ~StepAsideForModals() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reappearAfterModals();

    QWidget *m_window; // the parent
    std::function<void()> m_reappear;
    bool m_steppedAside = false;
};
