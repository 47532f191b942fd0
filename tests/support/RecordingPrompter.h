#pragma once

// A prompter for tests: answers message boxes and file dialogs from a script, in order, and
// keeps everything it was asked. Install it with ScopedPrompter so it is removed again even
// when a test fails early.

#include "platform/Prompter.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct PromptRecord {
    PromptRecord(std::string caption, std::string text, PromptButtons buttons = PromptButtons::Ok,
        PromptIcon icon = PromptIcon::None, std::optional<PromptAnswer> defaultButton = {})
        : caption(std::move(caption))
        , text(std::move(text))
        , buttons(buttons)
        , icon(icon)
        , defaultButton(defaultButton)
    {
    }

    std::string caption;
    std::string text;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    std::optional<PromptAnswer> defaultButton;

    bool operator==(const PromptRecord &) const = default;
};

class RecordingPrompter final : public Prompter
{
public:
    // Queues the answer to the next box. With nothing queued a box is answered Ok (or Yes).
    void answer(PromptAnswer reply) { m_answers.push_back(reply); }
    // Queues the answer to the next file dialog; an empty optional cancels it.
    void answerFile(std::optional<std::string> path) { m_fileAnswers.push_back(std::move(path)); }
    // Runs when a box is shown, before it is answered (to act "while the box is open").
    void onBox(std::function<void(const PromptRecord &)> hook) { m_onBox = std::move(hook); }

    const std::vector<PromptRecord> &boxes() const { return m_boxes; }
    std::vector<std::string> texts() const;
    const std::vector<FileDialogRequest> &fileDialogs() const { return m_fileDialogs; }
    void clear();

    PromptAnswer messageBox(const std::string &text, const std::string &caption,
        PromptButtons buttons, PromptIcon icon,
        std::optional<PromptAnswer> defaultButton = std::nullopt) override;
    std::optional<std::string> openFileName(const FileDialogRequest &request) override;
    std::optional<std::string> saveFileName(const FileDialogRequest &request) override;

private:
    std::optional<std::string> nextFile(const FileDialogRequest &request);

    std::deque<PromptAnswer> m_answers;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::vector<PromptRecord> m_boxes;
    std::vector<FileDialogRequest> m_fileDialogs;
    std::function<void(const PromptRecord &)> m_onBox;
};

// Installs a RecordingPrompter for the lifetime of this object, then puts back the previous one.
class ScopedPrompter
{
public:
    ScopedPrompter();
    ~ScopedPrompter();
    ScopedPrompter(const ScopedPrompter &) = delete;
    ScopedPrompter &operator=(const ScopedPrompter &) = delete;

    RecordingPrompter &operator*() const { return *m_recorder; }
    RecordingPrompter *operator->() const { return m_recorder; }

private:
    RecordingPrompter *m_recorder; // owned by the prompter service while installed
    std::unique_ptr<Prompter> m_previous;
};
