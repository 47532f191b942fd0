#include "monitor/console/EngineRequest.h"

#include "model/SocketObj.h"
#include "monitor/console/BusyDisplay.h"
#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/ConsoleGuard.h"
#include "monitor/console/GuardLabels.h"
#include "monitor/console/RunWhileWaiting.h"
#include "monitor/console/RuntimeConsole.h"
#include "monitor/console/StatusPage.h"
#include "monitor/views/FailedTransactionsPage.h"
#include "platform/Prompter.h"
#include "platform/qt/Latin1Text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <stdexcept>

namespace
{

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
    : m_dialog(dialog)
    , m_socket(std::make_unique<SocketObj>(&dialog.ClientSocket1))
{
    runWhileWaiting([this] {
        m_socket->open();
        m_socket->close();
    });
}

EngineRequest::~EngineRequest() = default;

void EngineRequest::Request(SocketMsg &msg)
{
    if (!msg.contains("sysRequest"))
        throw std::runtime_error("EngineRequest::Request() - missing sysRequest parameter");
    if (m_exchanging)
        throw std::runtime_error("EngineRequest::Request() - another request is in progress");
    msg.set("sysClientId", "Kestrow");
    msg.set("sysReply", "True");
    msg.set("sysDebug", "True");
    exchange(msg);
    if (msg.contains("sysResultStatus") && msg.value("sysResultStatus") == "-1") {
        std::string reason = msg.contains("sysResultString") ? msg.value("sysResultString")
                                                             : std::string("unspecified error");
        // The box shows over an idle console, as after every exchange that completes.
        m_dialog.busyDisplay().settle();
        prompter().messageBox(
            "EngineRequest::Request() - " + reason, "", PromptButtons::Ok, PromptIcon::Error);
    }
}

void EngineRequest::SendRequest(SocketMsg &msg)
{
    Request(msg);
}

// The busy display counts the whole action, not one exchange: a refresh of hundreds of
// short exchanges is as busy as one long one. An exchange that ends before the action has
// taken the display's delay is never waited for in an event loop, which costs more than
// such an exchange. On a socket error the busy display stays on: the next exchange that
// completes restores the idle one, and the host field stays usable for a reconnect.
void EngineRequest::exchange(SocketMsg &msg)
{
    BusyDisplay &busy = m_dialog.busyDisplay();
    m_exchanging = true;
    try {
        std::chrono::milliseconds beforeShown = busy.exchangeStarting();
        runWhileWaiting(
            [this, &msg] {
                m_socket->open();
                m_socket->send(msg);
                msg.clear();
                m_socket->receive(msg);
                m_socket->close();
            },
            [&busy] { busy.show(); }, beforeShown);
    } catch (...) {
        m_exchanging = false;
        busy.exchangeEnded(false);
        throw;
    }
    m_exchanging = false;
    busy.exchangeEnded(true);
}

SocketMsg &EngineRequest::startRequest(const char *requestName)
{
    m_message.clear();
    m_message.set("sysRequest", requestName);
    return m_message;
}

void EngineRequest::GetEngineState()
{
    Request(startRequest("Get Engine State"));
    const SocketMsg &reply = m_message;
    if (reply.value("sysConsoleLock") == "True")
        throw std::runtime_error("Console is Locked by " + reply.value("sysConsoleLockBy"));
    bool running = reply.value("sysEngineState") == "Run";
    showRunState(running, running ? AlarmPicture::Green : AlarmPicture::Red);
    showStateCounters();
    // Display only: setChecked and setText send nothing back to the engine.
    auto showOption = [&reply](QCheckBox *box, const char *key) {
        box->setChecked(reply.value(key) == "True");
    };
    showOption(m_dialog.configurationPage->CheckBox6, "sysEncryption");
    showOption(m_dialog.configurationPage->CheckBox1, "sysTransactionMode");
    showOption(m_dialog.configurationPage->CheckBox2, "sysAudit");
    showOption(m_dialog.configurationPage->CheckBox3, "sysRestartConnectors");
    showOption(m_dialog.configurationPage->CheckBox4, "sysEmailOnFailure");
    m_dialog.configurationPage->Edit2->setText(toQString(reply.value("sysEmailAddress")));
    showOption(m_dialog.configurationPage->CheckBox5, "sysHaltOnFailure");
    m_dialog.configurationPage->Edit1->setText(toQString(reply.value("sysNumbOfFailures")));
}

void EngineRequest::showRunState(bool running, AlarmPicture alarm)
{
    m_dialog.showEngineState(
        running, m_message.value(running ? "sysStartDate" : "sysStopDate"), alarm);
}

void EngineRequest::showStateCounters()
{
    m_dialog.statusPage->Label4->setText(toQString(m_message.value("sysServletCount")));
    m_dialog.statusPage->Label15->setText(toQString(m_message.value("sysTransFailed")));
    m_dialog.statusPage->Label16->setText(toQString(m_message.value("sysTransCount")));
    m_dialog.statusPage->Label14->setText(toQString(m_message.value("sysTransCompleted")));
}

// A refused lock is a failed connect: the monitor must not run, nor later send "Un-Lock",
// as if it held a lock that another console may hold.
void EngineRequest::LockConsole()
{
    Request(startRequest("Lock"));
    if (m_message.value("sysResultStatus") == "-1")
        throw std::runtime_error("Console lock refused");
}

void EngineRequest::UnlockConsole()
{
    Request(startRequest("Un-Lock"));
}

void EngineRequest::StartEngine()
{
    startRequest("Set Engine State").set("sysEngineState", "Run");
    Request(m_message);
    if (m_message.value("sysResultStatus") != "0")
        return;
    showRunState(true, alarmFor(true, m_dialog.failedPage->lineCount() > 0));
    showStateCounters();
}

void EngineRequest::StopEngine()
{
    startRequest("Set Engine State").set("sysEngineState", "Halt");
    Request(m_message);
    if (m_message.value("sysResultStatus") != "0")
        return;
    showRunState(false, AlarmPicture::Red);
    showStateCounters();
}

// A refusal ("-1") is shown by the exchange and does not stop the refresh; a failure that
// leaves a listing does, and the lists after it keep what they showed.
void EngineRequest::RefreshAll()
{
    guarded(GuardLabel::RefreshAll, [this] {
        ListModels();
        ListConnectors();
        ListNodeControllers();
        ListTransformers();
        ListFailedTrans();
        ListBizProcs();
    });
}
