// The busy window: its text, its place, its animation and its size at any desktop font.

#include "designer/common/TfrmAnimateLoad.h"

#include "tests/support/RowName.h"

#include <QApplication>
#include <QFrame>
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

// Whatever the desktop's font, the busy window shows its whole text inside its frame, no
// smaller than its own size and still centred on its owner.
struct DesktopFontRow {
    const char *name;
    int pointSize;
};

void PrintTo(const DesktopFontRow &row, std::ostream *out)
{
    *out << row.name;
}

class BusyWindowFontTest : public testing::TestWithParam<DesktopFontRow>
{
protected:
    BusyWindowFontTest()
    {
        QFont font = m_desktopFont;
        font.setPointSize(GetParam().pointSize);
        QApplication::setFont(font);
    }
    ~BusyWindowFontTest() override { QApplication::setFont(m_desktopFont); }

private:
    const QFont m_desktopFont = QApplication::font();
};

TEST_P(BusyWindowFontTest, ShowsItsWholeText)
{
    QWidget owner;
    owner.setGeometry(100, 120, 600, 400);
    owner.show();
    TfrmAnimateLoad busy(&owner);
    const QString text = QStringLiteral("Registering Business Process...");
    busy.Label1->setText(text);
    busy.show();

    const QFontMetrics metrics = busy.Label1->fontMetrics();
    EXPECT_GE(busy.Label1->contentsRect().width(), metrics.horizontalAdvance(text));
    EXPECT_GE(busy.Label1->contentsRect().height(), metrics.height());
    const QRect inside = busy.Panel1->contentsRect();
    EXPECT_TRUE(inside.contains(busy.Label1->geometry()))
        << busy.Label1->geometry().width() << " in " << inside.width();
    EXPECT_EQ(busy.Panel1->geometry(), busy.rect());
    EXPECT_GE(busy.width(), 266);
    EXPECT_GE(busy.height(), 55);
    QPoint offset = busy.frameGeometry().center() - owner.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

const DesktopFontRow desktopFontRows[] = {
    { "Small", 8 },
    { "Usual", 10 },
    { "Large", 16 },
    { "Huge", 30 },
};

INSTANTIATE_TEST_SUITE_P(, BusyWindowFontTest, testing::ValuesIn(desktopFontRows), rowName);

TEST(BusyWindowTest, GlobalForgetsAWindowThatIsGone)
{
    {
        TfrmAnimateLoad busy(nullptr);
        EXPECT_EQ(frmAnimateLoad(), &busy);
    }
    EXPECT_TRUE(frmAnimateLoad().isNull());
}
