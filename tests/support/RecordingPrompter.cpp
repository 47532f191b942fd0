/*
 * Answers each prompter call from the queues a test filled and records the call first. messageBox
 * and the two file dialogs each log their request, then take the front queued answer or fall back
 * to a default. Open and save dialogs draw from one shared queue, so answers must be queued in the
 * order the dialogs come. ScopedPrompter installs a fresh recorder and puts the earlier prompter
 * back on destruction.
 */
#include "tests/support/RecordingPrompter.h"

std::vector<std::string> RecordingPrompter::texts() const
{
    std::vector<std::string> result;
    for (const PromptRecord &box : m_boxes)
        result.push_back(box.text);
    return result;
}

// Empties both answer queues and both logs; the onBox hook stays set.
void RecordingPrompter::clear()
{
    m_answers.clear();
    m_fileAnswers.clear();
    m_boxes.clear();
    m_fileDialogs.clear();
}

PromptAnswer RecordingPrompter::messageBox(const std::string &text, const std::string &caption,
    PromptButtons buttons, PromptIcon icon, std::optional<PromptAnswer> defaultButton)
{
    m_boxes.push_back({ caption, text, buttons, icon, defaultButton });
    // The hook sees the box already logged and runs before any answer is taken, so a hook that
    // calls answer() decides this very box.
    if (m_onBox)
        m_onBox(m_boxes.back());
    if (!m_answers.empty()) {
        PromptAnswer reply = m_answers.front();
        m_answers.pop_front();
        return reply;
    }
    return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel
        ? PromptAnswer::Yes
        : PromptAnswer::Ok;
}

std::optional<std::string> RecordingPrompter::nextFile(const FileDialogRequest &request)
{
    m_fileDialogs.push_back(request);
    // With no queued path the dialog reads as cancelled.
    if (m_fileAnswers.empty())
        return {};
    std::optional<std::string> path = std::move(m_fileAnswers.front());
    m_fileAnswers.pop_front();
    return path;
}

std::optional<std::string> RecordingPrompter::openFileName(const FileDialogRequest &request)
{
    return nextFile(request);
}

std::optional<std::string> RecordingPrompter::saveFileName(const FileDialogRequest &request)
{
    return nextFile(request);
}

ScopedPrompter::ScopedPrompter()
{
    // The raw pointer is taken before ownership moves to the prompter service.
    auto recorder = std::make_unique<RecordingPrompter>();
    m_recorder = recorder.get();
    m_previous = installPrompter(std::move(recorder));
}

ScopedPrompter::~ScopedPrompter()
{
    installPrompter(std::move(m_previous));
}
