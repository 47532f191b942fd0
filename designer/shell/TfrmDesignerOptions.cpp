/*
 * Edits the designer's canvas colour with a live preview. Each pick in the colour box is posted to
 * the owner as WM_SETCANVASCOLOR at once, and OK only closes, so the posted colour stays.
 * setCanvasColor seeds both the box and the colour that Cancel returns to. Cancel and Escape post
 * that colour back only if a pick was made. The window deletes itself on close.
 */
#include "designer/shell/TfrmDesignerOptions.h"

#include "widgets/ColorComboBox.h"
#include "designer/common/DesignerMessages.h"
#include "platform/qt/WindowMessage.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

QPointer<TfrmDesignerOptions> &frmDesignerOptions()
{
    // A guarded pointer, so it reads null once the self-deleting window has been destroyed.
    static QPointer<TfrmDesignerOptions> window;
    return window;
}

TfrmDesignerOptions::TfrmDesignerOptions(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmDesignerOptions"));
    setWindowTitle(QStringLiteral("Designer Options"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(233, 190);
    createControls();
    createButtons();
}

void TfrmDesignerOptions::setCanvasColor(TColor color)
{
    // Signals are blocked so that seeding neither posts a colour nor marks a change; seeding and
    // then cancelling posts nothing.
    QSignalBlocker quiet(ColorComboBox1);
    ColorComboBox1->setColor(color);
    m_restoreColor = color;
}

void TfrmDesignerOptions::createControls()
{
    Label1 = new QLabel(QStringLiteral("Background:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 16, 200, 16);
    ColorComboBox1 = new ColorComboBox(this);
    ColorComboBox1->setObjectName(QStringLiteral("ColorComboBox1"));
    ColorComboBox1->setGeometry(12, 36, 209, 24);
    connect(ColorComboBox1, &ColorComboBox::colorChanged, this,
        &TfrmDesignerOptions::ColorComboBox1Change);
    CheckBox1 = new QCheckBox(QStringLiteral("Auto Scale"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(12, 76, 200, 20);
    CheckBox1->setChecked(true);
    CheckBox1->setEnabled(false);
}

void TfrmDesignerOptions::createButtons()
{
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setGeometry(38, 150, 80, 26);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDesignerOptions::btnOKClick);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(126, 150, 80, 26);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDesignerOptions::btnCancelClick);
}

void TfrmDesignerOptions::ColorComboBox1Change(TColor color)
{
    postMessage(parent(), WM_SETCANVASCOLOR, color);
    m_changed = true;
}

void TfrmDesignerOptions::btnOKClick()
{
    close();
}

void TfrmDesignerOptions::btnCancelClick()
{
    if (m_changed)
        postMessage(parent(), WM_SETCANVASCOLOR, m_restoreColor);
    close();
}

void TfrmDesignerOptions::keyPressEvent(QKeyEvent *event)
{
    // Escape with no modifiers goes through Cancel, so a previewed colour is rolled back; other
    // keys keep the dialog's own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        btnCancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
