// The palette on its own: its buttons, stickiness and the reset message.

#include "designer/common/DesignerMessages.h"
#include "designer/editor/UIObjectToolBar.h"
#include "tests/designer/DesignerFixture.h"

#include <QMainWindow>
#include <QTest>
#include <QToolButton>

namespace
{

class ObjectToolbarTest : public DesignerFixture
{
protected:
    ObjectToolbarTest()
    {
        // Docking makes the window the palette's parent, and show() makes the buttons visible so
        // that clicks reach them.
        window.addDockWidget(Qt::LeftDockWidgetArea, &palette);
        window.show();
    }
    // The palette is deleted here, before the window member and its children are destroyed. After
    // a close, existingObjectToolbar gives null, and deleting that does nothing.
    ~ObjectToolbarTest() override { delete existingObjectToolbar(); }

    std::vector<bool> pressed() const
    {
        std::vector<bool> states;
        // One entry per tool in enum order, Select first, as the seven-entry expectations assume.
        for (int i = 0; i < TfrmObjectToolbar::ToolCount; ++i)
            states.push_back(palette.isPressed(static_cast<TfrmObjectToolbar::Tool>(i)));
        return states;
    }
    void release(TfrmObjectToolbar::Tool tool, Qt::KeyboardModifiers modifiers = {})
    {
        // A click is a press and a release; the modifiers held at release decide whether the tool
        // sticks.
        QTest::mouseClick(palette.button(tool), Qt::LeftButton, modifiers);
    }

    QMainWindow window;
    // Declared after window, so the window exists when its address is passed to getObjectToolbar.
    TfrmObjectToolbar &palette = *getObjectToolbar(&window);
};

TEST_F(ObjectToolbarTest, StartsWithSelectAloneAtItsConstrainedSize)
{
    EXPECT_EQ(pressed(), (std::vector<bool> { true, false, false, false, false, false, false }));
    EXPECT_EQ(palette.windowTitle(), QStringLiteral("Tools"));
    EXPECT_EQ(palette.minimumHeight(), 295);
    EXPECT_EQ(palette.maximumHeight(), 302);
    EXPECT_EQ(palette.btnConditional->text(), QStringLiteral("Switch"));
    EXPECT_EQ(palette.btnText->statusTip(),
        QStringLiteral("Insert your own text into the transaction diagram"));
}

TEST_F(ObjectToolbarTest, ResetReturnsANonStickyToolToSelect)
{
    release(TfrmObjectToolbar::Connector);
    EXPECT_TRUE(palette.isPressed(TfrmObjectToolbar::Connector));
    sendMessage(&palette, WM_RESETTOOL);
    EXPECT_TRUE(palette.isPressed(TfrmObjectToolbar::Select));
}

TEST_F(ObjectToolbarTest, ShiftAtReleaseMakesAToolStickUntilAnotherIsReleased)
{
    release(TfrmObjectToolbar::Transformer, Qt::ShiftModifier);
    sendMessage(&palette, WM_RESETTOOL);
    sendMessage(&palette, WM_RESETTOOL);
    EXPECT_TRUE(palette.isPressed(TfrmObjectToolbar::Transformer));
    // A tag of 1 marks the sticky tool, and two resets in a row leave it pressed.
    EXPECT_EQ(palette.tag(TfrmObjectToolbar::Transformer), 1);

    release(TfrmObjectToolbar::Text);
    // Releasing another tool clears the sticky tag. Text, released without Shift, returns to
    // Select on the next reset.
    EXPECT_EQ(palette.tag(TfrmObjectToolbar::Transformer), 0);
    sendMessage(&palette, WM_RESETTOOL);
    EXPECT_TRUE(palette.isPressed(TfrmObjectToolbar::Select));
}

TEST_F(ObjectToolbarTest, ResetWithSelectPressedChangesNothing)
{
    sendMessage(&palette, WM_RESETTOOL);
    EXPECT_EQ(pressed(), (std::vector<bool> { true, false, false, false, false, false, false }));
}

TEST_F(ObjectToolbarTest, ClosingFreesThePaletteAndTheNextUseMakesAFreshOne)
{
    release(TfrmObjectToolbar::Text, Qt::ShiftModifier);
    QPointer<TfrmObjectToolbar> first = &palette;
    palette.close();
    // Closing only schedules the deletion; the posted deferred delete must be delivered before the
    // QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(existingObjectToolbar(), nullptr);

    TfrmObjectToolbar *next = getObjectToolbar(&window);
    EXPECT_TRUE(next->isPressed(TfrmObjectToolbar::Select));
    // The fresh palette carries no stickiness from the Text tool of the closed one.
    EXPECT_EQ(next->tag(TfrmObjectToolbar::Text), 0);
}

} // namespace
