#pragma once

// The monitor's one road to the engine. Each request method fills a message, runs one
// exchange through Request and writes the reply into the console's controls (through the
// readers of views/ReplyRows and the pages' show functions).
// The object owns its message client on the console's client socket; the console outlives
// it. Its construction probes the engine (one connection opened and closed, nothing sent)
// and raises the socket's error when the engine cannot be reached.
// Exchanges never overlap: a request made while another is waiting is refused.
//
// The definitions are split by request family: the exchange and the console requests
// (EngineRequest.cpp), models and processes (views/EngineRequestModels.cpp), servlets
// (views/EngineRequestServlets.cpp), failed transactions and recovery
// (recovery/EngineRequestRecovery.cpp).

#include "model/SocketMsg.h"

#include <memory>
#include <string>

class QPlainTextEdit;
class QTreeWidgetItem;
class ServletPage;
class SocketObj;
struct ServletEntry;
class TPagesDlg;
enum class AlarmPicture;

class EngineRequest
{
public:
    explicit EngineRequest(TPagesDlg &dialog);
    ~EngineRequest();
    EngineRequest(const EngineRequest &) = delete;
    EngineRequest &operator=(const EngineRequest &) = delete;

    // One exchange: msg is sent with the envelope keys added and then holds the reply.
    // Raises std::runtime_error for a message without "sysRequest" (nothing else happens)
    // and passes on the socket's errors (the busy display then stays on). An engine failure
    // ("sysResultStatus" "-1") is shown in a box and otherwise returns normally.
    // The busy display (animation, status text, working controls off) goes up once the
    // operator's action (every exchange a handler makes) has taken a moment, and stays until
    // the action ends; once its last exchange completes the console shows the idle display,
    // with every working control on, whatever it showed before (see BusyDisplay).
    void Request(SocketMsg &msg);
    // The entry for messages built outside this class.
    void SendRequest(SocketMsg &msg);
    // The member message: the last request a method made on it and then its reply.
    const SocketMsg &message() const { return m_message; }

    // Console: "Get Engine State" raises std::runtime_error "Console is Locked by ..." when
    // another console holds the lock, before any control changes.
    void GetEngineState();
    // "Lock": raises std::runtime_error when the engine refuses the lock.
    void LockConsole();
    void UnlockConsole();
    void StartEngine();
    void StopEngine();
    // The six listings in their order under one guard labelled "ERR Refresh "; the first
    // failure stops the rest and is reported here. Never raises.
    void RefreshAll();

    // Models and processes.
    void ListModels();
    // Each sends its request for the named model and lists the models again.
    void ActivateModel(std::string name);
    void SuspendModel(std::string name);
    void DeleteModel(std::string name);
    void ListBizProcs();

    // Servlets. Each listing refills its tree and then asks the run status of every servlet
    // node in tree order.
    void ListConnectors();
    void ListNodeControllers();
    void ListTransformers();
    // node: a servlet node; its picture shows the status the engine reports.
    void GetServletRunStatus(QTreeWidgetItem *node);
    // The servlet of node (a servlet node of page's tree) in page's Status grid.
    void GetServletInfo(QTreeWidgetItem *node, ServletPage &page);
    // Its parameters in page's Configurables grid, "Requests Received" added to the Status
    // grid, and node's picture from the reported run status.
    void GetConfigValues(QTreeWidgetItem *node, ServletPage &page);
    // label: the Configurables grid's label, "<b>" + name + "</b>".
    void SetParam(const ServletEntry &servlet, const std::string &label, const std::string &value);
    void RunServlet(const std::string &name, const std::string &host);
    void HaltServlet(const std::string &name, const std::string &host);
    // Sends nothing: stopping a node is disabled on this system.
    void StopNode(QTreeWidgetItem *node);

    // Failed transactions and recovery.
    void ListFailedTrans();
    // Then lists the failed transactions again.
    void DeleteFailedTrans(std::string transId);
    // The points into the recovery window's list, the first chosen. The list is emptied
    // before the exchange, so a failed exchange leaves no point of another transaction.
    void ListRecoveryPoints(std::string transId, std::string lastPhase);
    // The point's phase data into the recovery window's grid, with editing on.
    void GetPhaseData(std::string transId, std::string phaseNumber);
    // The reply is not read: the schema page shows a fixed picture.
    void GetTransSchema(std::string transName);
    // phaseParams: name to value. True unless the engine refused ("-1").
    bool SetPhaseData(std::string transId, std::string phaseNumber, const SocketMsg &phaseParams);
    // Runs the recovery from the point, refreshes every view, then shows the outcome in the
    // recovery window. Raises nothing from the run's exchange: a failed exchange, or a reply
    // without a status, is a failed run, never a success.
    void RunRecovery(std::string transId, std::string phaseNumber);
    // The code lines into memo (emptied first); returns "sysFileName" (empty when missing).
    std::string GetTransCode(std::string transName, QPlainTextEdit &memo);
    // Registers memo's text under fileName. Raises std::runtime_error "No file name" for an
    // empty name (nothing is sent) and "no reply from the engine" for a reply without a
    // status. True when the engine took it, false when it refused ("-1").
    bool RegisterTransaction(const QPlainTextEdit &memo, const std::string &fileName);

private:
    // Empties the member message and names its request.
    SocketMsg &startRequest(const char *requestName);
    SocketMsg &startServletRequest(
        const char *requestName, QTreeWidgetItem *node, const char *nameKey, const char *hostKey);
    void sendModelAction(const char *requestName, std::string name);
    void listServlets(
        const char *requestName, const char *nameStem, ServletPage &page, bool sorted, bool expand);
    void setRunState(const char *state, const std::string &name, const std::string &host);
    void exchange(SocketMsg &msg);
    void showStateCounters();
    // Button6, Label3 and the alarm from the member message's reply dates.
    void showRunState(bool running, AlarmPicture alarm);

    TPagesDlg &m_dialog;
    std::unique_ptr<SocketObj> m_socket;
    SocketMsg m_message;
    bool m_exchanging = false;
};

// The one request layer: null until a connect's probe succeeds.
EngineRequest *engineRequest();
// Replaces (and deletes) the request layer; null leaves none.
void setEngineRequest(std::unique_ptr<EngineRequest> replacement);
// True while this monitor holds the engine's console lock, as far as it knows.
bool consoleLocked();
void setConsoleLocked(bool locked);
// Back to the start-up state (no request layer, no lock); for tests.
void resetEngineRequestGlobals();
