// The request layer's failed-transaction and recovery requests, and the code fetch and
// registration.

#include "monitor/console/EngineRequest.h"

#include "monitor/console/RuntimeConsole.h"
#include "monitor/recovery/RecoveryRows.h"
#include "monitor/recovery/TransFlow.h"
#include "monitor/views/FailedTransactionsPage.h"
#include "monitor/views/ReplyRows.h"
#include "platform/LibraryError.h"
#include "platform/qt/Latin1Text.h"

#include <QPlainTextEdit>
#include <QStringList>

#include <stdexcept>

namespace
{

// Used as the run's failure reason when the exchange returns without a status, and as the error
// RegisterTransaction throws in that case.
constexpr const char *NoReply = "no reply from the engine";

} // namespace

void EngineRequest::ListFailedTrans()
{
    // startRequest's message is sent, and the reply is read back from m_message after Request.
    Request(startRequest("List Failed Trans"));
    std::vector<FailedTransRow> rows = readFailedTrans(m_message);
    m_dialog.failedPage->showFailedTrans(rows);
    // The alarm depends on whether the engine runs and whether any failed transaction was listed.
    m_dialog.showAlarm(alarmFor(m_dialog.engineRuns(), !rows.empty()));
}

void EngineRequest::DeleteFailedTrans(std::string transId)
{
    startRequest("Delete Failed Trans").set("sysTransId", transId);
    Request(m_message);
    // Listed again so the failed page shows only the rows that remain.
    ListFailedTrans();
}

void EngineRequest::ListRecoveryPoints(std::string transId, std::string lastPhase)
{
    // Emptied before the exchange, so a failed request leaves an empty list rather than another
    // transaction's points.
    m_dialog.Form3->clearRecoveryPoints();
    SocketMsg &request = startRequest("List Recovery Points");
    request.set("sysTransId", transId);
    request.set("sysLastPhase", lastPhase);
    Request(m_message);
    // transId is passed in because each point's RecoveryInfo carries the transaction the list was
    // asked for.
    m_dialog.Form3->showRecoveryPoints(readRecoveryPoints(m_message, transId));
}

void EngineRequest::GetPhaseData(std::string transId, std::string phaseNumber)
{
    SocketMsg &request = startRequest("Get Phase Data");
    request.set("sysTransId", transId);
    request.set("sysPhaseNumber", phaseNumber);
    Request(m_message);
    // The grid is editable, since this data belongs to a chosen recovery point.
    m_dialog.Form3->showPhaseData(readPhaseData(m_message), true);
}

void EngineRequest::GetTransSchema(std::string transName)
{
    startRequest("Get Trans Schema").set("sysTransName", transName);
    // The reply is not read here; it stays in m_message.
    Request(m_message);
}

bool EngineRequest::SetPhaseData(
    std::string transId, std::string phaseNumber, const SocketMsg &phaseParams)
{
    SocketMsg &request = startRequest("Set Phase Data");
    request.set("sysTransId", transId);
    request.set("sysPhaseNumber", phaseNumber);
    writePhaseParams(request, phaseParams);
    Request(m_message);
    // Only exactly "-1" counts as a refusal.
    return m_message.value("sysResultStatus") != "-1";
}

// The run keeps its own message: the refresh that follows uses the member message.
void EngineRequest::RunRecovery(std::string transId, std::string phaseNumber)
{
    SocketMsg run;
    run.set("sysRequest", "Run Recovery");
    run.set("sysTransId", transId);
    run.set("sysPhaseNumber", phaseNumber);
    // The reason shown when the exchange ends without an error but the reply has no status.
    std::string failure = NoReply;
    try {
        Request(run);
    } catch (const LibraryError &error) {
        // Cleared on error, so readRunOutcome finds no status and reports the caught message;
        // exceptions of any other type propagate and skip the refresh.
        run.clear();
        failure = error.message();
    } catch (const std::runtime_error &error) {
        run.clear();
        failure = error.what();
    }
    // The refresh runs whether or not the run succeeded, and before the outcome is shown.
    RefreshAll();
    m_dialog.Form3->showRunOutcome(readRunOutcome(run, failure));
}

std::string EngineRequest::GetTransCode(std::string transName, QPlainTextEdit &memo)
{
    // Emptied before the exchange: a failed fetch must not leave another model's code.
    memo.clear();
    startRequest("Get Trans Code").set("sysTransName", transName);
    Request(m_message);
    QStringList lines;
    for (const std::string &line : readCodeLines(m_message))
        lines.append(toQString(line));
    memo.setPlainText(lines.join(QLatin1Char('\n')));
    // The file name is returned for the caller to keep; the code editor stores it for Save.
    return m_message.value("sysFileName");
}

bool EngineRequest::RegisterTransaction(const QPlainTextEdit &memo, const std::string &fileName)
{
    // An empty file name is refused before any request is sent.
    if (fileName.empty())
        throw std::runtime_error("No file name");
    SocketMsg &request = startRequest("Register Transaction");
    request.set("sysInstall", "True");
    // Registration sends the memo text with its lines joined by "\r\n".
    request.set("sysData", codeForRegistration(toStdString(memo.toPlainText())));
    request.set("sysFileName", fileName);
    Request(m_message);
    // A reply without a status throws instead of returning false, so the caller's guard reports
    // it.
    if (!m_message.contains("sysResultStatus"))
        throw std::runtime_error(NoReply);
    return m_message.value("sysResultStatus") != "-1";
}
