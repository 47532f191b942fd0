#include "tests/support/qt/RunningEngine.h"

#include <QTest>

#include <random>

RunningEngine::RunningEngine(PortChoice choice, QStringList arguments)
    : m_arguments(std::move(arguments))
{
    if (choice == PortChoice::AnyFree) {
        start(0);
        return;
    }
    // A random port may already be taken. A failed attempt leaves m_port at 0, so the loop tries
    // another port.
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> ports(2000, 9999);
    for (int attempt = 0; attempt < 20 && m_port == 0; ++attempt)
        start(ports(random));
}

RunningEngine::~RunningEngine()
{
    stop();
}

void RunningEngine::start(int port)
{
    stop();
    m_process.start(QStringLiteral(STANDIN_ENGINE_PATH),
        QStringList { QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port) }
            + m_arguments);
    // If the process does not start within five seconds, m_port stays 0 and the caller sees no
    // engine.
    if (!m_process.waitForStarted(5000))
        return;
    // The engine prints its bound port once it listens; it ends at once when it cannot.
    if (QTest::qWaitFor(
            [this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
            10000)
        && m_process.canReadLine())
        m_port = m_process.readLine().trimmed().toInt();
    // The control port's line follows the public port's.
    if (m_port != 0 && m_arguments.contains(QStringLiteral("--control"))
        && QTest::qWaitFor([this] { return m_process.canReadLine(); }, 10000))
        m_controlPort = m_process.readLine().trimmed().toInt();
}

void RunningEngine::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}
