// The request layer's failed-transaction and recovery requests.

#include "monitor/console/EngineRequest.h"

#include "monitor/console/RuntimeConsole.h"
#include "monitor/views/FailedTransactionsPage.h"
#include "monitor/views/ReplyRows.h"

void EngineRequest::ListFailedTrans()
{
    Request(startRequest("List Failed Trans"));
    std::vector<FailedTransRow> rows = readFailedTrans(m_message);
    m_dialog.failedPage->showFailedTrans(rows);
    m_dialog.showAlarm(alarmFor(m_dialog.engineRuns(), !rows.empty()));
}
