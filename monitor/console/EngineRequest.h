#pragma once

// The monitor's one road to the engine. Each request method fills a message, runs one
// exchange through Request and writes the reply straight into the console's controls.
// The object owns its message client on the console's client socket; the console outlives
// it. Its construction probes the engine (one connection opened and closed, nothing sent)
// and raises the socket's error when the engine cannot be reached.
// Exchanges never overlap: a request made while another is waiting is refused.

#include "model/SocketMsg.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class QTreeWidgetItem;
class SocketObj;
class TPagesDlg;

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
    void Request(SocketMsg &msg);
    // The entry for messages built outside this class.
    void SendRequest(SocketMsg &msg);

    // "Get Engine State": raises std::runtime_error "Console is Locked by ..." when another
    // console holds the lock, before any control changes.
    void GetEngineState();
    // "Lock": raises std::runtime_error when the engine refuses the lock.
    void LockConsole();
    void UnlockConsole();
    void StartEngine();
    void StopEngine();
    // Refreshes every list of the console; reports its own errors. The lists come later.
    void RefreshAll();

    std::string fileName;
    QTreeWidgetItem *listItem = nullptr; // the failed-list row being filled; not owned
    std::string indexBuffer;
    std::unique_ptr<SocketObj> socket;
    SocketMsg message;

private:
    void exchange(SocketMsg &msg);
    void showBusy();
    void showIdle();
    void showStateCounters();

    TPagesDlg &m_dialog;
    bool m_exchanging = false;
    QPointer<QWidget> m_focusBeforeExchange; // disabling moves the focus; it is put back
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
