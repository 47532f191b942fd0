/*
 * A frameless splash showing one picture starts the console either from its repeating QBasicTimer
 * or from a press on the picture. Both routes go through guardSlot to StartApp, whose m_started
 * flag lets only the first take effect. StartApp then hides the splash, shows the console
 * disconnected and runs it through runDialog. After that it sends the unlock only when this
 * monitor believes it holds the lock and has a request layer. Last, it calls the replaceable end
 * function.
 */
#include "monitor/console/KestrowMain.h"

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/ConsoleGuard.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/GuardLabels.h"
#include "monitor/console/RuntimeConsole.h"
#include "platform/qt/DialogRunner.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/SlotGuard.h"
#include "widgets/BusyAnimation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimerEvent>

TForm1::TForm1(TPagesDlg &pagesDlg, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_pagesDlg(pagesDlg)
    , m_endApplication([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(440, 151);
    move(272, 66);
    createPicture();
    // Timer1 keeps firing until StartApp stops it; m_started is set first, so a tick arriving
    // before the stop does nothing.
    Timer1.start(StartDelay, this);
}

void TForm1::createPicture()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(rect());
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(3, 3, 433, 145);
    Image1->setPixmap(QPixmap(QStringLiteral(":/monitor/splash.jpg")));
    Image1->installEventFilter(this);
}

void TForm1::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == Timer1.timerId())
        guardSlot([this] { StartApp(); });
    else
        QWidget::timerEvent(event);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        guardSlot([this] { StartApp(); });
        // Returning true consumes the press, so the picture itself never receives it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::StartApp()
{
    if (m_started)
        return;
    m_started = true;
    // The monitor starts out without the lock, so the release at exit sends nothing unless a later
    // connect sets the flag.
    setConsoleLocked(false);
    hide();
    Timer1.stop();
    showConsoleDisconnected();
    runDialog(m_pagesDlg);
    releaseLockAtExit();
    close();
    // The exit code is 0 whatever the release did.
    m_endApplication();
}

// Start-up never connects: the fields get the socket's settings (the form storage then puts
// back the texts of the last run when the dialog is shown), and the working controls are off.
void TForm1::showConsoleDisconnected()
{
    m_pagesDlg.configurationPage->MaskEdit2->setText(toQString(m_pagesDlg.ClientSocket1.address()));
    m_pagesDlg.configurationPage->MaskEdit3->setText(
        QString::number(m_pagesDlg.ClientSocket1.port()));
    m_pagesDlg.DisableAll();
    m_pagesDlg.Animator1->hide();
}

void TForm1::releaseLockAtExit()
{
    if (!consoleLocked() || !engineRequest())
        return;
    // A failed unlock is only reported in a box, and StartApp still goes on to close and exit.
    guarded(GuardLabel::UnlockEngine, [] { engineRequest()->UnlockConsole(); });
}
