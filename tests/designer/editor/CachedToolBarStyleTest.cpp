// A tool bar drawn through CachedToolBarStyle looks exactly as the application style draws
// it, on the first paint (drawn into the kept picture) and on later ones (copied from it), at
// every place a tool bar can stand; the editor's tab strip is such a tool bar.

#include "designer/editor/CachedToolBarStyle.h"
#include "tests/designer/editor/CanvasFixture.h"
#include "tests/support/RowName.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPixmapCache>
#include <QToolBar>

#include <gtest/gtest.h>

namespace
{

QImage pictureOf(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The widget's picture through the cached style, twice, and through the application style.
void expectDrawnAsTheApplicationStyleDraws(QWidget &bar)
{
    CachedToolBarStyle cached(nullptr);
    bar.setStyle(&cached);
    QImage first = pictureOf(bar);
    QImage copied = pictureOf(bar);
    bar.setStyle(nullptr);
    QImage plain = pictureOf(bar);
    EXPECT_EQ(first, plain) << "first paint";
    EXPECT_EQ(copied, plain) << "copied from the kept picture";
}

struct PlaceCase {
    const char *name;
    Qt::ToolBarArea area; // NoToolBarArea: in a dock instead
    Qt::Orientation orientation;
};

class CachedToolBarStyleTest : public testing::TestWithParam<PlaceCase>
{
protected:
    void SetUp() override { QPixmapCache::clear(); }
};

TEST_P(CachedToolBarStyleTest, DrawsTheToolBarAsTheApplicationStyle)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget); // owned by the window
    auto *bar = new QToolBar(QStringLiteral("Bar")); // owned by the window or the dock
    bar->addAction(QStringLiteral("One"));
    bar->setOrientation(GetParam().orientation);
    if (GetParam().area == Qt::NoToolBarArea) {
        auto *dock = new QDockWidget(QStringLiteral("Dock"), &window); // owned by the window
        dock->setWidget(bar);
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
    } else {
        window.addToolBar(GetParam().area, bar);
    }
    window.resize(640, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    expectDrawnAsTheApplicationStyleDraws(*bar);
}

INSTANTIATE_TEST_SUITE_P(Places, CachedToolBarStyleTest,
    testing::Values(PlaceCase { "Top", Qt::TopToolBarArea, Qt::Horizontal },
        PlaceCase { "Bottom", Qt::BottomToolBarArea, Qt::Horizontal },
        PlaceCase { "Left", Qt::LeftToolBarArea, Qt::Vertical },
        PlaceCase { "InADock", Qt::NoToolBarArea, Qt::Vertical }),
    rowName);

class EditorTabStripTest : public CanvasFixture
{
};

TEST_F(EditorTabStripTest, LooksAsTheApplicationStyleDrawsIt)
{
    QPixmapCache::clear();
    open(std::make_unique<TTransaction>());
    QCoreApplication::processEvents();

    expectDrawnAsTheApplicationStyleDraws(*editor.Panel1);
}

} // namespace
