#pragma once

// The end of a program measured from outside (canvas_memory's designer and its reference):
// once its windows have painted and the program has sat idle for a moment, it prints "ready"
// and runs on, as a person's program would, until the measuring program closes its standard
// input. Returns the exit code for main().

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

inline int settleThenRunUntilReleased()
{
    constexpr int SettleMilliseconds = 1000;
    QTimer::singleShot(SettleMilliseconds, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    QSocketNotifier release(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&release, &QSocketNotifier::activated, &release, [&release] {
        char bytes[64];
        if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0) {
            release.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
