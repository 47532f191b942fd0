/*
 * Builds the editor's two search windows and connects their buttons to the editor's public search
 * calls. FindReplaceDialog lays out its fields first and its buttons second, because the buttons
 * join the row layout that the fields step installs. One window serves both find and replace, and
 * setReplaceMode shows or hides the replace parts. Each click reads the texts and flags afresh and
 * writes its result into Outcome. GoToLineDialog is refreshed by prepare and moves the caret only
 * on accept.
 */
#include "widgets/CodeEditorDialogs.h"

#include "widgets/CodeEditor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

// Auto-default is off, so Enter in a field triggers only the button marked default (Find Next),
// not whichever button last had focus.
QPushButton *newButton(QWidget *parent, const char *name, const char *caption)
{
    auto *button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

} // namespace

FindReplaceDialog::FindReplaceDialog(CodeEditor *editor)
    : QDialog(editor, Qt::Dialog)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    createFields();
    createButtons();
    // Runs after createButtons because it hides widgets that step makes; a new dialog opens in
    // find-only mode.
    setReplaceMode(false);
}

void FindReplaceDialog::createFields()
{
    auto *layout = new QHBoxLayout(this);
    auto *fields = new QFormLayout;
    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    ReplaceText = new QLineEdit(this);
    ReplaceText->setObjectName(QStringLiteral("ReplaceText"));
    m_replaceLabel = new QLabel(QStringLiteral("Replace with:"), this);
    fields->addRow(QStringLiteral("Text to find:"), FindText);
    fields->addRow(m_replaceLabel, ReplaceText);
    MatchCase = new QCheckBox(QStringLiteral("Case sensitive"), this);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    WholeWord = new QCheckBox(QStringLiteral("Whole words only"), this);
    WholeWord->setObjectName(QStringLiteral("WholeWord"));
    Backwards = new QCheckBox(QStringLiteral("Search backwards"), this);
    Backwards->setObjectName(QStringLiteral("Backwards"));
    fields->addRow(MatchCase);
    fields->addRow(WholeWord);
    fields->addRow(Backwards);
    Outcome = new QLabel(this);
    Outcome->setObjectName(QStringLiteral("Outcome"));
    fields->addRow(Outcome);
    layout->addLayout(fields);
}

void FindReplaceDialog::createButtons()
{
    auto *buttons = new QVBoxLayout;
    FindNextButton = newButton(this, "FindNextButton", "Find Next");
    FindNextButton->setDefault(true);
    ReplaceButton = newButton(this, "ReplaceButton", "Replace");
    ReplaceAllButton = newButton(this, "ReplaceAllButton", "Replace All");
    QPushButton *close = newButton(this, "CloseButton", "Close");
    buttons->addWidget(FindNextButton);
    buttons->addWidget(ReplaceButton);
    buttons->addWidget(ReplaceAllButton);
    buttons->addWidget(close);
    buttons->addStretch();
    // The cast holds only because createFields has already set a QHBoxLayout on this dialog;
    // before that, layout() would be null.
    static_cast<QHBoxLayout *>(layout())->addLayout(buttons);
    connect(FindNextButton, &QPushButton::clicked, this, &FindReplaceDialog::findNextClick);
    connect(ReplaceButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceClick);
    connect(ReplaceAllButton, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void FindReplaceDialog::setReplaceMode(bool replace)
{
    m_replaceMode = replace;
    setWindowTitle(replace ? QStringLiteral("Replace Text") : QStringLiteral("Find Text"));
    m_replaceLabel->setVisible(replace);
    ReplaceText->setVisible(replace);
    ReplaceButton->setVisible(replace);
    ReplaceAllButton->setVisible(replace);
    // Clearing Outcome keeps a result from the other mode from showing after a switch.
    Outcome->clear();
}

QTextDocument::FindFlags FindReplaceDialog::flags() const
{
    // Built from the three boxes on every search, so a changed box applies at once; with none
    // checked the search runs forward, ignores case and matches substrings.
    QTextDocument::FindFlags flags;
    if (MatchCase->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    if (WholeWord->isChecked())
        flags |= QTextDocument::FindWholeWords;
    if (Backwards->isChecked())
        flags |= QTextDocument::FindBackward;
    return flags;
}

void FindReplaceDialog::findNextClick()
{
    bool found = m_editor->findText(FindText->text(), flags());
    Outcome->setText(found ? QString() : QStringLiteral("Not found"));
}

void FindReplaceDialog::replaceClick()
{
    // The editor replaces only when the selection is an occurrence of the text; the next search
    // then follows either way, so repeated clicks replace one occurrence at a time.
    m_editor->replaceFound(FindText->text(), ReplaceText->text(), flags());
    findNextClick();
}

void FindReplaceDialog::replaceAllClick()
{
    int count = m_editor->replaceAll(FindText->text(), ReplaceText->text(), flags());
    // Example: three occurrences, of which the rule allows two, show "2 replaced".
    Outcome->setText(QString::number(count) + QStringLiteral(" replaced"));
}

GoToLineDialog::GoToLineDialog(CodeEditor *editor)
    : QDialog(editor, Qt::Dialog)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("GoToLineDialog"));
    setWindowTitle(QStringLiteral("Go to Line Number"));
    auto *layout = new QFormLayout(this);
    LineNumber = new QSpinBox(this);
    LineNumber->setObjectName(QStringLiteral("LineNumber"));
    layout->addRow(QStringLiteral("Line number:"), LineNumber);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &GoToLineDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void GoToLineDialog::prepare()
{
    LineNumber->setRange(1, std::max(1, m_editor->lineCount()));
    LineNumber->setValue(m_editor->caretLine() + 1);
    LineNumber->selectAll();
}

void GoToLineDialog::accept()
{
    // goToLine clamps the number itself; the caret moves before the window closes.
    m_editor->goToLine(LineNumber->value());
    QDialog::accept();
}
