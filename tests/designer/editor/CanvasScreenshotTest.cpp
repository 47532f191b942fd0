// What a user sees of a drawn transaction: every node kind linked, a pinned note, the palette
// docked on the left. The picture is checked at known places; with ORVANEL_SCREENSHOT_DIR
// set it is also written there.

#include "tests/designer/editor/CanvasFixture.h"
#include "tests/designer/Screenshots.h"
#include "tests/support/RowName.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>

#include <utility>

namespace
{

class CanvasScreenshotTest : public CanvasFixture
{
};

// New collections replace any left by earlier tests, each holding one servlet with a display name.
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

    // Only the object is dragged out; the other nodes come from a press and release at one point.
    // createWith gives nullptr when no new panel appears, hence each ASSERT.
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
    // The links are object to connector, object to transformer, conditional to object and note to
    // conditional.
    link(object, connector);
    link(object, transformer);
    link(conditional, object);
    link(note, conditional);
    // The note's editor and pin button are found by their object names, Memo1 and PinButton.
    auto *memo = note->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    auto *pin = note->findChild<QToolButton *>(QStringLiteral("PinButton"));
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(pin, nullptr);
    QTest::keyClicks(memo, QStringLiteral("Sends the order mail"));
    pin->click();
    // Lets queued layout and repaint work run, so that grab sees the typed text and the pinned
    // state.
    QCoreApplication::processEvents();

    QPixmap picture = editor.grab();
    // The picture is written only when ORVANEL_SCREENSHOT_DIR is set.
    keepScreenshot(picture, "ORVANEL_SCREENSHOT_DIR", "orvanel-canvas.png");
    QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);

    // Maps a point in a widget's own coordinates into the editor's picture and reads the pixel
    // there.
    auto at
        = [&](QWidget *widget, QPoint local) { return image.pixel(widget->mapTo(&editor, local)); };
    EXPECT_EQ(at(object, { 100, 60 }), qRgb(175, 215, 255)) << "business object body";
    EXPECT_EQ(at(object, { 60, 3 }), qRgb(160, 200, 240)) << "business object caption bar";
    EXPECT_EQ(at(connector, { 100, 40 }), qRgb(236, 236, 120)) << "connector body";
    EXPECT_EQ(at(transformer, { 100, 40 }), qRgb(255, 176, 86)) << "transformer body";
    EXPECT_EQ(at(conditional, { 100, 40 }), qRgb(255, 204, 153)) << "conditional body";
    // The note's bottom-right corner, 2 pixels in from each edge, must be white once it is pinned.
    EXPECT_EQ(at(note, { note->width() - 2, note->height() - 2 }), qRgb(255, 255, 255))
        << "pinned note";
    // The close button's top-left corner, one pixel in, is dark red on the object panel.
    EXPECT_EQ(at(object, object->closeButtonRect().topLeft() + QPoint(1, 1)), qRgb(128, 0, 0))
        << "close button";
    // The first line in the list is taken as the object-to-connector link, and its colour is read
    // at the midpoint of P1 and P2 mapped from canvas to editor.
    TqevConnector *toConnector = editor.connectorLines().front();
    QPoint middle = (toConnector->P1() + toConnector->P2()) / 2;
    EXPECT_EQ(image.pixel(canvas()->mapTo(&editor, middle)), qRgb(192, 192, 192)) << "silver line";
    QWidget *paletteButton = tools().button(TfrmObjectToolbar::Select);
    QRect paletteArea = areaOf(paletteButton, &editor);
    // The right edge of the palette's select button must lie left of the canvas origin in editor
    // coordinates.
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
    // Escaping keeps <, & and quotes in a name from turning into markup; the Escaped row checks
    // this.
    QString escaped = GetParam().text.toHtmlEscaped();
    panel->setCaption(QStringLiteral("<b>") + escaped + QStringLiteral("</b>"));
    QImage rich = panel->grab().toImage();
    panel->setCaption(QStringLiteral("<B>") + escaped + QStringLiteral("</B>"));
    QImage plain = panel->grab().toImage();

    // The caption is kept as given, with its upper-case tags.
    EXPECT_EQ(panel->caption(), QStringLiteral("<B>") + escaped + QStringLiteral("</B>"));
    EXPECT_EQ(plain, rich);
}

// The rows cover spaces, characters that need escaping, a name long enough to meet the close
// button, a double and a trailing space, and accented letters.
INSTANTIATE_TEST_SUITE_P(Names, BoldCaption,
    testing::Values(CaptionCase { "Plain", QStringLiteral("BusinessObject1") },
        CaptionCase { "Spaced", QStringLiteral("Mail Server") },
        CaptionCase { "Escaped", QStringLiteral("a<b & \"c\">") },
        CaptionCase { "TooLong", QStringLiteral("AVeryLongBusinessObjectNameCutByTheCloseButton") },
        CaptionCase { "DoubleSpace", QStringLiteral("two  spaces ") },
        CaptionCase { "Accented", QStringLiteral("Bestellung \u00e4\u00f6\u00fc") }),
    rowName);

// Lines lying over other lines and over panels, as a user makes them: each line paints only
// its stroke (and arrow heads) in its colour, and everywhere else in its rectangle the canvas
// shows what lies below, exactly as it shows it without the line.
enum class Scene {
    NoteLinkOverADottedLink,
    NoteMovedAcrossAConditional,
    ConnectorResizedUnderItsLink,
    LineBetweenPanelsSideBySide,
    LinesRedrawnAfterATabSwitch
};

struct SceneCase {
    const char *name;
    Scene scene;
};

class LinesOverWhatLiesBelow : public CanvasFixture, public testing::WithParamInterface<SceneCase>
{
protected:
    // A QRect's bottom-right is inclusive, so adding one ends the drag at left plus width: { 420,
    // 40, 150, 52 } drags from (420, 40) to (570, 92).
    NodePanel *node(TfrmObjectToolbar::Tool tool, QRect place)
    {
        return createWith(tool, place.topLeft(), place.bottomRight() + QPoint(1, 1));
    }

    // Finds the first line whose two control names match in that order, or nullptr if none does.
    TqevConnector *lineOf(const QString &from, const QString &to) const
    {
        for (TqevConnector *line : editor.connectorLines())
            if (line->Control1() == from && line->Control2() == to)
                return line;
        return nullptr;
    }
    TqevConnector *lineOf(NodePanel *from, NodePanel *to) const
    {
        return lineOf(from->objectName(), to->objectName());
    }

    // The scene of the row; gives a line and what it overlaps.
    std::pair<QWidget *, QWidget *> build(Scene scene)
    {
        // Every scene starts from a new collection with one connector, c named Mail.
        setConnectorCollection(std::make_unique<TConnectorCollection>());
        ConnectorCollection()->add(std::make_unique<TConnector>("c", "Mail"));
        switch (scene) {
        case Scene::NoteLinkOverADottedLink:
        case Scene::LinesRedrawnAfterATabSwitch: {
            NodePanel *connector = node(TfrmObjectToolbar::Connector, { 420, 40, 150, 52 });
            NodePanel *conditional = node(TfrmObjectToolbar::Conditional, { 40, 260, 150, 52 });
            NodePanel *note = node(TfrmObjectToolbar::Text, { 40, 40, 150, 52 });
            NodePanel *object = node(TfrmObjectToolbar::BusinessObject, { 420, 260, 150, 52 });
            link(connector, conditional);
            link(note, object);
            if (scene == Scene::NoteLinkOverADottedLink)
                return { lineOf(note, object), lineOf(connector, conditional) };
            // Showing the tab again makes its panels and lines anew.
            QString names[] = { note->objectName(), object->objectName(), connector->objectName(),
                conditional->objectName() };
            openNew();
            // openNew opens a second tab, and selecting index 0 shows the first tab again.
            editor.TabControl1->setCurrentIndex(0);
            QCoreApplication::processEvents();
            EXPECT_EQ(editor.connectorLines().size(), 4u) << "an attachment has two lines";
            return { lineOf(names[0], names[1]), lineOf(names[2], names[3]) };
        }
        case Scene::NoteMovedAcrossAConditional: {
            NodePanel *conditional = node(TfrmObjectToolbar::Conditional, { 250, 200, 150, 52 });
            NodePanel *note = node(TfrmObjectToolbar::Text, { 20, 20, 150, 52 });
            NodePanel *object = node(TfrmObjectToolbar::BusinessObject, { 500, 300, 150, 52 });
            link(note, object);
            // Moving the note after linking lays its line across the conditional.
            note->move(20, 150);
            return { lineOf(note, object), conditional };
        }
        case Scene::ConnectorResizedUnderItsLink: {
            NodePanel *object = node(TfrmObjectToolbar::BusinessObject, { 40, 40, 150, 52 });
            NodePanel *connector = node(TfrmObjectToolbar::Connector, { 300, 100, 150, 52 });
            link(object, connector);
            // The connector grows upward to 10..150 after linking, which moves its line so that it
            // overlaps the object.
            connector->setGeometry(300, 10, 150, 140);
            return { lineOf(object, connector), object };
        }
        case Scene::LineBetweenPanelsSideBySide: {
            NodePanel *first = node(TfrmObjectToolbar::BusinessObject, { 40, 40, 150, 52 });
            NodePanel *second = node(TfrmObjectToolbar::Connector, { 400, 40, 150, 52 });
            link(first, second);
            return { lineOf(first, second), second };
        }
        }
        // Reached for no listed scene; the empty pair fails the ASSERT_NE checks in the test.
        return {};
    }

    QImage canvasPicture() const
    {
        // One premultiplied format, so pictures compare pixel for pixel with the image a line is
        // rendered into.
        return canvas()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

// Every line is checked, not just the returned one. The canvas is pictured with the line and with
// it hidden, and the line is rendered alone on a transparent image. Drawing that image over the
// picture without the line must give the picture with it.
TEST_P(LinesOverWhatLiesBelow, ShowItThroughEveryLinesBox)
{
    auto [line, below] = build(GetParam().scene);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(below, nullptr);
    ASSERT_TRUE(line->geometry().intersects(below->geometry())) << "the scene overlaps nothing";
    keepScreenshot(canvas()->grab(), (std::string("lines-") + GetParam().name + ".png").c_str());

    for (TqevConnector *each : editor.connectorLines()) {
        QImage drawn = canvasPicture();
        each->hide();
        QImage without = canvasPicture();
        each->show();
        QImage alone(each->size(), QImage::Format_ARGB32_Premultiplied);
        alone.fill(Qt::transparent);
        each->render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());

        QRgb color = each->LineColor().rgba();
        int painted = countPixels(alone, alone.rect(), [](QRgb p) { return qAlpha(p) != 0; });
        // The comparison is exact, so a partly covered edge pixel counts as painted but not in the
        // line's colour.
        int inItsColor = countPixels(alone, alone.rect(), [color](QRgb p) { return p == color; });
        EXPECT_GT(painted, 0);
        EXPECT_EQ(painted, inItsColor)
            << each->objectName().toStdString() << " paints something besides its stroke";
        // The line's image is drawn over the picture without it, at the line's position on the
        // canvas.
        QPainter(&without).drawImage(each->pos(), alone);
        EXPECT_EQ(differingPixels(drawn, without), 0)
            << "pixels of what lies below the line changed";
    }
}

// An empty prefix leaves each instance named by its scene alone.
INSTANTIATE_TEST_SUITE_P(, LinesOverWhatLiesBelow,
    testing::Values(SceneCase { "NoteLinkOverADottedLink", Scene::NoteLinkOverADottedLink },
        SceneCase { "NoteMovedAcrossAConditional", Scene::NoteMovedAcrossAConditional },
        SceneCase { "ConnectorResizedUnderItsLink", Scene::ConnectorResizedUnderItsLink },
        SceneCase { "LineBetweenPanelsSideBySide", Scene::LineBetweenPanelsSideBySide },
        SceneCase { "LinesRedrawnAfterATabSwitch", Scene::LinesRedrawnAfterATabSwitch }),
    rowName);

} // namespace
