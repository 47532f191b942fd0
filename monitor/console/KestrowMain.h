#pragma once

// The monitor's splash window and the start of the console: after three seconds, or at a
// click on its picture, it hides itself, shows the console modally and disconnected, and
// when the console closes it releases the console lock (if held) and ends the program with
// exit code 0. The console is not owned; it outlives the splash's work.

#include <QBasicTimer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class TPagesDlg;

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int StartDelay = 3000; // milliseconds

    explicit TForm1(TPagesDlg &pagesDlg, QWidget *parent = nullptr);

    // Runs at most once, whichever comes first: the timer or the click on the picture.
    void StartApp();
    bool isTimerRunning() const { return Timer1.isActive(); }
    // What ends the program after the console closed; by default the application's exit(0).
    void setApplicationEnd(std::function<void()> end) { m_endApplication = std::move(end); }

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QBasicTimer Timer1;

protected:
    void timerEvent(QTimerEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPicture();
    void showConsoleDisconnected();
    void releaseLockAtExit();

    TPagesDlg &m_pagesDlg;
    bool m_started = false;
    std::function<void()> m_endApplication;
};
