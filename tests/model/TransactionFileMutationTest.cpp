// Deterministic mutations of real transaction files fed to the reader: whatever the bytes, the
// reader either reads them or raises ReadError, and frees every object it made; what it reads
// it writes again in a form that reads back unchanged. The libFuzzer
// target in fuzz/ does the same with coverage guidance; these files are its seed corpus
// (written to $ZARNITH_FUZZ_CORPUS when that is set).

#include "model/OBJTransaction.h"
#include "platform/LibraryError.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"
#include "tests/model/ModelFixtures.h"
#include "tests/support/RecordingPrompter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace
{

std::vector<std::string> seedFiles()
{
    TTransaction empty;
    empty.setCode("T");
    empty.setName("Empty");
    return { fileBytes(empty), fileBytes(*makeSampleTransaction()) };
}

std::string mutated(const std::string &seed, std::minstd_rand &random)
{
    std::string bytes = seed;
    int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits && !bytes.empty(); ++i) {
        std::size_t at = random() % bytes.size();
        switch (random() % 4) {
        case 0: // a byte replaced, often by a value marker
            bytes[at] = static_cast<char>(random() % 2 ? random() % 16 : random() % 256);
            break;
        case 1:
            bytes.erase(at, 1 + random() % 8);
            break;
        case 2:
            bytes.insert(at, 1, static_cast<char>(random() % 16));
            break;
        default: // a slice of the file repeated elsewhere (a list or a whole element)
            std::size_t length = 1 + random() % 64;
            std::size_t from = random() % bytes.size();
            bytes.insert(at, bytes.substr(from, length));
            break;
        }
    }
    return bytes;
}

} // namespace

TEST(TransactionFileMutation, EveryMutationReadsOrFailsCleanly)
{
    ScopedPrompter prompts;
    std::minstd_rand random(20261212);
    int liveBefore = TPersistentEx::liveCount();
    int failures = 0;
    int reads = 0;
    for (const std::string &seed : seedFiles()) {
        for (int round = 0; round < 3000; ++round) {
            std::string bytes = mutated(seed, random);
            TMemoryStream stream(bytes);
            try {
                TTransaction transaction;
                TReader reader(stream);
                transaction.readData(reader);
                transaction.linkReferences();
                // What was read writes a file that reads back to the same file.
                std::string once = fileBytes(transaction);
                TTransaction again;
                TMemoryStream written(once);
                TReader rereader(written);
                again.readData(rereader);
                ASSERT_EQ(fileBytes(again), once) << "round " << round;
                ++reads;
            } catch (const ReadError &error) {
                ASSERT_TRUE(error.message() == "Stream read error"
                    || error.message() == "Invalid property value")
                    << error.message();
                ++failures;
            }
            ASSERT_EQ(TPersistentEx::liveCount(), liveBefore) << "round " << round;
        }
    }
    // Both outcomes occur, so the mutations reach past the first value.
    EXPECT_GT(reads, 0);
    EXPECT_GT(failures, 0);
}

TEST(TransactionFileMutation, WritesTheSeedCorpusWhenAsked)
{
    const char *folder = std::getenv("ZARNITH_FUZZ_CORPUS");
    if (!folder)
        GTEST_SKIP() << "ZARNITH_FUZZ_CORPUS names no folder";
    std::filesystem::create_directories(folder);
    std::vector<std::string> seeds = seedFiles();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        std::filesystem::path path
            = std::filesystem::path(folder) / ("seed-" + std::to_string(i) + ".txn");
        std::ofstream(path, std::ios::binary) << seeds[i];
        EXPECT_EQ(std::filesystem::file_size(path), seeds[i].size());
    }
}
