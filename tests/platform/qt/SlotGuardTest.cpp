/*
 * Checks guardSlot and guardStep, which run an action and catch what it throws, and showException,
 * which turns an error into a box. A handler may take an error by returning true. Library errors
 * go to the exception display even when a handler is given. What the handler declines is shown as
 * an error box by guardSlot but thrown on by guardStep. Boxes land in a recording prompter and
 * carry the application title set for each test.
 */
#include "platform/qt/SlotGuard.h"

#include "platform/LibraryError.h"
#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/ExceptionDisplay.h"
#include "tests/support/RecordingPrompter.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// Accepts runtime errors only, recording their text: the shape of the monitor's labelled box.
struct RuntimeErrorTaker {
    std::vector<std::string> taken;
    GuardErrorHandler handler()
    {
        // Returns false for anything but std::runtime_error and its subclasses, which leaves the
        // error to the guard. Taken errors are kept in order.
        return [this](const std::exception &error) {
            if (!dynamic_cast<const std::runtime_error *>(&error))
                return false;
            taken.push_back(error.what());
            return true;
        };
    }
};

class SlotGuardTest : public testing::Test
{
protected:
    // Builds the records expected for error boxes: the fixed title, each text, an Ok button and
    // the error icon.
    std::vector<PromptRecord> exceptionBoxes(std::vector<std::string> texts) const
    {
        std::vector<PromptRecord> boxes;
        for (std::string &text : texts)
            boxes.push_back(
                { "Zarnith Test", std::move(text), PromptButtons::Ok, PromptIcon::Error });
        return boxes;
    }

    ScopedApplicationTitle title { QStringLiteral("Zarnith Test") };
    ScopedPrompter prompts;
    RuntimeErrorTaker taker;
};

} // namespace

TEST_F(SlotGuardTest, ActionThatCompletesShowsNothing)
{
    int runs = 0;
    // Both guards return true when the action finishes and false when it throws, whatever becomes
    // of the error.
    EXPECT_TRUE(guardSlot([&] { ++runs; }, taker.handler()));
    EXPECT_TRUE(guardStep([&] { ++runs; }, taker.handler()));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(SlotGuardTest, LibraryErrorGoesToTheExceptionDisplayEvenWithAHandler)
{
    EXPECT_FALSE(guardSlot([] { throw SocketError("Connection refused", 111); }, taker.handler()));
    EXPECT_FALSE(guardStep([] { throw FileError("Cannot create file x"); }, taker.handler()));
    EXPECT_EQ(prompts->boxes(), exceptionBoxes({ "Connection refused", "Cannot create file x" }));
    EXPECT_TRUE(taker.taken.empty());
}

TEST_F(SlotGuardTest, HandlerTakesTheErrorsItReports)
{
    EXPECT_FALSE(guardSlot([] { throw std::runtime_error("boom"); }, taker.handler()));
    EXPECT_FALSE(guardStep([] { throw std::runtime_error("bang"); }, taker.handler()));
    EXPECT_EQ(taker.taken, (std::vector<std::string> { "boom", "bang" }));
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(SlotGuardTest, SlotShowsWhatTheHandlerDeclines)
{
    EXPECT_FALSE(guardSlot([] { throw std::logic_error("bad order"); }, taker.handler()));
    EXPECT_FALSE(guardSlot([] { throw std::runtime_error("no handler"); }));
    // A thrown value that is not a std::exception is shown with a generic text.
    EXPECT_FALSE(guardSlot([] { throw 42; }));
    EXPECT_EQ(prompts->boxes(),
        exceptionBoxes({ "bad order", "no handler", "An unexpected error occurred." }));
}

TEST_F(SlotGuardTest, StepPassesOnWhatTheHandlerDeclines)
{
    EXPECT_THROW(
        guardStep([] { throw std::logic_error("bad order"); }, taker.handler()), std::logic_error);
    EXPECT_THROW(guardStep([] { throw 42; }, taker.handler()), int);
    EXPECT_TRUE(prompts->boxes().empty());
}

TEST_F(SlotGuardTest, StepInsideASlotEndsTheSlotOnlyForDeclinedErrors)
{
    std::vector<std::string> reached;
    guardSlot([&] {
        // The handler takes the runtime_error, so this step returns and the slot goes on.
        // std::out_of_range derives from std::logic_error, so the handler declines it and
        // guardStep rethrows. The rest of the slot is skipped and guardSlot shows the error.
        guardStep([] { throw std::runtime_error("first"); }, taker.handler());
        reached.push_back("after first");
        guardStep([] { throw std::out_of_range("second"); }, taker.handler());
        reached.push_back("after second");
    });
    EXPECT_EQ(reached, (std::vector<std::string> { "after first" }));
    EXPECT_EQ(prompts->boxes(), exceptionBoxes({ "second" }));
}

namespace
{

struct FileNameCase {
    const char *name;
    FileError error;
    std::string shown;
};

class ExceptionDisplayFileName : public testing::TestWithParam<FileNameCase>
{
protected:
    ScopedApplicationTitle title { QStringLiteral("Zarnith Test") };
    ScopedPrompter prompts;
};

} // namespace

// File names are the file system's bytes (UTF-8); the boxes show 8-bit text.
TEST_P(ExceptionDisplayFileName, NameIsShownAsTheFileSystemNamesIt)
{
    // Each FileError is built from a message, a file name in UTF-8 bytes and, optionally, text
    // after it. The box must show the joined text in 8-bit form, with a character that does not
    // fit shown as a question mark.
    showException(GetParam().error);

    ASSERT_EQ(prompts->boxes().size(), 1u);
    EXPECT_EQ(prompts->boxes()[0].text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Names, ExceptionDisplayFileName,
    testing::Values(FileNameCase { "AccentedFolder",
                        FileError("Cannot create file ", "/tmp/missing-\xc3\xbc/x.trn"),
                        "Cannot create file /tmp/missing-\xfc/x.trn" },
        FileNameCase { "TextAfterTheName",
            FileError("Cannot write the settings file ", "/home/j\xc3\xbcrgen/o.INI", "."),
            "Cannot write the settings file /home/j\xfcrgen/o.INI." },
        FileNameCase { "CharacterBeyondLatin1",
            FileError("Cannot open file ", "/tmp/\xe4\xb8\xad.trn"),
            "Cannot open file /tmp/?.trn" },
        FileNameCase {
            "MessageWithoutAName", FileError("Stream write error"), "Stream write error" }),
    [](const testing::TestParamInfo<FileNameCase> &info) { return std::string(info.param.name); });
