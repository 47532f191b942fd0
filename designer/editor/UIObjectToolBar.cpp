/*
 * Provides the one "Tools" palette, a dock with seven checkable actions in an exclusive group, so
 * checking one tool unchecks the others. The palette sits in a static QPointer, which becomes null
 * when the close-freed palette is deleted; getObjectToolbar then makes a new one on its next call.
 * An event filter on each button records, on each left release, whether Shift was held (the tag).
 * WM_RESETTOOL, handled through the message map before QDockWidget::event, uses these tags to
 * decide whether to fall back to Select. Docking and floating switch the minimum height when
 * setCutShortWhenDocked asked for it.
 */
#include "designer/editor/UIObjectToolBar.h"

#include "designer/editor/CachedToolBarStyle.h"
#include "designer/editor/CanvasPictures.h"
#include "designer/common/DesignerMessages.h"
#include "platform/qt/ActionHint.h"
#include "platform/qt/NamedWidget.h"

#include <QAction>
#include <QActionGroup>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace
{

QPointer<TfrmObjectToolbar> &paletteInstance()
{
    static QPointer<TfrmObjectToolbar> palette;
    return palette;
}

// name becomes both the action's and the button's object name, hint goes to setActionHint, and
// imageIndex picks the toolPicture.
struct ToolDefinition {
    const char *name;
    const char *caption;
    const char *hint;
    int imageIndex;
};

// Entry i belongs to Tool value i, so this order must follow the enum; the array's size is
// ToolCount.
constexpr std::array<ToolDefinition, TfrmObjectToolbar::ToolCount> Tools { {
    { "btnSelect", "Select", "Select Object|Object selection pointer", 0 },
    { "btnBusinessObject", "Business Object", "Business Object|Insert a new Business Object", 3 },
    { "btnConnector", "Connector", "Connector|Insert a new Connector", 4 },
    { "btnTransformer", "Transformer", "Transformer|Insert a new Transformer", 7 },
    { "btnConditional", "Switch", "Conditional|Insert a new Conditional Object", 6 },
    { "btnText", "Text", "Text Object|Insert your own text into the transaction diagram", 5 },
    { "btnConnection", "Connection", "Connection|Connect two objects together", 2 },
} };

constexpr int MinimumWidth = 44;
constexpr int MinimumHeight = 295;

} // namespace

TfrmObjectToolbar *getObjectToolbar(QWidget *owner)
{
    // owner is used only when a palette is made; later calls return the existing palette whatever
    // owner they pass.
    if (!paletteInstance())
        paletteInstance() = new TfrmObjectToolbar(owner); // owned by owner; frees itself on close
    return paletteInstance();
}

TfrmObjectToolbar *existingObjectToolbar()
{
    return paletteInstance();
}

TfrmObjectToolbar::TfrmObjectToolbar(QWidget *owner)
    : QDockWidget(QStringLiteral("Tools"), owner)
{
    setObjectName(QStringLiteral("frmObjectToolbar"));
    // Closing deletes the palette; the destructor then clears the static pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAllowedAreas(Qt::LeftDockWidgetArea);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
        | QDockWidget::DockWidgetFloatable);
    createButtons();
    m_messages.add(WM_RESETTOOL, [this](const WindowMessageEvent &m) { WMResetTool(m); });
    setMinimumSize(MinimumWidth, MinimumHeight);
    setMaximumSize(123, 302);
    resize(44, 257);
    // Each change between docked and floating works out the minimum height again.
    connect(this, &QDockWidget::topLevelChanged, this, &TfrmObjectToolbar::applyMinimumHeight);
}

TfrmObjectToolbar::~TfrmObjectToolbar()
{
    // Only the registered palette clears the pointer, so an older palette being freed cannot clear
    // a newer one.
    if (paletteInstance() == this)
        paletteInstance() = nullptr;
}

void TfrmObjectToolbar::createButtons()
{
    ToolBar1 = named<QToolBar>(this, "ToolBar1");
    ToolBar1->setStyle(new CachedToolBarStyle(this));
    ToolBar1->setOrientation(Qt::Vertical);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setFixedWidth(42);
    // The group owns the actions, and exclusivity keeps one tool checked at most; together with
    // Select being checked below, there is always exactly one.
    auto *group = new QActionGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < ToolCount; ++i) {
        const ToolDefinition &tool = Tools[static_cast<std::size_t>(i)];
        QAction *action = named<QAction>(group, tool.name);
        action->setText(QLatin1String(tool.caption));
        action->setIcon(QIcon(toolPicture(tool.imageIndex)));
        action->setCheckable(true);
        setActionHint(action, QLatin1String(tool.hint));
        group->addAction(action);
        ToolBar1->addAction(action);
        // The tool bar makes a QToolButton for each action; it is named after the tool and
        // filtered so that its tooltips and releases reach eventFilter.
        auto *button = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(action));
        button->setObjectName(QLatin1String(tool.name));
        button->setFixedSize(39, 38);
        button->setAutoRaise(true);
        button->installEventFilter(this);
        m_actions[static_cast<std::size_t>(i)] = action;
        m_buttons[static_cast<std::size_t>(i)] = button;
    }
    btnSelect = m_buttons[Select];
    btnBusinessObject = m_buttons[BusinessObject];
    btnConnector = m_buttons[Connector];
    btnTransformer = m_buttons[Transformer];
    btnConditional = m_buttons[Conditional];
    btnText = m_buttons[Text];
    btnConnection = m_buttons[Connection];
    m_actions[Select]->setChecked(true);
    setWidget(ToolBar1);
}

TfrmObjectToolbar::Tool TfrmObjectToolbar::pressedTool() const
{
    // Returns the first checked action by index, or Select if none is checked.
    for (int i = 0; i < ToolCount; ++i) {
        if (m_actions[static_cast<std::size_t>(i)]->isChecked())
            return static_cast<Tool>(i);
    }
    return Select;
}

bool TfrmObjectToolbar::isPressed(Tool tool) const
{
    return m_actions[tool]->isChecked();
}

void TfrmObjectToolbar::press(Tool tool)
{
    m_actions[tool]->setChecked(true);
}

void TfrmObjectToolbar::btnMouseUp(Tool released, Qt::KeyboardModifiers shift)
{
    // All tags are cleared before the released one is set, so only one tool can be sticky. A
    // Shift-release of Connector gives tags {0,0,1,0,0,0,0}; a plain release of Text afterwards
    // sets them all to 0.
    m_tags.fill(0);
    m_tags[released] = shift.testFlag(Qt::ShiftModifier) ? 1 : 0;
}

void TfrmObjectToolbar::setCutShortWhenDocked(bool cutShort)
{
    m_cutShortWhenDocked = cutShort;
    applyMinimumHeight();
}

// Cut short, only the caption bar holds the site open: the palette's own minimum goes, and
// the tool bar gives up its floor (room for one tool and the extension button).
void TfrmObjectToolbar::applyMinimumHeight()
{
    // Cut short applies only while docked. Then the tool bar's vertical policy becomes Ignored and
    // the dock's minimum height becomes 0; otherwise they go back to Preferred and MinimumHeight
    // (295).
    bool cutShort = m_cutShortWhenDocked && !isFloating();
    ToolBar1->setSizePolicy(ToolBar1->sizePolicy().horizontalPolicy(),
        cutShort ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    setMinimumSize(MinimumWidth, cutShort ? 0 : MinimumHeight);
    updateGeometry();
}

// The first pressed button decides; a sticky one stays.
void TfrmObjectToolbar::WMResetTool(const WindowMessageEvent &)
{
    // With Connector pressed and its tag 0, Select is pressed again; with its tag 1, Connector
    // stays pressed for the next drag.
    Tool pressed = pressedTool();
    if (m_tags[pressed] == 0)
        press(Select);
}

bool TfrmObjectToolbar::event(QEvent *event)
{
    // A message handled by the map does not reach QDockWidget::event.
    return m_messages.dispatch(event) || QDockWidget::event(event);
}

// Only Select shows its hint as a tip; every button's long hint reaches the status bar.
bool TfrmObjectToolbar::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < ToolCount; ++i) {
        if (watched != m_buttons[static_cast<std::size_t>(i)])
            continue;
        // Returning true swallows the tooltip of every button but Select.
        if (event->type() == QEvent::ToolTip && i != Select)
            return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Only the left button records stickiness; the event still goes on to the button, so
            // the click is handled as usual.
            if (mouse->button() == Qt::LeftButton)
                btnMouseUp(static_cast<Tool>(i), mouse->modifiers());
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
