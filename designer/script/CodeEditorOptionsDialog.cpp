/*
 * Builds the options dialog as a single form layout: a font picker, two bounded spin boxes and
 * three colour pickers, with OK and Cancel as the last row. The constructor fills the fields from
 * the stored code editor settings. accept writes the fields onto a copy of those settings and
 * stores the copy as a whole, so any setting the dialog has no field for keeps its stored value.
 */
#include "designer/script/CodeEditorOptionsDialog.h"

#include "widgets/CodeEditorOptions.h"
#include "platform/qt/NamedWidget.h"
#include "widgets/ColorComboBox.h"

#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QSpinBox>

CodeEditorOptionsDialog::CodeEditorOptionsDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CodeEditorOptionsDialog"));
    setWindowTitle(QStringLiteral("Scripting Environment Options"));
    createFields();
    createButtons();
    showSettings();
}

void CodeEditorOptionsDialog::createFields()
{
    auto *layout = new QFormLayout(this);
    FontName = named<QFontComboBox>(this, "FontName");
    FontSize = named<QSpinBox>(this, "FontSize");
    // Point sizes run from 6 to 72; a stored size outside that range is clamped by the spin box
    // when shown, and the clamped value is what accept stores.
    FontSize->setRange(6, 72);
    TabWidth = named<QSpinBox>(this, "TabWidth");
    // Tab widths run from 1 to 16 columns, with the same clamping.
    TabWidth->setRange(1, 16);
    KeywordColor = named<ColorComboBox>(this, "KeywordColor");
    CommentColor = named<ColorComboBox>(this, "CommentColor");
    StringColor = named<ColorComboBox>(this, "StringColor");
    layout->addRow(QStringLiteral("Font:"), FontName);
    layout->addRow(QStringLiteral("Size:"), FontSize);
    layout->addRow(QStringLiteral("Tab width:"), TabWidth);
    layout->addRow(QStringLiteral("Keywords:"), KeywordColor);
    layout->addRow(QStringLiteral("Comments:"), CommentColor);
    layout->addRow(QStringLiteral("Strings:"), StringColor);
}

void CodeEditorOptionsDialog::createButtons()
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // createFields must run first: it installed the form layout this cast relies on, and the
    // buttons become that form's last row.
    static_cast<QFormLayout *>(layout())->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CodeEditorOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CodeEditorOptionsDialog::showSettings()
{
    const CodeEditorSettings &settings = codeEditorOptions().settings();
    // The whole stored font is shown, but accept takes back only its family and point size.
    FontName->setCurrentFont(settings.font);
    FontSize->setValue(settings.font.pointSize());
    TabWidth->setValue(settings.tabWidth);
    // The colour boxes use their own colour type, so each colour is converted here and converted
    // back in accept.
    KeywordColor->setColor(tColorFromColor(settings.keywordColor));
    CommentColor->setColor(tColorFromColor(settings.commentColor));
    StringColor->setColor(tColorFromColor(settings.stringColor));
}

void CodeEditorOptionsDialog::accept()
{
    // Starts from the stored settings, so the font's other attributes and any setting without a
    // field stay as they were.
    CodeEditorSettings settings = codeEditorOptions().settings();
    settings.font.setFamily(FontName->currentFont().family());
    settings.font.setPointSize(FontSize->value());
    settings.tabWidth = TabWidth->value();
    settings.keywordColor = colorFromTColor(KeywordColor->color());
    settings.commentColor = colorFromTColor(CommentColor->color());
    settings.stringColor = colorFromTColor(StringColor->color());
    codeEditorOptions().setSettings(settings);
    // The dialog closes as accepted only after the new settings are stored.
    QDialog::accept();
}
