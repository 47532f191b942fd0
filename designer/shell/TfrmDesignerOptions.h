#pragma once

// The designer options window: the canvas background colour. Every choice in the colour box
// is posted to the owner (the transaction editor) at once; Cancel posts back the colour the
// canvas had when the window opened, but only when a choice was made; OK keeps the last
// choice. It frees itself when closed. Several may be open, each restoring its own colour.

#include "widgets/ColorConversion.h"

#include <QDialog>
#include <QPointer>

class ColorComboBox;
class QCheckBox;
class QLabel;
class QPushButton;

class TfrmDesignerOptions : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDesignerOptions(QWidget *owner);

    // Sets the colour box and the colour Cancel restores, without posting anything.
    void setCanvasColor(TColor color);

    QLabel *Label1 = nullptr;
    ColorComboBox *ColorComboBox1 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    // Escape is the Cancel button; the close box only closes.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void createButtons();
    void ColorComboBox1Change(TColor color);
    void btnOKClick();
    void btnCancelClick();

    TColor m_restoreColor = clWhite;
    bool m_changed = false;
};

// The options window opened last (null once it is gone).
QPointer<TfrmDesignerOptions> &frmDesignerOptions();
