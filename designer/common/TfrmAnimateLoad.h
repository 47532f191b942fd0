#pragma once

// The busy window: a borderless, always-on-top strip with a turning animation and a bold
// label ("Loading data from host..." until its user sets another text), centred on its
// owner when shown and widened then as far as its text needs at the desktop's font. Its user
// creates it, shows it without waiting and destroys it when the work is done. While a modal
// window (a message box) is open it steps aside. The animation moves only while events run:
// during a blocking exchange, at the message client's pump points and, with the socket's
// waits kept drawn (DrawnWhileWaiting), all through the waits.
// While it exists the program is busy: user input to its windows (clicks, keys, the wheel,
// shortcuts, a window's close button) is dropped, not handled later; a modal box shown
// meanwhile (a failed exchange's "DEBUG" box) gets its input as usual.

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QTimer;

class TfrmAnimateLoad : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAnimateLoad(QWidget *owner);
    ~TfrmAnimateLoad() override;

    // Runs pending window messages once, so input made while the exchange blocked (still
    // queued by the window system) reaches this window's filter and is dropped, rather than
    // handled once the window is gone: a second press of the command that started the work
    // would start it again.
    void dropPendingInput();

    // The animation's current frame, 0 to FrameCount - 1.
    int frame() const { return m_frame; }
    static constexpr int FrameCount = 8;

    QFrame *Panel1 = nullptr;
    QLabel *Animator1 = nullptr;
    QLabel *Label1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createPanel();
    void createAnimation();
    void createLabel();
    void showNextFrame();
    void fitText();
    void centreOnOwner();

    QTimer *m_timer = nullptr;
    QObject *m_inputDropper = nullptr; // owned by this window
    int m_frame = 0;
};

// The busy window created last (null once it is gone).
QPointer<TfrmAnimateLoad> &frmAnimateLoad();
