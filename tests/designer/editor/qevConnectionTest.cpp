// Connector lines on their own: following named siblings, letting go of freed ones, any
// number of lines alive, and the picture every dash style and arrow head draws.

#include "designer/editor/qevConnection.h"
#include "tests/designer/Screenshots.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

class ConnectorLineTest : public testing::Test
{
protected:
    ConnectorLineTest()
    {
        canvas.resize(800, 600);
        a->setObjectName(QStringLiteral("A"));
        a->setGeometry(0, 0, 150, 52);
        b->setObjectName(QStringLiteral("B"));
        b->setGeometry(300, 0, 150, 52);
        canvas.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&canvas));
    }
    TqevConnector *line(const char *first, const char *second)
    {
        auto *made = new TqevConnector(&canvas); // owned by the canvas
        made->setLineWidth(2);
        made->Arrows().setBeginSize(14);
        made->Arrows().setEndSize(14);
        made->Arrows().setBeginStyle(TqevArrowStyle::asArrow);
        made->Arrows().setEndStyle(TqevArrowStyle::asArrow);
        made->setControl1(QLatin1String(first));
        made->setControl2(QLatin1String(second));
        made->show();
        return made;
    }

    QWidget canvas;
    QWidget *a = new QWidget(&canvas); // owned by the canvas
    QWidget *b = new QWidget(&canvas); // owned by the canvas
};

TEST_F(ConnectorLineTest, PlacesItselfOverTheLineWithRoomForTheArrows)
{
    TqevConnector *joined = line("A", "B");
    EXPECT_EQ(joined->P1(), QPoint(150, 26));
    EXPECT_EQ(joined->P2(), QPoint(300, 26));
    EXPECT_EQ(joined->geometry(), QRect(144, 20, 162, 12));
}

TEST_F(ConnectorLineTest, ManyLinesAllFollowAMovedControl)
{
    std::vector<TqevConnector *> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back(line("A", "B"));
    ASSERT_GE(TqevConnections::instance().Count(), 300u);

    b->move(300, 200);

    for (TqevConnector *each : lines)
        ASSERT_EQ(each->P2(), QPoint(300, 200));
}

TEST_F(ConnectorLineTest, FreedControlEmptiesItsNameAndIsNoLongerFollowed)
{
    TqevConnector *joined = line("A", "B");
    delete a;
    a = nullptr;
    EXPECT_TRUE(joined->Control1().isEmpty());
    EXPECT_EQ(joined->Control2(), QStringLiteral("B"));

    auto *other = new QWidget(&canvas); // owned by the canvas
    other->setObjectName(QStringLiteral("A"));
    other->setGeometry(0, 300, 150, 52);
    other->show();
    QPoint before = joined->P1();
    other->move(10, 310);
    EXPECT_EQ(joined->P1(), before);
}

TEST_F(ConnectorLineTest, LineNamingAControlMadeLaterFindsIt)
{
    TqevConnector *joined = line("A", "C");
    auto *c = new QWidget(&canvas); // owned by the canvas
    c->setObjectName(QStringLiteral("C"));
    c->setGeometry(0, 300, 150, 52);
    c->show();
    c->move(0, 310);

    EXPECT_EQ(joined->P2(), QPoint(75, 310));
}

// Every dash style with every arrow head at both ends, and the eight directions, drawn on a
// white sheet; each line's rectangle stays clear of every other line.
class LinePicture : public testing::Test
{
protected:
    LinePicture()
    {
        sheet.resize(720, 740);
        QPalette palette = sheet.palette();
        palette.setColor(QPalette::Window, Qt::white);
        sheet.setPalette(palette);
        sheet.setAutoFillBackground(true);
        sheet.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&sheet));
    }

    // An invisible two-pixel control for a line's end to name.
    QString anchor(QPoint at)
    {
        auto *made = new QWidget(&sheet); // owned by the sheet
        made->setObjectName(QStringLiteral("anchor%1").arg(++m_anchors));
        made->setGeometry(QRect(at, QSize(2, 2)));
        made->show();
        return made->objectName();
    }

    TqevConnector *line(QPoint from, QPoint to, int width, TqevLineStyle style,
        TqevArrowStyle begin, TqevArrowStyle end)
    {
        auto *made = new TqevConnector(&sheet); // owned by the sheet
        made->setLineWidth(width);
        made->setLineStyle(style);
        made->setLineColor(QColor(0, 0, 128));
        made->Arrows().setBeginSize(14);
        made->Arrows().setEndSize(14);
        made->Arrows().setBeginStyle(begin);
        made->Arrows().setEndStyle(end);
        made->setControl1(anchor(from));
        made->setControl2(anchor(to));
        made->show();
        return made;
    }

    void drawEveryStyle()
    {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 6; ++column) {
                QPoint cell(column * 120, row * 80);
                auto arrow = static_cast<TqevArrowStyle>(column);
                line(cell + QPoint(10, 60), cell + QPoint(100, 15), 2,
                    static_cast<TqevLineStyle>(row), arrow, arrow);
            }
        }
        for (int direction = 0; direction < 8; ++direction) {
            QPoint centre(45 + direction * 90, 690);
            QPoint offsets[] = { { 35, 0 }, { 25, 25 }, { 0, 35 }, { -25, 25 }, { -35, 0 },
                { -25, -25 }, { 0, -35 }, { 25, -25 } };
            line(centre, centre + offsets[direction], 1 + direction % 3,
                static_cast<TqevLineStyle>(direction), TqevArrowStyle::asOpenArrow,
                direction % 2 ? TqevArrowStyle::asStealthArrow : TqevArrowStyle::asDiamondArrow);
        }
        QCoreApplication::processEvents();
    }

    QWidget sheet;

private:
    int m_anchors = 0;
};

TEST_F(LinePicture, EveryStyleAndArrowDrawsThePixelsItAlwaysDrew)
{
    drawEveryStyle();
    QPixmap picture = sheet.grab();
    keepScreenshot(picture, "connector-lines.png");
    QImage drawn = picture.toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected = QImage(QStringLiteral(EDITOR_TEST_PICTURES "/connector-lines.png"))
                          .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "reference picture missing";
    ASSERT_EQ(drawn.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            differing += drawn.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

} // namespace
