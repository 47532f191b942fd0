#pragma once

// Writes a test's picture of a window as a PNG file into the folder an environment variable
// names (ORVANEL_SCREENSHOT_DIR, KESTROW_SCREENSHOT_DIR), creating the folder; does nothing
// when the variable is unset or empty.

#include <QByteArray>
#include <QDir>
#include <QLatin1String>
#include <QPixmap>

inline void keepScreenshot(const QPixmap &picture, const char *folderVariable, const char *fileName)
{
    QByteArray folder = qgetenv(folderVariable);
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    picture.save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(fileName)));
}
