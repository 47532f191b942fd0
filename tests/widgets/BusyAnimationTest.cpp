/*
 * Checks that the busy animation advances its frame only while it is shown, and that a new frame
 * paints different pixels.
 */
#include "widgets/BusyAnimation.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

TEST(BusyAnimation, TurnsOnlyWhileVisible)
{
    QWidget window;
    auto *animation = new BusyAnimation(&window);
    animation->hide();
    window.show();
    EXPECT_FALSE(animation->isRunning());

    animation->show();
    int first = animation->frame();
    // Waits up to two seconds for the frame to move on, which shows the animation runs once it is
    // visible.
    EXPECT_TRUE(QTest::qWaitFor([&] { return animation->frame() != first; }, 2000));

    animation->hide();
    EXPECT_FALSE(animation->isRunning());
}

TEST(BusyAnimation, SuccessiveFramesDrawDifferently)
{
    BusyAnimation animation;
    animation.resize(32, 32);
    animation.show();
    QImage before = animation.grab().toImage();
    int first = animation.frame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return animation.frame() != first; }, 2000));
    EXPECT_NE(animation.grab().toImage(), before);
}
