#pragma once

// A blocking TCP client socket with bounded waits, in the manner of the class library's
// client socket component: it keeps a host name, an address and a port, and each open()
// makes one connection to whichever of host or address was set last.
// It owns its file descriptor; it is not copyable. Failures raise SocketError after the
// error hook has seen (and may clear) the system error code. Its waits block the calling
// thread; a wait hook, when set, runs between short slices of every wait.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

struct SocketWaits {
    std::chrono::milliseconds read { 1000 }; // one single read
    std::chrono::milliseconds write { 1000 }; // one single write
    std::chrono::milliseconds data { 10000 }; // readable data to arrive at all
    std::chrono::milliseconds connect { 10000 }; // one connection attempt
    // A whole send or a whole receive of the message client, however the peer paces it.
    std::chrono::milliseconds exchange { 60000 };
};

class ClientSocket
{
public:
    // Called with the system's error number before SocketError is raised. Setting the
    // code to 0 swallows the error: the operation then fails quietly and the socket is closed.
    using ErrorHook = std::function<void(int &errorCode)>;
    // Called between slices of a wait (connecting, for data, for a read or a write) for as
    // long as the wait lasts, at most WaitSlice apart, so a program blocked in an exchange
    // can keep its windows drawn. The hook must not use this socket; one that closes it ends
    // the wait as if its time had run out. The waits keep their lengths.
    using WaitHook = std::function<void()>;
    static constexpr std::chrono::milliseconds WaitSlice { 20 };

    explicit ClientSocket(SocketWaits waits = {});
    ~ClientSocket();
    ClientSocket(const ClientSocket &) = delete;
    ClientSocket &operator=(const ClientSocket &) = delete;

    void setHost(std::string host);
    void setAddress(std::string address);
    void setPort(int port);
    const std::string &host() const { return m_host; }
    const std::string &address() const { return m_address; }
    int port() const { return m_port; }
    // The host name or the address, whichever was set last; what open() connects to.
    const std::string &target() const;

    void setWaits(SocketWaits waits) { m_waits = waits; }
    const SocketWaits &waits() const { return m_waits; }
    void setErrorHook(ErrorHook hook) { m_errorHook = std::move(hook); }
    const ErrorHook &errorHook() const { return m_errorHook; }
    void setWaitHook(WaitHook hook) { m_waitHook = std::move(hook); }
    const WaitHook &waitHook() const { return m_waitHook; }

    void open();
    void close();
    // False before open(), after close(), after a failure and once the peer has closed.
    bool isOpen() const { return m_fd >= 0; }
    // Whether the last close came from the peer closing its side during a read (no error
    // was reported for it), rather than from close(), abort() or a failure.
    bool closedByPeer() const { return m_closedByPeer; }

    // True when a read would not block (data, or the peer's end); false when the wait ran out.
    bool waitForData(std::chrono::milliseconds wait);
    // Reads up to size bytes, waiting at most waits().read. Returns 0 when the wait ran out
    // or the peer closed (the socket is then no longer open).
    std::size_t read(char *buffer, std::size_t size);
    // Writes up to size bytes, waiting at most waits().write. Returns the count taken, 0 when
    // the wait ran out.
    std::size_t write(const char *buffer, std::size_t size);
    // Ends the connection the way a failed read or write does: closes it, lets the error
    // hook see errorCode, then raises SocketError with what and the system's text for the
    // code (unless the hook cleared it). For a peer that breaks the rules of an exchange.
    void abort(const std::string &what, int errorCode) { fail(what, errorCode); }

private:
    void fail(const std::string &what, int errorCode);
    bool connectTo(const struct addrinfo &candidate, int &errorCode);
    bool pollFor(short events, std::chrono::milliseconds wait);
    bool pollOnce(short events, std::chrono::milliseconds wait);

    std::string m_host;
    std::string m_address;
    int m_port = 0;
    bool m_hostSetLast = false;
    SocketWaits m_waits;
    ErrorHook m_errorHook;
    WaitHook m_waitHook;
    int m_fd = -1;
    bool m_closedByPeer = false;
};
