/*
 * Converts names through QFile's encodeName and decodeName. fileNameText turns the decoded name
 * into the programs' 8-bit text through toStdString.
 */
#include "platform/qt/FileNameBytes.h"

#include "platform/qt/Latin1Text.h"

#include <QFile>

QString fileNameFromBytes(const std::string &bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string fileNameToBytes(const QString &fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

std::string fileNameText(const std::string &bytes)
{
    return toStdString(fileNameFromBytes(bytes));
}
