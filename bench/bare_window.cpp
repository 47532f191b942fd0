// The reference of the canvas memory benchmark: a bare program showing one empty QMainWindow
// of the editor's size; prints its resident memory (KB) once the window has been painted.

#include <QApplication>
#include <QFile>
#include <QMainWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1600, 1000);
    window.show();
    QCoreApplication::processEvents();
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            std::printf("%ld\n", line.mid(6).trimmed().split(' ').first().toLong());
    }
    return 0;
}
