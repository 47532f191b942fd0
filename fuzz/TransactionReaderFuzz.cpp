// Feeds arbitrary bytes to the transaction reader. A file either reads or fails with ReadError;
// nothing else may happen (no crash, leak or undefined behaviour under the sanitizers). A file
// that reads is written again, and that file must read back and write to the same bytes.

#include "model/OBJTransaction.h"
#include "platform/LibraryError.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "platform/TStringList.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

std::string written(const TTransaction &transaction)
{
    TMemoryStream stream;
    {
        TWriter writer(stream);
        transaction.writeData(writer);
    }
    return stream.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TMemoryStream stream(std::string(reinterpret_cast<const char *>(data), size));
    std::string once;
    try {
        TTransaction transaction;
        TReader reader(stream);
        transaction.readData(reader);
        transaction.linkReferences();
        TStringList script;
        generateCommandScript(transaction, script);
        once = written(transaction);
    } catch (const ReadError &) {
        return 0;
    }
    TMemoryStream again(once);
    TTransaction reread;
    TReader reader(again);
    reread.readData(reader); // a ReadError here is a finding: what we wrote must read
    if (written(reread) != once)
        std::abort();
    return 0;
}
