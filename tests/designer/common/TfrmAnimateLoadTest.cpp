// The busy window.

#include "designer/common/TfrmAnimateLoad.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(BusyWindowTest, ShowsItsTextCentredOnItsOwnerAndTurns)
{
    QWidget owner;
    owner.setGeometry(100, 120, 600, 400);
    owner.show();
    TfrmAnimateLoad busy(&owner);
    EXPECT_EQ(busy.Label1->text(), QStringLiteral("Loading data from host..."));
    EXPECT_EQ(frmAnimateLoad(), &busy);

    busy.Label1->setText(QStringLiteral("Registering Business Process..."));
    busy.show();

    EXPECT_EQ(busy.Label1->text(), QStringLiteral("Registering Business Process..."));
    QPoint offset = busy.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    int first = busy.frame();
    EXPECT_TRUE(QTest::qWaitFor([&] { return busy.frame() != first; }, 2000));
}

TEST(BusyWindowTest, GlobalForgetsAWindowThatIsGone)
{
    {
        TfrmAnimateLoad busy(nullptr);
        EXPECT_EQ(frmAnimateLoad(), &busy);
    }
    EXPECT_TRUE(frmAnimateLoad().isNull());
}
