#pragma once

// Runs the real stand-in engine for the lifetime of this object, on a free loopback port,
// for end-to-end tests of the two programs. port() is 0 when the engine did not start;
// controlPort() is the control port's when the arguments ask for one (--control), else 0.

#include <QProcess>
#include <QStringList>

class RunningEngine
{
public:
    enum class PortChoice {
        AnyFree, // whatever the system picks
        FourDigits // 2000 to 9999: the monitor's port field holds no more than four digits
    };

    explicit RunningEngine(PortChoice choice = PortChoice::AnyFree, QStringList arguments = {});
    ~RunningEngine();
    RunningEngine(const RunningEngine &) = delete;
    RunningEngine &operator=(const RunningEngine &) = delete;

    int port() const { return m_port; }
    int controlPort() const { return m_controlPort; }

private:
    void start(int port);
    void stop();

    QStringList m_arguments;
    QProcess m_process;
    int m_port = 0;
    int m_controlPort = 0;
};
