// The designer's resident memory with a large transaction open: the transaction editor shown
// with a tab of 500 business objects and 1,000 links, against a bare program (bare_window,
// built beside this one) showing one empty QMainWindow of the same size. Each is measured in
// a process of its own (this program started again with "designer"), on the offscreen
// platform, once the window has been painted; the smallest of three runs of each is kept.
// The goal is a ratio of at most 2.

#include "bench/BigTransaction.h"
#include "designer/common/DesignerMessages.h"
#include "designer/shell/TransactionFile.h"
#include "designer/common/TransactionHandover.h"
#include "designer/editor/UITransactionEditor.h"
#include "platform/Clock.h"
#include "platform/qt/WindowMessage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

constexpr int Runs = 3;

// VmRSS of this process, in KB.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

int showDesigner(const QString &path)
{
    auto *editor = getTransactionEditor(nullptr);
    editor->resize(1600, 1000);
    editor->show();
    QCoreApplication::processEvents();
    sendMessage(editor, WM_OPENTRANSACTION, 0,
        TransactionHandover(readTransactionFile(path.toStdString())));
    QCoreApplication::processEvents();
    std::printf("%ld\n", residentKilobytes());
    delete editor;
    return 0;
}

long measured(const QString &program, const QStringList &arguments)
{
    QProcess child;
    child.start(program, arguments);
    if (!child.waitForFinished(120'000))
        return -1;
    return child.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Codes are made from a clock that would otherwise wait between them.
    installClock(std::make_unique<ManualClock>(
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000))));
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 2 && arguments[1] == QLatin1String("designer"))
        return showDesigner(arguments[2]);

    QTemporaryDir folder;
    QString path = QDir(folder.path()).filePath(QStringLiteral("big.tra"));
    writeTransactionFile(*bigTransaction::makeTransaction(), path.toStdString());
    long designer = -1, bare = -1;
    for (int run = 0; run < Runs; ++run) {
        long ownDesigner
            = measured(QCoreApplication::applicationFilePath(), { QStringLiteral("designer"), path });
        long ownBare = measured(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bare_window")), {});
        designer = designer < 0 ? ownDesigner : std::min(designer, ownDesigner);
        bare = bare < 0 ? ownBare : std::min(bare, ownBare);
    }
    if (designer <= 0 || bare <= 0) {
        std::printf("resident memory: a measuring run failed\n");
        return 1;
    }
    std::printf("best of %d runs, %d business objects, %d links\n", Runs, bigTransaction::Nodes,
        bigTransaction::Links);
    std::printf("%-26s canvas %9ld  reference %9ld  ratio %5.2f  (goal <= 2.0)\n",
        "resident memory (KB)", designer, bare, static_cast<double>(designer) / bare);
    return 0;
}
