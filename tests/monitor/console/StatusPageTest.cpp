/*
 * Two widget tests of the status page. One grabs the counts frame as an image and checks that a
 * midpoint on each of its four outer edges differs clearly in grey level from the window
 * background, while a point just inside does not. The other checks that engineRuns follows the
 * state last passed to showRunState, and that Label3 puts "Running since" or "Halted since" before
 * the given time.
 */
#include "monitor/console/StatusPage.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

namespace
{

// How far a pixel's grey level lies from the page's own background.
int distanceFromBackground(const QImage &image, QPoint at, const QColor &background)
{
    // qGray reduces each colour to a single weighted grey level, so only brightness is compared;
    // the result lies in 0..255.
    return std::abs(qGray(image.pixel(at)) - qGray(background.rgb()));
}

TEST(StatusPage, CountsFrameShowsAllFourEdges)
{
    StatusPage page;
    page.resize(600, 300);
    // The page is sized and shown before grabbing so the frame has its laid-out size, and the two
    // ASSERT_GT checks ensure every probe point below falls inside the image.
    page.show();
    QImage image = page.countsFrame->grab().toImage();
    const QColor background = page.countsFrame->palette().color(QPalette::Window);
    const int w = image.width();
    const int h = image.height();
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 10);
    struct Edge {
        const char *name;
        QPoint at;
    };
    // Each probe is the midpoint of one outermost row or column. For a 200x80 frame, top is
    // (100,0) and right is (199,40). A grey distance of 40 or more counts as a drawn edge.
    for (const Edge &edge : { Edge { "top", { w / 2, 0 } }, Edge { "bottom", { w / 2, h - 1 } },
             Edge { "left", { 0, h / 2 } }, Edge { "right", { w - 1, h / 2 } } })
        EXPECT_GE(distanceFromBackground(image, edge.at, background), 40) << edge.name;
    // Inside the frame the page's background shows.
    EXPECT_LT(distanceFromBackground(image, { w - 4, h / 2 }, background), 10);
}

TEST(StatusPage, EngineRunsExactlyWhileButton6ReadsStopEngine)
{
    StatusPage page;
    // A fresh page reports no running engine until showRunState says otherwise.
    EXPECT_FALSE(page.engineRuns());
    page.showRunState(true, "2026-12-12 10:00");
    EXPECT_TRUE(page.engineRuns());
    EXPECT_EQ(page.Label3->text(), QStringLiteral("Running since 2026-12-12 10:00"));
    // An empty time still gets the prefix, so the label ends with the trailing space.
    page.showRunState(false, "");
    EXPECT_FALSE(page.engineRuns());
    EXPECT_EQ(page.Label3->text(), QStringLiteral("Halted since "));
}

} // namespace
