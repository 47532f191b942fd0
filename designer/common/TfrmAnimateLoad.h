#pragma once

// The busy window: a borderless, always-on-top strip with a turning animation and a bold
// label ("Loading data from host..." until its user sets another text), centred on its
// owner when shown and widened then as far as its text needs at the desktop's font. Its user
// creates it, shows it without waiting and destroys it when the work is done. While a modal
// window (a message box) is open it steps aside. The animation moves only while the event
// loop runs: during a blocking exchange it advances at the message client's pump points.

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
    int m_frame = 0;
};

// The busy window created last (null once it is gone).
QPointer<TfrmAnimateLoad> &frmAnimateLoad();
