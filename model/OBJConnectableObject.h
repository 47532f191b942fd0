#pragma once

// TConnectableObject: the base of everything that stands on the designer's canvas (and of the
// transaction, business-object fields and connections, which reuse its storage). It owns its
// connections (which point to other nodes without owning them) and keeps its panel geometry,
// the servlet strings copied from the catalogue and the read-only column of its script line.
// Deleting a node does not remove the connections other nodes hold towards it.

#include "model/OBJPersistentEx.h"
#include "model/OBJPersistentExList.h"
#include "model/RgbColor.h"

#include <memory>
#include <string>

class TConnectableObject : public TPersistentEx
{
public:
    TConnectableObject();
    TConnectableObject(std::string code, std::string name);
    ~TConnectableObject() override;

    static const char *staticClassName() { return "TConnectableObject"; }
    const char *className() const override { return staticClassName(); }

    void readData(TReader &reader) override;
    // Writes version 0, whatever the object held.
    void writeData(TWriter &writer) const override;

    // The fill colour of the node's panel; pure red unless a class says otherwise.
    virtual RgbColor getColor() const { return NodeColors::Red; }
    // Takes one edited script line (trimmed by the viewer) back into the object; the base
    // ignores it.
    virtual void readScriptCode(const std::string &line);
    // Appends the node's script lines; the base shows its debug box and appends nothing.
    virtual void writeScriptCode(TStringList &script);

    TConnectionCollection &getConnections() { return m_connections; }
    const TConnectionCollection &getConnections() const { return m_connections; }

    int getReadOnlyColumn() const { return m_readOnlyColumn; }
    void setReadOnlyColumn(int column) { m_readOnlyColumn = column; }
    int getTop() const { return m_top; }
    void setTop(int top) { m_top = top; }
    int getLeft() const { return m_left; }
    void setLeft(int left) { m_left = left; }
    int getWidth() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    int getHeight() const { return m_height; }
    void setHeight(int height) { m_height = height; }

    const std::string &getServletTypeName() const { return m_servletTypeName; }
    void setServletTypeName(std::string text) { m_servletTypeName = std::move(text); }
    const std::string &getServletHostName() const { return m_servletHostName; }
    void setServletHostName(std::string text) { m_servletHostName = std::move(text); }
    const std::string &getServletDisplayName() const { return m_servletDisplayName; }
    void setServletDisplayName(std::string text) { m_servletDisplayName = std::move(text); }

private:
    // Held directly: every field and connection is a connectable object too, and large
    // transactions have a hundred thousand of them.
    TConnectionCollection m_connections;
    int m_readOnlyColumn = 0;
    int m_top = 0;
    int m_left = 0;
    int m_width = 0;
    int m_height = 0;
    std::string m_servletTypeName;
    std::string m_servletHostName;
    std::string m_servletDisplayName;
};
