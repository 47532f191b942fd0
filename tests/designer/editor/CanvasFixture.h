#pragma once

// A shown transaction editor with one new transaction open, and the mouse as a user drives
// it on the canvas: drags that create nodes, presses and drags that start on a panel.

#include "designer/common/DesignerMessages.h"
#include "designer/editor/EditorCanvas.h"
#include "designer/editor/NodePanel.h"
#include "designer/common/TransactionHandover.h"
#include "designer/editor/UIObjectToolBar.h"
#include "designer/editor/UITransactionEditor.h"
#include "designer/editor/qevConnection.h"
#include "model/OBJTransaction.h"
#include "model/TransactionLinks.h"
#include "tests/designer/editor/CanvasMouse.h"
#include "tests/designer/DesignerFixture.h"

#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>
#include <QTest>

class CanvasFixture : public DesignerFixture
{
protected:
    CanvasFixture()
    {
        editor.resize(900, 700);
        editor.show();
        openNew();
        static_cast<void>(QTest::qWaitForWindowExposed(&editor));
    }

    void openNew() { open(std::make_unique<TTransaction>()); }
    void open(std::unique_ptr<TTransaction> transaction)
    {
        sendMessage(&editor, WM_OPENTRANSACTION, 0, TransactionHandover(std::move(transaction)));
    }
    TTransaction &transaction() const { return *editor.currentTransaction(); }
    TfrmObjectToolbar &tools() const { return *existingObjectToolbar(); }
    QWidget *canvas() const { return editor.ScrollBox1; }

    static void send(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButton button,
        Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        sendMouse(target, type, local, button, buttons, modifiers);
    }

    // A left-button drag that starts and ends on target, at points given in the canvas's
    // coordinates.
    void drag(
        QWidget *target, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        dragOnCanvas(canvas(), target, from, to, modifiers);
    }

    // Presses tool in the palette (released with modifiers) and drags out a node.
    NodePanel *createWith(TfrmObjectToolbar::Tool tool, QPoint from, QPoint to,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(tools().button(tool), Qt::LeftButton, modifiers);
        std::size_t before = panels().size();
        drag(canvas(), from, to);
        std::vector<NodePanel *> now = panels();
        return now.size() > before ? now.back() : nullptr;
    }

    // Links the panels with a drag from the middle of one to the middle of the other.
    void link(NodePanel *from, NodePanel *to)
    {
        drag(from, from->geometry().center(), to->geometry().center());
    }

    std::vector<NodePanel *> panels() const
    {
        std::vector<NodePanel *> found;
        for (QObject *child : canvas()->children()) {
            auto *panel = qobject_cast<NodePanel *>(child);
            if (panel && !panel->isHidden())
                found.push_back(panel);
        }
        return found;
    }

    TfrmTransactionEditor &editor = *getTransactionEditor(nullptr);
};
