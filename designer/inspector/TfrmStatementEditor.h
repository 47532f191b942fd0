#pragma once

// TfrmStatementEditor: a stay-on-top window that edits one conditional node's condition,
// true statements and false statements in three code editors. Every key released in one of
// them (pressed there too) writes that editor's lines into the node and tells the owner
// (WM_OBJECTCHANGED, posted); OK writes all three, Cancel puts back the lists the node had
// when the window opened. Fields and methods dragged from an inspector can be dropped into
// the lists.
//
// It does not own the node. Whoever deletes a conditional node must first call
// closeStatementEditorsFor(node): its editors then close, and a WM_OBJECTCHANGED still
// queued for it is dropped.

#include "platform/TStringList.h"
#include "platform/qt/PressedKeys.h"
#include "widgets/CodeEditor.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TConditionalObject;
struct TConnectorObjectFieldDragObject;

class TfrmStatementEditor : public QDialog
{
    Q_OBJECT

public:
    // owner is the transaction editor: it receives WM_OBJECTCHANGED.
    TfrmStatementEditor(QWidget *owner, TConditionalObject *object);
    ~TfrmStatementEditor() override;

    // The node edited; null once the node was deleted.
    TConditionalObject *conditionalObject() const { return m_conditionalObject; }

    void rbtnStatementTypeClick(int tag);
    void btnOKClick();
    void Button3Click();

    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *HTMLRadioButton2 = nullptr; // tag 0: If ... Then ... Else
    QRadioButton *HTMLRadioButton1 = nullptr; // tag 1: Try ... Catch
    QStackedWidget *Notebook1 = nullptr;
    CodeEditor *memIfStatement = nullptr;
    CodeEditor *memTrueStatement = nullptr;
    CodeEditor *memFalseStatement = nullptr;
    CodeEditor *DCMemo1 = nullptr; // try-statement, read by nothing
    CodeEditor *DCMemo2 = nullptr; // catch-statement, read by nothing
    QPushButton *btnOK = nullptr;
    QPushButton *Button3 = nullptr; // Cancel
    QPushButton *Button1 = nullptr; // "Code Editor...", no command

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend void closeStatementEditorsFor(const TConditionalObject *node);

    void createStatementType();
    void createNotebook();
    void createButtons();
    QWidget *createIfThenElsePage();
    QWidget *createTryCatchPage();
    void fillEditors();

    void memStatementKeyUp(CodeEditor *editor);
    CodeEditor::DropVerdict memIfStatementDrop(const QMimeData &data, bool perform);
    CodeEditor::DropVerdict memTrueStatementDrop(
        CodeEditor *editor, const QMimeData &data, bool perform);
    TStringList *listOf(CodeEditor *editor) const;
    void postObjectChanged();
    void nodeDeleted();

    TConditionalObject *m_conditionalObject; // not owned; null once deleted
    QPointer<QWidget> m_owner;
    PressedKeys m_pressedKeys[3]; // of memIfStatement, memTrueStatement, memFalseStatement
    TStringList savedCondition;
    TStringList savedTrueStatements;
    TStringList savedFalseStatements;
};

// Closes every statement editor open on node and drops the notifications still queued for it.
void closeStatementEditorsFor(const TConditionalObject *node);

// The lines of a code editor as a list: an editor without text has none.
TStringList editorLines(const CodeEditor &editor);
