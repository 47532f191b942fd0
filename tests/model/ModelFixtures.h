#pragma once

// Fixtures of the model tests: a manual clock and connector catalogue installed for one
// scope, the encoding of single filer values for expected bytes, a sample transaction with
// every kind of node and link, and a whole-structure description to compare transactions.

#include "model/OBJConnector.h"
#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class TConnectableObject;
class TConnection;
class TTransaction;

// Installs a ManualClock at the given second for the lifetime of this object.
class ScopedClock
{
public:
    explicit ScopedClock(std::int64_t secondsSinceEpoch);
    ~ScopedClock();
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;

    ManualClock &operator*() const { return *m_clock; }
    ManualClock *operator->() const { return m_clock; }

private:
    ManualClock *m_clock; // owned by the clock service while installed
    std::unique_ptr<Clock> m_previous;
};

// Installs an empty connector catalogue for the lifetime of this object.
class ScopedConnectorCatalogue
{
public:
    ScopedConnectorCatalogue();
    ~ScopedConnectorCatalogue();
    ScopedConnectorCatalogue(const ScopedConnectorCatalogue &) = delete;
    ScopedConnectorCatalogue &operator=(const ScopedConnectorCatalogue &) = delete;

    TConnectorCollection &operator*() const { return *ConnectorCollection(); }

private:
    std::unique_ptr<TConnectorCollection> m_previous;
};

// Single filer values as bytes, for writing expected files by hand.
namespace Bytes
{
std::string str(const std::string &text);
std::string integer(std::int32_t value);
inline const std::string ListBegin("\x01", 1);
inline const std::string ListEnd("\x00", 1);
inline const std::string EmptyList("\x01\x00", 2);
// A connectable part with geometry 0, no connections and readOnlyColumn 0.
std::string plainNode(const std::string &code, const std::string &name);
} // namespace Bytes

// Makes the two connections of a link as the editor does: held by from (named after to) with
// fromDirection and by to (named after from) with toDirection, silver, ends set.
void linkNodes(TConnectableObject &from, const std::string &fromCode, TConnectableObject &to,
    const std::string &toCode, std::uint8_t fromDirection, std::uint8_t toDirection);

// "BusinessProcess1" with two business objects (fields with and without values, one object
// with a read-only column), a connector with a connector object, fields, methods and a
// parameter, a transformer, a conditional object with both branches, a pinned note attached to
// a business object and an unpinned unconnected note; links forward/reverse, attachment and
// both.
std::unique_ptr<TTransaction> makeSampleTransaction();

// Every stored and linked value of the transaction, one line per object, for comparing whole.
std::string describe(const TTransaction &transaction);

// The bytes of the transaction's file.
std::string fileBytes(const TTransaction &transaction);
