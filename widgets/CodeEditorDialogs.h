#pragma once

// The code editor's search dialogs: find (and replace) and go to line. Each is a small
// window of its own that the editor makes on first use and keeps; it stays open beside the
// editor without blocking it and acts on it through its public search functions.

#include <QDialog>
#include <QTextDocument>

class CodeEditor;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class FindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FindReplaceDialog(CodeEditor *editor);

    // Find only, or find and replace.
    void setReplaceMode(bool replace);
    bool isReplaceMode() const { return m_replaceMode; }
    QTextDocument::FindFlags flags() const;

    void findNextClick();
    void replaceClick();
    void replaceAllClick();

    QLineEdit *FindText = nullptr;
    QLineEdit *ReplaceText = nullptr;
    QCheckBox *MatchCase = nullptr;
    QCheckBox *WholeWord = nullptr;
    QCheckBox *Backwards = nullptr;
    QPushButton *FindNextButton = nullptr;
    QPushButton *ReplaceButton = nullptr;
    QPushButton *ReplaceAllButton = nullptr;
    QLabel *Outcome = nullptr; // "Not found", "3 replaced", or empty

private:
    void createFields();
    void createButtons();

    CodeEditor *m_editor; // owns this dialog
    QLabel *m_replaceLabel = nullptr;
    bool m_replaceMode = false;
};

class GoToLineDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GoToLineDialog(CodeEditor *editor);

    // Offers the editor's present lines, starting at the caret's.
    void prepare();

    // Moves the editor's caret to the chosen line and closes.
    void accept() override;

    QSpinBox *LineNumber = nullptr;

private:
    CodeEditor *m_editor; // owns this dialog
};
