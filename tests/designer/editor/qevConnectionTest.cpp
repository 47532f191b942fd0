// Connector lines on their own: following named siblings, letting go of freed ones, and
// any number of lines alive.

#include "designer/editor/qevConnection.h"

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

} // namespace
