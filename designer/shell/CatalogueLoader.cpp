/*
 * Fetches the servlet catalogue from the server as request and reply pairs and turns the replies
 * into catalogue entries. listServlets uses the connection the caller already opened. Each
 * specification request then opens a fresh connection through exchange. A ConnectionCloser closes
 * the connection when the exchange returns, and also when send or receive throws. The same
 * SocketMsg carries the request out and, after clear, the reply back. The pump given at
 * construction runs between steps so the caller can keep its interface live.
 */
#include "designer/shell/CatalogueLoader.h"

#include "designer/common/DesignerRequest.h"
#include "designer/common/ServletDescriptionReader.h"
#include "model/OBJConnector.h"
#include "model/OBJTransformer.h"
#include "model/SocketMsg.h"
#include "model/SocketObj.h"

#include <memory>

namespace
{

const std::string ClientId = "Brisquel";

// Closes the connection on the way out, also when an exchange fails half-way.
class ConnectionCloser
{
public:
    explicit ConnectionCloser(SocketObj &client)
        : m_client(client)
    {
    }
    ~ConnectionCloser() { m_client.close(); }
    ConnectionCloser(const ConnectionCloser &) = delete;
    ConnectionCloser &operator=(const ConnectionCloser &) = delete;

private:
    SocketObj &m_client;
};

// The derived entry name is passed for both constructor arguments; the host, type and display name
// come from the listing.
template <class Entry> std::unique_ptr<Entry> newEntry(const ServletListing &servlet)
{
    std::string name = servletEntryName(servlet);
    auto entry = std::make_unique<Entry>(name, name);
    entry->setServletHostName(servlet.hostName);
    entry->setServletTypeName(servlet.typeName);
    entry->setServletDisplayName(servletDisplayName(servlet));
    return entry;
}

} // namespace

CatalogueLoader::CatalogueLoader(SocketObj &client, Pump pump)
    : m_client(client)
    , m_pump(std::move(pump))
{
}

SocketMsg CatalogueLoader::listServlets()
{
    // Nothing here opens the connection, so the caller must have opened it before the call.
    ConnectionCloser closer(m_client);
    SocketMsg message = designerRequest("List Servlet Types", ClientId);
    m_client.send(message);
    message.clear();
    m_client.receive(message);
    return message;
}

void CatalogueLoader::buildConnectors(const SocketMsg &list, TConnectorCollection &catalogue)
{
    for (const ServletListing &servlet : readServletList(list)) {
        if (servlet.kind == "Connector") {
            // Added before its specification is fetched; a refused one stays with us and is
            // freed at the end of this step.
            std::unique_ptr<TConnector> entry = newEntry<TConnector>(servlet);
            TConnector &connector = *entry;
            catalogue.add(entry);
            readConnectorSpec(fetchSpec(servlet, true), connector, m_pump);
        }
        // The pump runs after every listed servlet, connector or not; buildTransformers has no
        // such call and passes the pump only to readTransformerSpec.
        if (m_pump)
            m_pump();
    }
}

void CatalogueLoader::buildTransformers(const SocketMsg &list, TTransformerCollection &catalogue)
{
    for (const ServletListing &servlet : readServletList(list)) {
        if (servlet.kind != "Transformer")
            continue;
        std::unique_ptr<TTransformer> entry = newEntry<TTransformer>(servlet);
        TTransformer &transformer = *entry;
        catalogue.add(entry);
        readTransformerSpec(fetchSpec(servlet, false), transformer, m_pump);
    }
}

SocketMsg CatalogueLoader::fetchSpec(const ServletListing &servlet, bool isConnector)
{
    SocketMsg message = designerRequest("Get Servlet Spec", ClientId);
    message["sysServletHostName"] = servlet.hostName;
    message["sysServletTypeName"] = servlet.typeName;
    // Only a connector's request names the servlet in sysServlet; a transformer's carries just its
    // host and type.
    if (isConnector)
        message["sysServlet"] = servletEntryName(servlet);
    exchange(message);
    return message;
}

void CatalogueLoader::exchange(SocketMsg &message)
{
    m_client.open();
    // Made after the open, so a connection that opened is closed once the reply is read or an
    // exception leaves.
    ConnectionCloser closer(m_client);
    m_client.send(message);
    message.clear();
    m_client.receive(message);
}
