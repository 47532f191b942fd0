// The grip's pixels, its repaints and the message its mouse moves deliver.

#include "designer/common/DesignerMessages.h"
#include "designer/editor/Knurlycontrol.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Colours the grip's pixels are checked against. The button face is read from the palette in
// `face`.
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb LightBlue = qRgb(102, 102, 255);

class GripTest : public testing::Test
{
protected:
    // A 627 by 11 horizontal grip sits in a 700 by 40 parent. The wait for exposure makes grabs
    // and paint counts come from real paints; its result is dropped.
    GripTest()
    {
        parent.resize(700, 40);
        grip.setKnurlOrientation(TKnurlOrientation::koHorizontal);
        grip.setGeometry(0, 0, 627, 11);
        parent.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&parent));
    }
    QImage picture() { return grip.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRgb face() const { return grip.palette().color(QPalette::Button).rgb(); }
    // A rib at column `i` is checked by four pixels: white at (i, 3), black at (i+1, 4), white at
    // (i+1, 6) and black at (i+2, 7).
    bool ribAt(const QImage &image, int i) const
    {
        return image.pixel(i, 3) == White && image.pixel(i + 1, 4) == Black
            && image.pixel(i + 1, 6) == White && image.pixel(i + 2, 7) == Black;
    }

    QWidget parent;
    TKnurlyControl grip { &parent };
};

TEST_F(GripTest, UpArrowSitsInTheMiddleWithRibsOnBothSides)
{
    grip.setShowArrow(true);
    grip.setArrowDirection(TArrowDirection::adUp);
    QImage image = picture();

    // The up arrow's base is black across x 312–318 on row 8, with a light-blue tip at 315. The
    // steps at 309 and 317 that it covers have no rib, while 305, 321 and 1 do.
    for (int x = 312; x <= 318; ++x)
        EXPECT_EQ(image.pixel(x, 8), Black) << "x " << x;
    EXPECT_EQ(image.pixel(315, 5), LightBlue);
    EXPECT_EQ(image.pixel(314, 5), face());
    EXPECT_FALSE(ribAt(image, 309));
    EXPECT_FALSE(ribAt(image, 317));
    EXPECT_TRUE(ribAt(image, 1));
    EXPECT_TRUE(ribAt(image, 305));
    EXPECT_TRUE(ribAt(image, 321));
}

TEST_F(GripTest, WithoutTheArrowEveryStepHasItsRib)
{
    grip.setKnurlLayout(TKnurlLayout::klAfterArrow);
    QImage image = picture();
    // Without an arrow, every 4-px step from 1 to 621 has its rib, 156 in all.
    for (int i = 1; i <= 624; i += 4)
        EXPECT_TRUE(ribAt(image, i)) << "step " << i;
}

TEST_F(GripTest, ArrowAfterLayoutDrawsItFirstAndLeavesTheSecondStepEmpty)
{
    grip.setShowArrow(true);
    grip.setArrowDirection(TArrowDirection::adDown);
    grip.setKnurlLayout(TKnurlLayout::klAfterArrow);
    QImage image = picture();

    // With `klAfterArrow`, the down arrow fills columns 1–5 of row 5 with black at 6. The step at
    // 5 is left empty and ribs start at 9.
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ(image.pixel(x, 5), LightBlue) << "x " << x;
    EXPECT_EQ(image.pixel(6, 5), Black);
    EXPECT_FALSE(ribAt(image, 5));
    EXPECT_TRUE(ribAt(image, 9));
}

TEST_F(GripTest, SettingTheSameArrowDoesNotRepaint)
{
    grip.setShowArrow(true);
    QCoreApplication::processEvents();
    int painted = grip.paintCount();
    grip.setShowArrow(true);
    grip.setArrowDirection(TArrowDirection::adLeft);
    QCoreApplication::processEvents();
    // Setting the same show-arrow value and `adLeft` leaves the paint count unchanged, while
    // `adRight` raises it.
    EXPECT_EQ(grip.paintCount(), painted);

    grip.setArrowDirection(TArrowDirection::adRight);
    QCoreApplication::processEvents();
    EXPECT_GT(grip.paintCount(), painted);
}

// A sibling that counts the grip's message.
class Listener : public QWidget
{
public:
    using QWidget::QWidget;
    // Counts the `WM_RESETCOLOR` messages this widget receives.
    int resets = 0;

protected:
    bool event(QEvent *event) override
    {
        // Only window messages carrying `WM_RESETCOLOR` are counted. Every event still goes on to
        // `QWidget::event`.
        if (event->type() == WindowMessageEvent::eventType()
            && static_cast<WindowMessageEvent *>(event)->message() == WM_RESETCOLOR)
            ++resets;
        return QWidget::event(event);
    }
};

TEST_F(GripTest, MouseMoveTellsEverySiblingAndRepaintsTheGrip)
{
    Listener first(&parent), second(&parent);
    QCoreApplication::processEvents();
    int painted = grip.paintCount();
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(grip.mapToGlobal(QPoint(5, 5))),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&grip, &move);

    // One mouse move must reach each sibling exactly once and repaint the grip exactly once.
    EXPECT_EQ(first.resets, 1);
    EXPECT_EQ(second.resets, 1);
    EXPECT_EQ(grip.paintCount(), painted + 1);
}

} // namespace
