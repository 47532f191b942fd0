#pragma once

// The scripting environment options: a modal dialog over the program's code editor options
// (font, size, tab width and the colours of keywords, comments and strings). OK applies them
// to every open code editor at once; Cancel changes nothing.

#include <QDialog>

class ColorComboBox;
class QFontComboBox;
class QSpinBox;

class CodeEditorOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows the options in force.
    explicit CodeEditorOptionsDialog(QWidget *parent);

    void accept() override;

    QFontComboBox *FontName = nullptr;
    QSpinBox *FontSize = nullptr;
    QSpinBox *TabWidth = nullptr;
    ColorComboBox *KeywordColor = nullptr;
    ColorComboBox *CommentColor = nullptr;
    ColorComboBox *StringColor = nullptr;

private:
    void createFields();
    void createButtons();
    void showSettings();
};
