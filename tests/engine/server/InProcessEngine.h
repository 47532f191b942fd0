#pragma once

// A stand-in engine served in-process on 127.0.0.1 for one test: two public ports (as the
// designer and the monitor use) and a control port, with exchanges through the project's
// own client (ClientSocket + SocketObj). Stops in its destructor.

#include "engine/core/SeedLoader.h"
#include "engine/server/EngineHost.h"
#include "engine/server/EngineServer.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"
#include "platform/ClientSocket.h"
#include "tests/support/Exchange.h"
#include "tests/support/ShortWaits.h"

#include <chrono>
#include <string>

// Connects and closes without a byte, as the monitor's request layer does when created.
inline void probe(int port)
{
    ClientSocket socket(ShortWaits);
    socket.setAddress("127.0.0.1");
    socket.setPort(port);
    socket.open();
    socket.close();
}

class InProcessEngine
{
public:
    explicit InProcessEngine(ServerOptions options = {}, const std::string &seed = "default")
        : m_host(loadSeed(seed, defaultSeedDirectory()), seed, defaultSeedDirectory())
        , m_server(m_host, options)
    {
        designerPort = m_server.listen("127.0.0.1", 0);
        monitorPort = m_server.listen("127.0.0.1", 0);
        controlPort = m_server.listenControl("127.0.0.1", 0);
        m_host.setListenSwitch([this](bool enabled) { return m_server.setListening(enabled); });
        m_server.start();
    }

    ~InProcessEngine() { m_server.stop(); }

    SocketMsg control(const std::string &name, SocketMsg::Entries keys = {})
    {
        SocketMsg request;
        for (auto &[key, value] : keys)
            request.set(key, value);
        request.set("sysRequest", name);
        return exchange(controlPort, request);
    }

    EngineServer &server() { return m_server; }

    int designerPort = 0;
    int monitorPort = 0;
    int controlPort = 0;

private:
    EngineHost m_host;
    EngineServer m_server;
};
