// The designer's application set-up: its hints look as the style sheet below draws them
// (rounded, pale yellow, Tahoma), pixel for pixel, while the application has no style sheet
// and its widgets are drawn by the plain style.

#include "designer/shell/DesignerApplication.h"

#include "platform/Prompter.h"
#include "platform/qt/ApplicationTitle.h"
#include "platform/qt/QtPrompter.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/RowName.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{

// The hint window's look, as a style sheet on the application once gave it.
const char *const HintSheet = "QToolTip { background-color: rgb(255, 255, 166); color: black;"
                              " border: 1px solid gray; border-radius: 4px; font-family: Tahoma; }";

QApplication &application()
{
    return *qobject_cast<QApplication *>(QCoreApplication::instance());
}

QWidget *shownTip()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel") && window->isVisible())
            return window;
    }
    return nullptr;
}

// The hint as shown over anchor, painted as its window is; the hint window is gone afterwards,
// so the next one is made afresh under whatever style is in force then.
QImage hintPicture(QWidget &anchor, const QString &text)
{
    QToolTip::showText(anchor.mapToGlobal(QPoint(10, 10)), text, &anchor);
    QWidget *tip = shownTip();
    if (!tip)
        return {};
    QImage picture = tip->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    delete tip;
    return picture;
}

std::string differences(const QImage &expected, const QImage &actual)
{
    std::ostringstream text;
    if (expected.size() != actual.size()) {
        text << "size " << actual.width() << "x" << actual.height() << " instead of "
             << expected.width() << "x" << expected.height();
        return text.str();
    }
    int count = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.pixel(x, y) == actual.pixel(x, y))
                continue;
            if (count++ == 0)
                text << "first at (" << x << "," << y << "): " << std::hex << actual.pixel(x, y)
                     << " instead of " << expected.pixel(x, y) << std::dec;
        }
    }
    text << "; " << count << " pixels differ";
    return text.str();
}

// Puts back what the set-up changes for the whole test program: style, hint palette and font,
// title and prompter.
class ApplicationSetUpFixture
{
protected:
    ApplicationSetUpFixture()
        : m_styleName(QApplication::style()->name())
        , m_hintPalette(QToolTip::palette())
        , m_hintFont(QToolTip::font())
    {
        m_anchor.resize(200, 100);
        m_anchor.show();
    }

    ~ApplicationSetUpFixture()
    {
        delete shownTip();
        application().setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(m_styleName));
        QToolTip::setPalette(m_hintPalette);
        QToolTip::setFont(m_hintFont);
    }

    QWidget m_anchor;

private:
    QString m_styleName;
    QPalette m_hintPalette;
    QFont m_hintFont;
    ScopedApplicationTitle m_title { applicationTitle() };
    ScopedPrompter m_prompter;
};

struct HintCase {
    const char *name;
    const char *text;
};

const HintCase HintCases[] = {
    { "ToolBarHint", "New Transaction" },
    { "LongHint", "Create a new Transaction Diagram" },
    { "OneLetter", "x" },
    { "TwoLines", "Setup Comms\nhost and port of the engine" },
    { "RichText", "<b>Open</b> a <i>transaction</i> file" },
    { "WrappedParagraph",
        "<p>A hint long enough to be wrapped over several lines by the hint window, so that its"
        " height, its right edge and its bottom corners are those of a larger window than a"
        " tool bar's hint: every corner and side of the border is drawn at a place of its"
        " own.</p>" },
};

class DesignerHintLookTest : public ApplicationSetUpFixture, public testing::TestWithParam<HintCase>
{
};

} // namespace

TEST_P(DesignerHintLookTest, HintLooksAsTheStyleSheetDrewIt)
{
    const QString text = QLatin1String(GetParam().text);
    application().setStyleSheet(QLatin1String(HintSheet));
    QImage expected = hintPicture(m_anchor, text);
    application().setStyleSheet(QString());
    ASSERT_FALSE(expected.isNull()) << "no hint window was shown";

    setUpDesignerApplication(application());
    QImage actual = hintPicture(m_anchor, text);

    ASSERT_FALSE(actual.isNull()) << "no hint window was shown";
    EXPECT_TRUE(actual == expected) << differences(expected, actual);
}

INSTANTIATE_TEST_SUITE_P(, DesignerHintLookTest, testing::ValuesIn(HintCases), rowName);

class DesignerApplicationTest : public ApplicationSetUpFixture, public testing::Test
{
};

TEST_F(DesignerApplicationTest, SetsTitleAndPrompterWithoutAStyleSheet)
{
    setUpDesignerApplication(application());

    EXPECT_EQ(applicationTitle(), QStringLiteral("Zarnith Orvanel"));
    EXPECT_NE(dynamic_cast<QtPrompter *>(&prompter()), nullptr);
    EXPECT_TRUE(application().styleSheet().isEmpty());
    QLabel label(QStringLiteral("a widget of the program"));
    label.ensurePolished();
    EXPECT_FALSE(label.style()->inherits("QStyleSheetStyle"))
        << "widgets are drawn through the style-sheet style";
}
