/*
 * Answers lookups in EngineState's vectors by a linear search for the first match, returning a
 * pointer into the vector or null. Such a pointer dangles once its vector inserts or erases, and
 * addFailed itself inserts. addFailed keeps failed ordered by id through a binary search that
 * relies on that order. servletKindName gives the text name of each servlet kind.
 */
#include "engine/core/EngineState.h"

#include <algorithm>

namespace
{
template <typename Range, typename Pred> auto *findIn(Range &range, Pred pred)
{
    // auto* makes the pointer const when the range is const; when several elements match, the
    // first one is returned.
    auto it = std::find_if(range.begin(), range.end(), pred);
    return it == range.end() ? nullptr : &*it;
}
} // namespace

Servlet *EngineState::findServlet(const std::string &name, const std::string &host)
{
    return findIn(servlets, [&](const Servlet &s) { return s.name == name && s.host == host; });
}

Servlet *EngineState::findServletByType(const std::string &host, const std::string &type)
{
    return findIn(servlets, [&](const Servlet &s) { return s.host == host && s.type == type; });
}

Servlet *EngineState::findServletByName(const std::string &name)
{
    // The host is ignored, so when a name exists on two hosts the first in seed order is returned.
    return findIn(servlets, [&](const Servlet &s) { return s.name == name; });
}

Model *EngineState::findModel(const std::string &name)
{
    return findIn(models, [&](const Model &m) { return m.name == name; });
}

Model *EngineState::findModelByFile(const std::string &file)
{
    return findIn(models, [&](const Model &m) { return m.file == file; });
}

FailedTransaction *EngineState::findFailed(const std::string &id)
{
    return findIn(failed, [&](const FailedTransaction &t) { return t.id == id; });
}

void EngineState::addFailed(FailedTransaction transaction)
{
    if (FailedTransaction *existing = findFailed(transaction.id)) {
        *existing = std::move(transaction);
        return;
    }
    // upper_bound needs failed already sorted by id; equal ids cannot reach here, so the new one
    // goes after smaller ids.
    auto at = std::upper_bound(failed.begin(), failed.end(), transaction.id,
        [](const std::string &id, const FailedTransaction &t) { return id < t.id; });
    failed.insert(at, std::move(transaction));
}

const char *servletKindName(ServletKind kind)
{
    switch (kind) {
    case ServletKind::Connector:
        return "Connector";
    case ServletKind::Transformer:
        return "Transformer";
    case ServletKind::NodeController:
        return "NodeController";
    }
    // Reached only for values outside the three enumerators.
    return "";
}
