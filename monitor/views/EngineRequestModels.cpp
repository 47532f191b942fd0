// The request layer's model and business-process requests.

#include "monitor/console/EngineRequest.h"

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/RuntimeConsole.h"
#include "monitor/views/ModelViews.h"
#include "monitor/views/ReplyRows.h"

void EngineRequest::ListModels()
{
    Request(startRequest("List Models"));
    m_dialog.configurationPage->PageControl4->showModels(readModels(m_message));
}

// The action's own reply is not read: the listing shows what the engine made of it.
void EngineRequest::sendModelAction(const char *requestName, std::string name)
{
    startRequest(requestName).set("sysModelName", std::move(name));
    Request(m_message);
    ListModels();
}

void EngineRequest::ActivateModel(std::string name)
{
    sendModelAction("Activate Model", std::move(name));
}

void EngineRequest::SuspendModel(std::string name)
{
    sendModelAction("Suspend Model", std::move(name));
}

void EngineRequest::DeleteModel(std::string name)
{
    sendModelAction("Delete Model", std::move(name));
}

void EngineRequest::ListBizProcs()
{
    Request(startRequest("List Biz Procs"));
    m_dialog.configurationPage->PageControl4->showBizProcs(
        readBizProcs(m_message), m_dialog.processTreeExpanded);
}
