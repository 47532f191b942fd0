#pragma once

// A TCP server on 127.0.0.1 for client tests: it records every request it receives and
// answers each from a script (in order), and can delay, drip bytes, send raw or odd replies,
// leave out the end mark, stay silent or close early. One connection is served at a time,
// as the clients make one exchange per connection. A connection closed without a byte is
// recorded as a probe and takes no reply from the script.

#include "model/SocketMsg.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ReplyStep {
    std::string bytes;
    std::chrono::milliseconds pauseAfter { 0 };
};

struct ScriptedReply {
    std::chrono::milliseconds delay { 0 }; // before the first byte
    std::vector<ReplyStep> steps;
    std::chrono::milliseconds holdOpen { 0 }; // after the last step, before closing
    bool lastAnswer = false; // the server stops listening before sending this reply

    static ScriptedReply message(const SocketMsg &reply);
    // Bytes exactly as given (no end mark added).
    static ScriptedReply raw(std::string bytes);
    // The bytes one at a time, with a pause after each.
    static ScriptedReply drip(const std::string &bytes, std::chrono::milliseconds pause);
    // Reads the request, then closes without a byte.
    static ScriptedReply closeEarly();

    ScriptedReply &after(std::chrono::milliseconds wait);
    ScriptedReply &thenHold(std::chrono::milliseconds wait);
    // Nothing listens once this reply is on its way: the client's next connect is refused.
    ScriptedReply &thenStopListening();
};

struct RecordedRequest {
    std::string bytes; // everything the client sent
    std::vector<std::string> strings; // split at 00, end mark excluded
    SocketMsg message; // the strings paired; empty when the count was odd
    bool complete = false; // the end mark came
    bool probe = false; // connected and closed without a byte
};

class ScriptedServer
{
public:
    // Port 0 lets the system choose a free one; another port must be free (else runtime_error).
    explicit ScriptedServer(int port = 0);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    int port() const { return m_port; }

    void script(ScriptedReply reply);
    void script(const SocketMsg &reply) { script(ScriptedReply::message(reply)); }
    // Answers requests the script has no entry for; by default the empty message.
    void setDefaultReply(ScriptedReply reply);

    std::vector<RecordedRequest> requests() const; // probes included
    std::vector<SocketMsg> messages() const; // probes left out
    int probeCount() const;
    // Waits until at least count connections (probes included) have been served.
    bool waitForConnections(std::size_t count, std::chrono::milliseconds timeout) const;

    void stop();

private:
    void serve();
    void handle(int client);
    RecordedRequest readRequest(int client);
    void answer(int client, const ScriptedReply &reply);
    ScriptedReply nextReply();

    int m_listener = -1;
    int m_wakePipe[2] = { -1, -1 };
    int m_port = 0;
    std::atomic<bool> m_stopping { false };

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_served;
    std::deque<ScriptedReply> m_script;
    ScriptedReply m_defaultReply;
    std::vector<RecordedRequest> m_requests;

    std::thread m_thread;
};

// A port on 127.0.0.1 that was free a moment ago: nothing listens there.
int portNothingListensOn();
