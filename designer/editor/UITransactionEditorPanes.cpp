// The transaction editor's pane handlers: the palette docked on the left, Generate Command
// Script, the script dock and its grip (ScriptDock), and the messages of the viewer and the
// inspectors (InspectorRelay).

#include "designer/editor/UITransactionEditor.h"

#include "designer/editor/InspectorRelay.h"
#include "designer/editor/ScriptDock.h"
#include "designer/editor/UIObjectToolBar.h"
#include "designer/inspector/OpenInspectors.h"
#include "designer/common/DesignerMessages.h"
#include "model/OBJTransaction.h"

#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>

// Read whenever a tool is needed: a palette the user closed is made again, Select pressed.
TfrmObjectToolbar *TfrmTransactionEditor::palette()
{
    return getObjectToolbar(this);
}

// The left site holds nothing but the palette, so it is empty exactly when the palette is
// new or floating: then the palette is docked into it.
void TfrmTransactionEditor::showPalette()
{
    TfrmObjectToolbar *tools = palette();
    if (tools->isFloating())
        tools->setFloating(false);
    if (dockWidgetArea(tools) != Qt::LeftDockWidgetArea)
        addDockWidget(Qt::LeftDockWidgetArea, tools);
    // The viewer opened over the window covers the left site as well.
    tools->setCutShortWhenDocked(true);
    tools->show();
}

void TfrmTransactionEditor::WMShowToolbar(const WindowMessageEvent &message)
{
    if (message.wParam() != 0)
        showPalette();
}

void TfrmTransactionEditor::GenerateCommandScript1Click(bool fromMenu)
{
    TTransaction *transaction = currentTransaction();
    if (!transaction)
        return;
    TStringList lines;
    generateCommandScript(*transaction, lines);
    m_scriptDock->showScript(*transaction, lines, fromMenu);
}

void TfrmTransactionEditor::regenerateScript()
{
    if (m_scriptDock->hasViewer())
        GenerateCommandScript1Click(false);
}

void TfrmTransactionEditor::Panel4DockDrop()
{
    m_scriptDock->viewerDocked();
}

void TfrmTransactionEditor::Panel4UnDock()
{
    m_scriptDock->viewerUndocked();
}

void TfrmTransactionEditor::KnurlyControl1MouseDown(QMouseEvent *event)
{
    m_scriptDock->gripPressed(event->position().toPoint());
}

void TfrmTransactionEditor::KnurlyControl1MouseMove(QMouseEvent *event)
{
    m_scriptDock->gripMoved(event->position().toPoint());
}

void TfrmTransactionEditor::KnurlyControl1MouseUp(QMouseEvent *)
{
    m_scriptDock->gripReleased();
}

// A click after a drag only ends the drag; otherwise it opens the viewer over the window or
// folds it to a strip.
void TfrmTransactionEditor::KnurlyControl1Click()
{
    m_scriptDock->gripClicked(
        height() - Panel5->height() - TabControl1->height() - StatusBar1->height());
}

void TfrmTransactionEditor::WMScriptViewerClosed(const WindowMessageEvent &)
{
    m_scriptDock->hide();
}

// Every open inspector is told to show its object's values again. The viewer then gets the
// focus back, so the next key of a word being typed lands there too.
void TfrmTransactionEditor::WMScriptLineEdited(const WindowMessageEvent &message)
{
    openInspectors().relay(WM_REFRESHFIELDVALUES, message.wParam(), message.lParam());
    m_scriptDock->focusViewer();
}

void TfrmTransactionEditor::WMInspectorClosed(const WindowMessageEvent &message)
{
    if (const auto *inspector = message.lParamAs<QPointer<QObject>>())
        openInspectors().inspectorClosed(inspector->data());
}
