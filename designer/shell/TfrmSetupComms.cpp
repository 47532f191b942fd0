/*
 * Fills the dialog from a socket and writes it back, and keeps the host and address fields from
 * both being in use while the user types. The constructor builds the fields before the buttons
 * because createButtons appends its row to the vertical layout that createFields installs on the
 * dialog. The two change handlers share one flag, so the emptying each one does is not answered by
 * the other.
 */
#include "designer/shell/TfrmSetupComms.h"

#include "designer/common/DesignerSettings.h"
#include "platform/ClientSocket.h"
#include "platform/qt/CaptionRoom.h"
#include "platform/qt/FormStorage.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/IpEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

// The address field's text when it is blank; when the host field is empty, applyTo passes this
// text on as the address.
const QString EmptyAddress = QStringLiteral("0.0.0.0");

} // namespace

TfrmSetupComms::TfrmSetupComms(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmSetupComms"));
    setWindowTitle(QStringLiteral("Communications Settings"));
    createFields();
    createButtons();
    createPlacementStorage();
    // The width grows to at least what widthForCaption gives for the title, and the height stays
    // the layout's size hint because the other size's height is 0.
    setFixedSize(sizeHint().expandedTo(QSize(widthForCaption(windowTitle()), 0)));
}

void TfrmSetupComms::loadFrom(const ClientSocket &socket)
{
    // Setting either field runs its change handler, which resets the other, so only the source the
    // socket uses comes back filled.
    if (!socket.host().empty())
        ebHost->setText(toQString(socket.host()));
    else
        ebIP->setText(toQString(socket.address()));
    // QSpinBox clamps a value outside 1 to 65535 into that range.
    ebPort->setValue(socket.port());
}

void TfrmSetupComms::applyTo(ClientSocket &socket) const
{
    // A typed host wins even when the address field holds a typed address too; the unused side is
    // emptied on the socket.
    if (!ebHost->text().isEmpty()) {
        socket.setHost(toStdString(ebHost->text()));
        socket.setAddress({});
    } else {
        socket.setAddress(toStdString(ebIP->text()));
        socket.setHost({});
    }
    socket.setPort(ebPort->value());
}

void TfrmSetupComms::createFields()
{
    ebHost = new QLineEdit(this);
    ebHost->setObjectName(QStringLiteral("ebHost"));
    auto *orLabel = new QLabel(QStringLiteral("-OR-"), this);
    QFont bold = orLabel->font();
    bold.setBold(true);
    orLabel->setFont(bold);
    ebIP = new IpEdit(this);
    ebIP->setObjectName(QStringLiteral("ebIP"));
    ebIP->setText(EmptyAddress);
    ebPort = new QSpinBox(this);
    ebPort->setObjectName(QStringLiteral("ebPort"));
    // The same range restorePort in the main window accepts for a stored port.
    ebPort->setRange(1, 65535);
    ebPort->setSingleStep(1);
    // Connected only after the address field has its starting text, so that setText does not run
    // ebIPChange during construction.
    connect(ebHost, &QLineEdit::textChanged, this, &TfrmSetupComms::ebHostChange);
    connect(ebIP, &QLineEdit::textChanged, this, &TfrmSetupComms::ebIPChange);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Host:"), ebHost);
    form->addRow(QString(), orLabel);
    form->addRow(QStringLiteral("Address:"), ebIP);
    form->addRow(QStringLiteral("Port:"), ebPort);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
}

void TfrmSetupComms::createButtons()
{
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    // Relies on createFields having installed a QVBoxLayout on the dialog; run first, this would
    // cast a null layout.
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
}

void TfrmSetupComms::createPlacementStorage()
{
    FormPlacement1 = new FormStorage(this, "TfrmSetupComms", designerSettingsLocation());
}

// Emptying the other field changes it too; its own handler must not answer by emptying
// this one, or the text just typed would be lost.
void TfrmSetupComms::ebHostChange()
{
    if (m_emptyingOther)
        return;
    m_emptyingOther = true;
    ebIP->setText(EmptyAddress);
    m_emptyingOther = false;
}

void TfrmSetupComms::ebIPChange()
{
    if (m_emptyingOther)
        return;
    m_emptyingOther = true;
    ebHost->clear();
    m_emptyingOther = false;
}
