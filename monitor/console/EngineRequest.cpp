#include "monitor/console/EngineRequest.h"

#include "model/SocketObj.h"
#include "monitor/console/RunWhileWaiting.h"
#include "monitor/console/RuntimeConsole.h"
#include "platform/Prompter.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/BusyAnimation.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include <stdexcept>

namespace
{

constexpr const char *BusyText = "  Loading data from Engine...";

std::unique_ptr<EngineRequest> &installedRequest()
{
    static std::unique_ptr<EngineRequest> instance;
    return instance;
}

bool lockFlag = false;

} // namespace

EngineRequest *engineRequest()
{
    return installedRequest().get();
}

void setEngineRequest(std::unique_ptr<EngineRequest> replacement)
{
    // The old object goes first: a reconnect never holds two.
    installedRequest().reset();
    installedRequest() = std::move(replacement);
}

bool consoleLocked()
{
    return lockFlag;
}

void setConsoleLocked(bool locked)
{
    lockFlag = locked;
}

void resetEngineRequestGlobals()
{
    installedRequest().reset();
    lockFlag = false;
}

EngineRequest::EngineRequest(TPagesDlg &dialog)
    : socket(std::make_unique<SocketObj>(&dialog.ClientSocket1))
    , m_dialog(dialog)
{
    runWhileWaiting([this] {
        socket->open();
        socket->close();
    });
}

EngineRequest::~EngineRequest() = default;

void EngineRequest::Request(SocketMsg &msg)
{
    if (!msg.contains("sysRequest"))
        throw std::runtime_error("EngineRequest::Request() - missing sysRequest parameter");
    if (m_exchanging)
        throw std::runtime_error("EngineRequest::Request() - another request is in progress");
    showBusy();
    msg.set("sysClientId", "Kestrow");
    msg.set("sysReply", "True");
    msg.set("sysDebug", "True");
    exchange(msg);
    showIdle();
    if (msg.contains("sysResultStatus") && msg.value("sysResultStatus") == "-1") {
        std::string reason = msg.contains("sysResultString") ? msg.value("sysResultString")
                                                             : std::string("unspecified error");
        prompter().messageBox(
            "EngineRequest::Request() - " + reason, "", PromptButtons::Ok, PromptIcon::Error);
    }
}

void EngineRequest::SendRequest(SocketMsg &msg)
{
    Request(msg);
}

// On a socket error the busy display stays as it is: the next exchange that completes
// restores it, and the host field stays usable for a reconnect.
void EngineRequest::exchange(SocketMsg &msg)
{
    m_exchanging = true;
    try {
        runWhileWaiting([this, &msg] {
            socket->open();
            socket->send(msg);
            msg.clear();
            socket->receive(msg);
            socket->close();
        });
    } catch (...) {
        m_exchanging = false;
        throw;
    }
    m_exchanging = false;
}

void EngineRequest::showBusy()
{
    m_focusBeforeExchange = QApplication::focusWidget();
    m_dialog.Animator1->show();
    m_dialog.StatusBar1->showMessage(toQString(BusyText));
    m_dialog.DisableAll();
}

void EngineRequest::showIdle()
{
    m_dialog.EnableAll();
    m_dialog.Animator1->hide();
    m_dialog.StatusBar1->clearMessage();
    if (m_focusBeforeExchange && m_focusBeforeExchange->isEnabled())
        m_focusBeforeExchange->setFocus(Qt::OtherFocusReason);
    m_focusBeforeExchange = nullptr;
}

void EngineRequest::GetEngineState()
{
    message.clear();
    message.set("sysRequest", "Get Engine State");
    Request(message);
    if (message.value("sysConsoleLock") == "True")
        throw std::runtime_error("Console is Locked by " + message.value("sysConsoleLockBy"));
    if (message.value("sysEngineState") == "Run") {
        m_dialog.Button6->setText(QStringLiteral("Stop Engine"));
        m_dialog.Label3->setText(toQString("Running since " + message.value("sysStartDate")));
        m_dialog.showAlarm(AlarmPicture::Green);
    } else {
        m_dialog.Button6->setText(QStringLiteral("Start Engine"));
        m_dialog.Label3->setText(toQString("Halted since " + message.value("sysStopDate")));
        m_dialog.showAlarm(AlarmPicture::Red);
    }
    showStateCounters();
    // Display only: setChecked and setText send nothing back to the engine.
    auto showOption = [this](QCheckBox *box, const char *key) {
        box->setChecked(message.value(key) == "True");
    };
    showOption(m_dialog.CheckBox6, "sysEncryption");
    showOption(m_dialog.CheckBox1, "sysTransactionMode");
    showOption(m_dialog.CheckBox2, "sysAudit");
    showOption(m_dialog.CheckBox3, "sysRestartConnectors");
    showOption(m_dialog.CheckBox4, "sysEmailOnFailure");
    m_dialog.Edit2->setText(toQString(message.value("sysEmailAddress")));
    showOption(m_dialog.CheckBox5, "sysHaltOnFailure");
    m_dialog.Edit1->setText(toQString(message.value("sysNumbOfFailures")));
}

void EngineRequest::showStateCounters()
{
    m_dialog.Label4->setText(toQString(message.value("sysServletCount")));
    m_dialog.Label15->setText(toQString(message.value("sysTransFailed")));
    m_dialog.Label16->setText(toQString(message.value("sysTransCount")));
    m_dialog.Label14->setText(toQString(message.value("sysTransCompleted")));
}

// A refused lock is a failed connect: the monitor must not run, nor later send "Un-Lock",
// as if it held a lock that another console may hold.
void EngineRequest::LockConsole()
{
    message.clear();
    message.set("sysRequest", "Lock");
    Request(message);
    if (message.value("sysResultStatus") == "-1")
        throw std::runtime_error("Console lock refused");
}

void EngineRequest::UnlockConsole()
{
    message.clear();
    message.set("sysRequest", "Un-Lock");
    Request(message);
}

void EngineRequest::StartEngine()
{
    message.clear();
    message.set("sysRequest", "Set Engine State");
    message.set("sysEngineState", "Run");
    Request(message);
    if (message.value("sysResultStatus") != "0")
        return;
    m_dialog.Button6->setText(QStringLiteral("Stop Engine"));
    m_dialog.Label3->setText(toQString("Running since " + message.value("sysStartDate")));
    showStateCounters();
    m_dialog.showAlarm(
        m_dialog.ListView2->topLevelItemCount() > 0 ? AlarmPicture::Amber : AlarmPicture::Green);
}

void EngineRequest::StopEngine()
{
    message.clear();
    message.set("sysRequest", "Set Engine State");
    message.set("sysEngineState", "Halt");
    Request(message);
    if (message.value("sysResultStatus") != "0")
        return;
    m_dialog.Button6->setText(QStringLiteral("Start Engine"));
    m_dialog.Label3->setText(toQString("Halted since " + message.value("sysStopDate")));
    showStateCounters();
    m_dialog.showAlarm(AlarmPicture::Red);
}

// Refreshes the lists of the console's pages, each under the label "ERR Refresh "; the
// console has no lists to fill yet, so there is nothing to ask the engine for.
void EngineRequest::RefreshAll()
{
}
