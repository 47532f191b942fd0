#include "designer/shell/TransactionFile.h"

#include "model/OBJTransaction.h"
#include "platform/LibraryError.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "platform/qt/FileNameBytes.h"

#include <QFile>
#include <QSaveFile>

std::unique_ptr<TTransaction> readTransactionFile(const std::string &path)
{
    TFileStream stream(path, TFileStream::Mode::OpenRead);
    auto transaction = std::make_unique<TTransaction>();
    {
        TReader reader(stream, TFiler::DefaultBufferSize);
        transaction->readData(reader);
    }
    transaction->linkReferences();
    return transaction;
}

void writeTransactionFile(const TTransaction &transaction, const std::string &path)
{
    TMemoryStream bytes;
    {
        TWriter writer(bytes, TFiler::DefaultBufferSize);
        transaction.writeData(writer);
        writer.flushBuffer();
    }
    QSaveFile file(fileNameFromBytes(path));
    const std::string &content = bytes.bytes();
    if (!file.open(QIODevice::WriteOnly))
        throw FileError("Cannot create file ", path);
    // QSaveFile replaces the target even when only the final flush of its buffer failed, so
    // the flush is checked here; an uncommitted QSaveFile removes its temporary file.
    bool written = file.write(content.data(), static_cast<qint64>(content.size()))
            == static_cast<qint64>(content.size())
        && file.flush();
    if (!written || !file.commit())
        throw FileError("Stream write error");
}
