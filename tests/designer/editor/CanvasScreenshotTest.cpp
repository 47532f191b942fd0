// What a user sees of a drawn transaction: every node kind linked, a pinned note, the palette
// docked on the left. The picture is checked at known places; with ORVANEL_SCREENSHOT_DIR
// set it is also written there.

#include "tests/designer/editor/CanvasFixture.h"
#include "tests/designer/Screenshots.h"
#include "tests/support/RowName.h"

#include <QPlainTextEdit>
#include <QToolButton>

namespace
{

class CanvasScreenshotTest : public CanvasFixture
{
};

TEST_F(CanvasScreenshotTest, TabWithEveryNodeKindLinkedAndAPinnedNote)
{
    setConnectorCollection(std::make_unique<TConnectorCollection>());
    auto mail = std::make_unique<TConnector>("h:Mail", "Mail");
    mail->setServletDisplayName("Mail Server");
    ConnectorCollection()->add(std::move(mail));
    setTransformerCollection(std::make_unique<TTransformerCollection>());
    auto upper = std::make_unique<TTransformer>("h:Upper", "Upper");
    upper->setServletDisplayName("Upper Case");
    TransformerCollection()->add(std::move(upper));

    NodePanel *object = createWith(TfrmObjectToolbar::BusinessObject, { 40, 40 }, { 240, 120 });
    ASSERT_NE(object, nullptr);
    NodePanel *connector = createWith(TfrmObjectToolbar::Connector, { 420, 40 }, { 420, 40 });
    ASSERT_NE(connector, nullptr);
    NodePanel *transformer = createWith(TfrmObjectToolbar::Transformer, { 420, 260 }, { 420, 260 });
    ASSERT_NE(transformer, nullptr);
    NodePanel *conditional = createWith(TfrmObjectToolbar::Conditional, { 40, 260 }, { 40, 260 });
    ASSERT_NE(conditional, nullptr);
    NodePanel *note = createWith(TfrmObjectToolbar::Text, { 40, 420 }, { 260, 520 });
    ASSERT_NE(note, nullptr);
    link(object, connector);
    link(object, transformer);
    link(conditional, object);
    link(note, conditional);
    auto *memo = note->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    auto *pin = note->findChild<QToolButton *>(QStringLiteral("PinButton"));
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(pin, nullptr);
    QTest::keyClicks(memo, QStringLiteral("Sends the order mail"));
    pin->click();
    QCoreApplication::processEvents();

    QPixmap picture = editor.grab();
    keepScreenshot(picture, "ORVANEL_SCREENSHOT_DIR", "orvanel-canvas.png");
    QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);

    auto at
        = [&](QWidget *widget, QPoint local) { return image.pixel(widget->mapTo(&editor, local)); };
    EXPECT_EQ(at(object, { 100, 60 }), qRgb(175, 215, 255)) << "business object body";
    EXPECT_EQ(at(object, { 60, 3 }), qRgb(160, 200, 240)) << "business object caption bar";
    EXPECT_EQ(at(connector, { 100, 40 }), qRgb(236, 236, 120)) << "connector body";
    EXPECT_EQ(at(transformer, { 100, 40 }), qRgb(255, 176, 86)) << "transformer body";
    EXPECT_EQ(at(conditional, { 100, 40 }), qRgb(255, 204, 153)) << "conditional body";
    EXPECT_EQ(at(note, { note->width() - 2, note->height() - 2 }), qRgb(255, 255, 255))
        << "pinned note";
    EXPECT_EQ(at(object, object->closeButtonRect().topLeft() + QPoint(1, 1)), qRgb(128, 0, 0))
        << "close button";
    TqevConnector *toConnector = editor.connectorLines().front();
    QPoint middle = (toConnector->P1() + toConnector->P2()) / 2;
    EXPECT_EQ(image.pixel(canvas()->mapTo(&editor, middle)), qRgb(192, 192, 192)) << "silver line";
    QWidget *paletteButton = tools().button(TfrmObjectToolbar::Select);
    QRect paletteArea = areaOf(paletteButton, &editor);
    EXPECT_LT(paletteArea.right(), canvas()->mapTo(&editor, QPoint()).x()) << "palette on the left";
}

// A caption that is only a bold name is drawn as bold plain text; the picture is the one rich
// text draws. Lower-case tags take the rich text path, so both panels are compared.
struct CaptionCase {
    const char *name;
    QString text;
};

class BoldCaption : public CanvasFixture, public testing::WithParamInterface<CaptionCase>
{
};

TEST_P(BoldCaption, LooksAsTheRichTextDoes)
{
    NodePanel *panel = createWith(TfrmObjectToolbar::BusinessObject, { 40, 40 }, { 40, 40 });
    ASSERT_NE(panel, nullptr);
    QString escaped = GetParam().text.toHtmlEscaped();
    panel->setCaption(QStringLiteral("<b>") + escaped + QStringLiteral("</b>"));
    QImage rich = panel->grab().toImage();
    panel->setCaption(QStringLiteral("<B>") + escaped + QStringLiteral("</B>"));
    QImage plain = panel->grab().toImage();

    EXPECT_EQ(panel->caption(), QStringLiteral("<B>") + escaped + QStringLiteral("</B>"));
    EXPECT_EQ(plain, rich);
}

INSTANTIATE_TEST_SUITE_P(Names, BoldCaption,
    testing::Values(CaptionCase { "Plain", QStringLiteral("BusinessObject1") },
        CaptionCase { "Spaced", QStringLiteral("Mail Server") },
        CaptionCase { "Escaped", QStringLiteral("a<b & \"c\">") },
        CaptionCase { "TooLong", QStringLiteral("AVeryLongBusinessObjectNameCutByTheCloseButton") },
        CaptionCase { "DoubleSpace", QStringLiteral("two  spaces ") },
        CaptionCase { "Accented", QStringLiteral("Bestellung \u00e4\u00f6\u00fc") }),
    rowName);

} // namespace
