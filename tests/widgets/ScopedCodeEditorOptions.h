#pragma once

// Puts back the program's code editor options when a test that changed them ends.

#include "widgets/CodeEditorOptions.h"

class ScopedCodeEditorOptions
{
public:
    ScopedCodeEditorOptions()
        : m_saved(codeEditorOptions().settings())
    {
    }
    ~ScopedCodeEditorOptions() { codeEditorOptions().setSettings(m_saved); }
    ScopedCodeEditorOptions(const ScopedCodeEditorOptions &) = delete;
    ScopedCodeEditorOptions &operator=(const ScopedCodeEditorOptions &) = delete;

private:
    CodeEditorSettings m_saved;
};
