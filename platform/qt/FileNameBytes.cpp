#include "platform/qt/FileNameBytes.h"

#include <QFile>

QString fileNameFromBytes(const std::string &bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string fileNameToBytes(const QString &fileName)
{
    return QFile::encodeName(fileName).toStdString();
}
