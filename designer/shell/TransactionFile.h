#pragma once

// A transaction file on disk: the transaction's own filer form, read and written through
// the class library's filer with a 20480-byte buffer.
//
// Writing never destroys the file it replaces: the bytes go to a temporary file in the same
// folder, which takes the target's place only once everything was written. On any failure
// the old file is unchanged and FileError is raised.

#include <memory>
#include <string>

class TTransaction;

// Reads the file into a new transaction whose references are linked again. Raises
// FileError when the file cannot be opened and ReadError when its content is not whole.
std::unique_ptr<TTransaction> readTransactionFile(const std::string &path);

void writeTransactionFile(const TTransaction &transaction, const std::string &path);
