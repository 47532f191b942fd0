// The request layer's servlet requests: the three servlet trees, run status, information,
// configuration and run state.

#include "monitor/console/EngineRequest.h"

#include "monitor/console/RuntimeConsole.h"
#include "monitor/views/ReplyRows.h"
#include "monitor/views/ServletNodes.h"
#include "monitor/views/ServletPage.h"

#include <QTreeWidget>

// Each listing uses a message of its own, so the member message keeps what it held.
void EngineRequest::listServlets(
    const char *requestName, const char *nameStem, ServletPage &page, bool sorted, bool expand)
{
    // The message holds only the request name. Request leaves the reply in msg, and readServlets
    // reads it from there.
    SocketMsg msg { { "sysRequest", requestName } };
    Request(msg);
    // The dialog drops its current node for this page before showServlets rebuilds the tree, so
    // that node is not kept past the refill.
    m_dialog.forgetServletNodes(page);
    page.showServlets(groupByHost(readServlets(msg, nameStem), sorted), expand);
    // Each servlet node gets its own run-status exchange, which uses the member message; that is
    // why the listing itself needs a message of its own.
    for (QTreeWidgetItem *node : page.servletNodes())
        GetServletRunStatus(node);
}

void EngineRequest::ListConnectors()
{
    // Only the connector tree is sorted; the node-controller and transformer trees keep the
    // reply's order.
    listServlets("List Connectors", "Connector", *m_dialog.connectorPage, true,
        m_dialog.connectorTreeExpanded);
}

void EngineRequest::ListNodeControllers()
{
    listServlets("List Node Controllers", "NodeController", *m_dialog.nodePage, false,
        m_dialog.nodeTreeExpanded);
}

void EngineRequest::ListTransformers()
{
    listServlets("List Transformers", "Transformer", *m_dialog.transformerPage, false,
        m_dialog.transformerTreeExpanded);
}

// The member message naming node's servlet under the given keys.
SocketMsg &EngineRequest::startServletRequest(
    const char *requestName, QTreeWidgetItem *node, const char *nameKey, const char *hostKey)
{
    ServletEntry servlet = servletOf(node);
    SocketMsg &msg = startRequest(requestName);
    msg.set(nameKey, servlet.name);
    msg.set(hostKey, servlet.host);
    return msg;
}

void EngineRequest::GetServletRunStatus(QTreeWidgetItem *node)
{
    Request(startServletRequest(
        "Get Servlet Run Status", node, "sysServletName", "sysServletHostName"));
    // readRunStatus gives -1, 0 or 4, so a reply without "sysRunStatus" sets image -1.
    setNodeImage(node, static_cast<int>(readRunStatus(m_message)), m_dialog.ImageList2);
}

void EngineRequest::GetServletInfo(QTreeWidgetItem *node, ServletPage &page)
{
    // This request names the servlet under the "sysQuery" keys, unlike the other servlet requests.
    Request(startServletRequest(
        "Get Servlet Info", node, "sysQueryServletName", "sysQueryServletHostName"));
    page.showStatusRows(readServletInfoRows(m_message));
}

void EngineRequest::GetConfigValues(QTreeWidgetItem *node, ServletPage &page)
{
    Request(startServletRequest("Get Config Values", node, "sysServletName", "sysServletHostName"));
    // servletOf(node) is handed to the page with the rows, and SetParam later gets it back through
    // page.configServlet().
    page.showConfigRows(readConfigRows(m_message), servletOf(node));
    // This adds to the Status rows that GetServletInfo showed, so GetServletInfo has to be called
    // first.
    page.showStatusRows(withRow(page.statusRows(), requestsReceivedRow(m_message)));
    setNodeImage(node, static_cast<int>(readRunStatus(m_message)), m_dialog.ImageList2);
}

void EngineRequest::SetParam(
    const ServletEntry &servlet, const std::string &label, const std::string &value)
{
    SocketMsg &msg = startRequest("Set Param");
    msg.set("sysServletName", servlet.name);
    msg.set("sysServletHostName", servlet.host);
    // The grid shows bold labels, so the engine is sent the bare name: "<b>Port</b>" goes as
    // "Port".
    msg.set("sysParamName", nameOfLabel(label));
    msg.set("sysParamValue", value);
    Request(msg);
}

void EngineRequest::setRunState(const char *state, const std::string &name, const std::string &host)
{
    SocketMsg &msg = startRequest("Set Run State");
    msg.set("sysState", state);
    msg.set("sysServletName", name);
    msg.set("sysServletHostName", host);
    Request(msg);
}

void EngineRequest::RunServlet(const std::string &name, const std::string &host)
{
    setRunState("Run", name, host);
}

void EngineRequest::HaltServlet(const std::string &name, const std::string &host)
{
    setRunState("Halt", name, host);
}

void EngineRequest::StopNode(QTreeWidgetItem *)
{
}
