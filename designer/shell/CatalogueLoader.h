#pragma once

// Builds the servlet catalogue from the server: "List Servlet Types" on the connection the
// start-up opened as its probe, then one "Get Servlet Spec" per listed connector and then
// per listed transformer, each on a connection of its own, read into new entries of the two
// catalogues. An entry the catalogue refuses (same host and type as one before) is still
// asked for, and freed afterwards.
//
// The pump runs at the same points as the message client's (after each connector of the
// list, after each field and method read); whatever it runs must not destroy the catalogues
// being filled. Socket errors are not caught here.

#include "model/OBJPersistentExList.h"

#include <functional>

class ClientSocket;
class SocketMsg;
class SocketObj;
struct ServletListing;

class CatalogueLoader
{
public:
    using Pump = std::function<void()>;

    CatalogueLoader(SocketObj &client, Pump pump);

    // Sends "List Servlet Types" on the open connection, reads the reply and closes it.
    SocketMsg listServlets();
    void buildConnectors(const SocketMsg &list, TConnectorCollection &catalogue);
    void buildTransformers(const SocketMsg &list, TTransformerCollection &catalogue);

private:
    SocketMsg fetchSpec(const ServletListing &servlet, bool isConnector);
    void exchange(SocketMsg &message);

    SocketObj &m_client;
    Pump m_pump;
};
