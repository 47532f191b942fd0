/*
 * Converts between byte strings and QString through Latin-1, each byte becoming the character with
 * the same code.
 */
#include "platform/qt/Latin1Text.h"

QString toQString(const std::string &text)
{
    // The length is passed explicitly, so zero bytes inside the text are kept.
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStdString(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
