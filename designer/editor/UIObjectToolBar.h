#pragma once

// TfrmObjectToolbar: the palette ("Tools") from which the user picks what a drag on the
// canvas does: select, make one of the five node kinds, or link two nodes. Exactly one of its
// seven buttons is pressed. A button released with Shift held stays pressed after each use
// (its Tag is 1); WM_RESETTOOL returns any other tool to Select. There is one palette at a
// time, made by getObjectToolbar; closing it frees it, so hold it as a QPointer.

#include "platform/qt/WindowMessage.h"

#include <QDockWidget>

#include <array>

class QAction;
class QToolBar;
class QToolButton;

class TfrmObjectToolbar : public QDockWidget
{
    Q_OBJECT

public:
    // The buttons by index, in the order the palette shows them.
    enum Tool { Select, BusinessObject, Connector, Transformer, Conditional, Text, Connection };
    static constexpr int ToolCount = 7;

    explicit TfrmObjectToolbar(QWidget *owner);
    ~TfrmObjectToolbar() override;

    // The index of the pressed button (there is always one).
    Tool pressedTool() const;
    bool isPressed(Tool tool) const;
    void press(Tool tool);
    QToolButton *button(Tool tool) const { return m_buttons[tool]; }
    // The button's stickiness: 1 sticky, 0 not.
    int tag(Tool tool) const { return m_tags[tool]; }

    // Every button's stickiness goes; the released one becomes sticky when Shift was held.
    void btnMouseUp(Tool released, Qt::KeyboardModifiers shift);

    // Docked, the palette may be cut short by the panes around it (its last tools then sit
    // behind the tool bar's extension button) instead of holding its dock site open to its
    // minimum height; floating, its size constraints hold as ever. Off until asked for.
    void setCutShortWhenDocked(bool cutShort);

    QToolBar *ToolBar1 = nullptr;
    QToolButton *btnSelect = nullptr;
    QToolButton *btnBusinessObject = nullptr;
    QToolButton *btnConnector = nullptr;
    QToolButton *btnTransformer = nullptr;
    QToolButton *btnConditional = nullptr;
    QToolButton *btnText = nullptr;
    QToolButton *btnConnection = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createButtons();
    void applyMinimumHeight();
    void WMResetTool(const WindowMessageEvent &message);

    MessageMap m_messages;
    std::array<QAction *, ToolCount> m_actions {};
    std::array<QToolButton *, ToolCount> m_buttons {};
    std::array<int, ToolCount> m_tags {};
    bool m_cutShortWhenDocked = false;
};

// The one palette, made with owner (the editor) on first use.
TfrmObjectToolbar *getObjectToolbar(QWidget *owner);
// The palette if one exists, else null; makes none.
TfrmObjectToolbar *existingObjectToolbar();
