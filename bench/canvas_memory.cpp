// The designer's resident memory as it runs with a large transaction open, against a bare
// program (bare_window, built beside this one) showing one empty QMainWindow of the same size.
// Both run as processes of their own. The designer is this program started again with
// "designer": it starts as orvanel's main() does (the designer's application set-up, the main
// window loading its catalogue from a stand-in engine that this program serves), opens the
// transaction as a person does (Open Transaction, the file chosen in its file dialog, the boxes
// it shows answered), and sizes the editor, now holding a tab of 500 business objects and
// 1,000 links, to 1600 x 1000.
// Once each program has painted and settled, this program reads its resident memory (VmRSS)
// from /proc; the smallest of three runs of each is kept. The programs run on the platform
// this one runs on: offscreen under scripts/bench, real windows when a display is asked for.
// The goal is a ratio of at most 2.

#include "bench/BigTransaction.h"
#include "bench/SettledProcess.h"
#include "designer/editor/UITransactionEditor.h"
#include "designer/shell/DesignerApplication.h"
#include "designer/shell/TransactionFile.h"
#include "designer/shell/UIMain.h"
#include "engine/core/SeedLoader.h"
#include "engine/server/EngineHost.h"
#include "engine/server/EngineServer.h"
#include "platform/Clock.h"
#include "platform/qt/SlotGuard.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{

constexpr int Runs = 3;
constexpr int ChildMilliseconds = 120'000;

// Answers what the designer asks, as soon as it is shown, as a person would: the file dialog
// with path, every message box (reading a file shows five) with its default button.
void answerAsAPerson(const QString &path)
{
    auto *watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, watch, [path] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own, public in QDialog
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            QAbstractButton *button = box->defaultButton();
            if (!button && !box->buttons().isEmpty())
                button = box->buttons().constFirst();
            if (button)
                button->click();
        }
    });
    watch->start(20);
}

// The designer as a person runs it, with the transaction at path opened.
int runDesigner(QApplication &application, const QString &path)
{
    setUpDesignerApplication(application);
    answerAsAPerson(path);
    TfrmMain frmMain;
    guardSlot([&] { frmMain.FormCreate(); });
    frmMain.show();
    frmMain.findChild<QAction *>(QStringLiteral("aOpenTransaction"))->trigger();
    TfrmTransactionEditor *editor = existingTransactionEditor();
    if (!editor || !editor->currentTransaction()) {
        std::fprintf(stderr, "the designer did not open the transaction\n");
        return 1;
    }
    editor->resize(1600, 1000);
    return settleThenRunUntilReleased();
}

// VmRSS of a running process, in KB.
long residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

bool waitForReady(QProcess &child)
{
    for (;;) {
        while (child.canReadLine()) {
            if (child.readLine().trimmed() == "ready")
                return true;
        }
        if (!child.waitForReadyRead(ChildMilliseconds))
            return false;
    }
}

// Starts program, reads its resident memory once it is ready, and lets it end.
long measured(
    const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    long kilobytes = waitForReady(child) ? residentKilobytes(child.processId()) : -1;
    child.closeWriteChannel();
    if (!child.waitForFinished(ChildMilliseconds)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    return child.exitCode() == 0 ? kilobytes : -1;
}

// The designer's settings: the stand-in engine at port on this machine.
QProcessEnvironment designerEnvironment(const QTemporaryDir &folder, int port)
{
    QString ini = QDir(folder.path()).filePath(QStringLiteral("orvanel.INI"));
    QFile file(ini);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("[TfrmMain]\nClientSocket1_Host=127.0.0.1\n"
                                  "ClientSocket1_Port=%1\n")
                       .arg(port)
                       .toLatin1());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVANEL_INI"), ini);
    return environment;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "designer") {
        QApplication application(argc, argv);
        return runDesigner(application, QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    QString path = QDir(folder.path()).filePath(QStringLiteral("big.tra"));
    {
        // Codes are made from a clock that would otherwise wait between them.
        auto previous = installClock(std::make_unique<ManualClock>(
            std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000))));
        writeTransactionFile(*bigTransaction::makeTransaction(), path.toStdString());
        installClock(std::move(previous));
    }
    EngineHost host(loadSeed("default", defaultSeedDirectory()), "default", defaultSeedDirectory());
    EngineServer server(host);
    int port = server.listen("127.0.0.1", 0);
    server.start();
    QProcessEnvironment environment = designerEnvironment(folder, port);

    long designer = -1, bare = -1;
    for (int run = 0; run < Runs; ++run) {
        long ownDesigner = measured(QCoreApplication::applicationFilePath(),
            { QStringLiteral("designer"), path }, environment);
        long ownBare = measured(
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bare_window")),
            {}, QProcessEnvironment::systemEnvironment());
        if (ownDesigner <= 0 || ownBare <= 0) {
            std::printf("resident memory: a measuring run failed\n");
            return 1;
        }
        designer = designer < 0 ? ownDesigner : std::min(designer, ownDesigner);
        bare = bare < 0 ? ownBare : std::min(bare, ownBare);
    }
    server.stop();
    std::printf("best of %d runs, %d business objects, %d links, editor 1600x1000\n", Runs,
        bigTransaction::Nodes, bigTransaction::Links);
    std::printf("%-26s designer %9ld  reference %9ld  ratio %5.2f  (goal <= 2.0)\n",
        "resident memory (KB)", designer, bare, static_cast<double>(designer) / bare);
    return 0;
}
