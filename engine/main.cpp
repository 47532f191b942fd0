// standin-engine: the stand-in for the transaction engine's server. Listens on the public
// ports (default 127.0.0.1:3491 for the designer and 127.0.0.1:4000 for the monitor, one
// shared state) and, when asked, on a control port. Prints every bound port on standard
// output, one per line (the public ports in the order given, then the control port), once
// it serves; ends cleanly on SIGINT or SIGTERM.

#include "engine/core/SeedLoader.h"
#include "engine/server/EngineHost.h"
#include "engine/server/EngineServer.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <system_error>

namespace
{

struct ListenAddress {
    std::string address;
    int port = 0;
};

// "HOST:PORT", ":PORT" or "PORT"; without a host the port is bound on loopback.
std::optional<ListenAddress> parseListenAddress(const std::string &text)
{
    std::size_t colon = text.rfind(':');
    std::string host = colon == std::string::npos ? "" : text.substr(0, colon);
    std::string port = colon == std::string::npos ? text : text.substr(colon + 1);
    if (port.empty() || port.size() > 5
        || port.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    int number = std::stoi(port);
    if (number > 65535)
        return std::nullopt;
    if (host == "localhost" || host.empty())
        host = "127.0.0.1";
    return ListenAddress { host, number };
}

// What --help says about the control port: a person's way to see what the engine received
// and to make it misbehave on purpose.
constexpr const char *ControlPortHelp = R"(
The control port (--control) speaks the public ports' wire form: each key and each value
ended by a 00 byte, then 04 00. Every reply holds "sysResultStatus" ("0", or "-1" with
"sysResultString"). Requests, by "sysRequest":
  StandIn Journal        what the public ports received, oldest first: "sysEntryCount",
                         "sysDroppedCount" (entries dropped for room since the last clear),
                         and per entry i "Entry<i>Kind", "Entry<i>Port", "Entry<i>Time",
                         "Entry<i>Fault", "Entry<i>Note", the request's keys and values as
                         "Entry<i>Key<j>" and "Entry<i>Value<j>"
  StandIn Clear Journal  empties the journal
  StandIn Fault          arms a fault on the public ports: "sysTarget" (a request name, or *),
                         "sysFault" (refuse, slow, silent, odd-count, no-end-mark,
                         no-end-mark-odd, drip, drop, reset, canned, raw), "sysTimes" (default
                         1; 0 until cleared), "sysDelayMs" (slow: 10500, drip: 1100),
                         "sysResultString" (refuse), "sysApply" (True: the request still
                         changes the state), canned replies as "ReplyKey<i>"/"ReplyValue<i>"
                         ("sysMerge" True keeps the real reply) and "RemoveKey<i>",
                         "sysRawHex" (raw)
  StandIn Clear Faults   disarms every fault
  StandIn Reset          back to the seed ("sysSeed" names another); clears faults and journal
  StandIn Listen         "sysEnabled" False closes the public ports, True opens them again
  StandIn Set Clock      "sysNow" YYYY-MM-DD HH:MM:SS
  StandIn Set Lock       "sysConsoleLockBy": the console holding the lock (empty: nobody)
  StandIn Add Failed Trans  adds a failed transaction ("FailedTrans", "TransModel", ...)

Example, from bash, with --control 127.0.0.1:4001:
  send() { exec 3<>/dev/tcp/127.0.0.1/4001; printf '%s\0' "$@" $'\4' >&3; sed -z 's/\r/\\r/g; s/\n/\\n/g' <&3 | tr '\0\4' '\n\n'; exec 3<&-; }
  send sysRequest 'StandIn Journal'
  send sysRequest 'StandIn Fault' sysTarget 'List Servlet Types' sysFault slow sysDelayMs 4000)";

constexpr int AllocatorArenas = 2;
constexpr std::size_t ThreadStackBytes = 1024 * 1024;

struct CommandLine {
    std::vector<std::string> listen;
    std::string control;
    std::string seed = "default";
    std::string clock;
    std::size_t memoryBudgetMiB = ServerOptions().memoryBudget >> 20;
};

// What the engine reserves beside its memory budget, kept small so that the budget fits a
// tight address-space limit (a 400 MB one leaves the default budget room to spare):
// - the allocator would give each thread that meets contention an arena of its own, 64 MiB
//   of address space each; a few arenas share the loops' allocations instead (most of
//   them small, and served from each thread's cache without touching an arena);
// - the loops' threads take the default stack of the system (8 MiB each) unless told
//   otherwise; none of them recurses, so a smaller stack is plenty.
void reserveLittleAddressSpace()
{
    mallopt(M_ARENA_MAX, AllocatorArenas);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return;
    if (pthread_attr_setstacksize(&attributes, ThreadStackBytes) == 0)
        pthread_setattr_default_np(&attributes);
    pthread_attr_destroy(&attributes);
}

int serve(const CommandLine &line, EngineHost &host)
{
    ServerOptions options;
    options.memoryBudget = line.memoryBudgetMiB << 20;
    EngineServer server(host, options);
    std::vector<int> ports;
    try {
        for (const std::string &text :
            line.listen.empty() ? std::vector<std::string> { "3491", "4000" } : line.listen) {
            auto address = parseListenAddress(text);
            if (!address)
                throw std::invalid_argument("Invalid listen address '" + text + "'");
            ports.push_back(server.listen(address->address, address->port));
        }
        if (!line.control.empty()) {
            auto address = parseListenAddress(line.control);
            if (!address)
                throw std::invalid_argument("Invalid control address '" + line.control + "'");
            ports.push_back(server.listenControl(address->address, address->port));
        }
    } catch (const std::exception &error) {
        std::cerr << "standin-engine: " << error.what() << "\n";
        return 1;
    }
    host.setListenSwitch([&server](bool enabled) { return server.setListening(enabled); });
    try {
        server.start();
    } catch (const std::system_error &error) {
        std::cerr << "standin-engine: " << error.what() << "\n";
        return 1;
    }
    for (int port : ports)
        std::cout << port << "\n";
    std::cout.flush();
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    host.setListenSwitch({});
    return 0;
}

// The start-up lines are what scripts wait for: their form stays as --help gives it.
constexpr const char *EngineHelp = R"(Stand-in for the transaction engine's server.
Without --listen it serves 127.0.0.1:3491 (for Orvanel) and 127.0.0.1:4000 (for Kestrow), one
shared state, and opens no control port. Once it serves, it prints each port it listens on,
one per line, for scripts to read: the public ports in the order given, then the control
port. SIGINT or SIGTERM ends it.
)";

} // namespace

int main(int argc, char **argv)
{
    CLI::App app { EngineHelp };
    CommandLine line;
    app.add_option("--listen", line.listen,
        "HOST:PORT to serve (repeatable; port 0 picks a free port; default 3491 and 4000)");
    app.add_option("--control", line.control, "HOST:PORT of the control port (off unless given)");
    app.add_option("--seed", line.seed, "seed name (default, empty, edge) or JSON file");
    app.add_option(
        "--clock", line.clock, "fixed time \"YYYY-MM-DD HH:MM:SS\" (default: the system clock)");
    app.add_option("--memory-budget", line.memoryBudgetMiB,
           "MiB that the requests being received and the replies being sent (journal listings "
           "too) may hold together; a request past it is refused with a \"-1\" reply. The "
           "default, 160, leaves room in a 400 MB address space for what the engine reserves "
           "beside it: two allocator arenas, 1 MiB thread stacks, a journal of 64 MiB")
        ->check(CLI::Range(std::size_t(1), std::size_t(1) << 20));
    app.footer(ControlPortHelp);
    CLI11_PARSE(app, argc, argv);

    // Requests and replies of megabytes come and go by the hundred: each is mapped on its own
    // and handed back to the system when freed, so the memory the process holds follows the
    // bytes the server's budget counts rather than the most it ever held. Below that, freed
    // memory is kept for reuse rather than handed back and faulted in again at once (a flood
    // of 00 bytes makes and drops a few mebibytes of strings many times a second).
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
    reserveLittleAddressSpace();
    // The connection caps count on a descriptor for each connection.
    rlimit descriptors {};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0
        && descriptors.rlim_cur < descriptors.rlim_max) {
        descriptors.rlim_cur = descriptors.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descriptors);
    }
    // The server's threads inherit this mask, so only sigwait below sees the stop signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    EngineState state;
    try {
        state = loadSeed(line.seed, defaultSeedDirectory());
    } catch (const SeedError &error) {
        std::cerr << "standin-engine: " << error.what() << "\n";
        return 1;
    }
    EngineHost host(std::move(state), line.seed, defaultSeedDirectory());
    if (!line.clock.empty() && !host.setClock(line.clock)) {
        std::cerr << "standin-engine: invalid --clock '" << line.clock << "'\n";
        return 1;
    }
    return serve(line, host);
}
