#pragma once

// One exchange with a server on 127.0.0.1 as the programs make it: open, send, receive into
// an empty message, close, through the project's own client (ClientSocket + SocketObj).

#include "model/SocketMsg.h"
#include "model/SocketObj.h"
#include "platform/ClientSocket.h"
#include "platform/LibraryError.h"
#include "tests/support/ShortWaits.h"

inline SocketMsg exchange(int port, const SocketMsg &request, SocketWaits waits = ShortWaits)
{
    ClientSocket socket(waits);
    socket.setAddress("127.0.0.1");
    socket.setPort(port);
    SocketObj client(&socket);
    client.open();
    client.send(request);
    SocketMsg reply;
    client.receive(reply);
    client.close();
    return reply;
}

// What exchangeOrBroken gives for an exchange that failed with the socket's error, as one
// whose peer closed before its reply's end mark does. No reply holds this key.
inline const SocketMsg BrokenConnection { { "(broken connection)", "" } };

// exchange(), with a failure of the socket read as BrokenConnection.
inline SocketMsg exchangeOrBroken(int port, const SocketMsg &request, SocketWaits waits = ShortWaits)
{
    try {
        return exchange(port, request, waits);
    } catch (const SocketError &) {
        return BrokenConnection;
    }
}
