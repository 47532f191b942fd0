#pragma once

// TReferenceFactory: the single issuer of object codes. A code is a prefix followed by up to
// count characters drawn from "23456789ABCDEFGHJKLMNPQRSTUVWXYZ"; no code is issued twice in a
// run. Drawing is seeded from the clock's whole second, so a request in the same second as
// the previous one waits (on the installed clock) for the next second.

#include <set>
#include <string>

class TReferenceFactory
{
public:
    static constexpr const char *Alphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";

    // The one factory, made on first use.
    static TReferenceFactory &instance();

    std::string newCode(const std::string &prefix, int count);
    // Forgets an issued code (nothing happens for a code never issued).
    void releaseCode(const std::string &code);
    bool isIssued(const std::string &code) const { return m_issued.count(code) != 0; }

private:
    TReferenceFactory() = default;
    std::string drawCode(const std::string &prefix, int count) const;

    std::set<std::string> m_issued;
};
