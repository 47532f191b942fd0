#pragma once

// Sets (or unsets) one environment variable for a test and puts back its earlier value on
// destruction, so an early failure cannot leak it into the next test.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedVariable
{
public:
    ScopedVariable(std::string name, const char *value)
        : m_name(std::move(name))
    {
        if (const char *old = std::getenv(m_name.c_str()))
            m_previous = old;
        value ? setenv(m_name.c_str(), value, 1) : unsetenv(m_name.c_str());
    }
    ~ScopedVariable()
    {
        m_previous ? setenv(m_name.c_str(), m_previous->c_str(), 1) : unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_previous;
};
