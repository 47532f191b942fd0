#include "designer/shell/TfrmAbout.h"

#include "designer/common/DrawnWhileWaiting.h"
#include "designer/common/StepAsideForModals.h"
#include "platform/qt/DialogRunner.h"
#include "platform/qt/JpegLoader.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>

namespace
{

constexpr int ClientWidth = 441;
constexpr int ClientHeight = 154;

} // namespace

TfrmAbout::TfrmAbout(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setFixedSize(ClientWidth, ClientHeight);
    setStyleSheet(QStringLiteral("TfrmAbout { background: white; }"));
    createPanel();
    createPicture();
    createLegalNotice();
    createCloseButton();
    createLoadingLabel();
}

// The splash stays on top of every window: a box shown while it is up would open behind it,
// out of reach of the mouse. So it steps aside while any modal window is open.
void TfrmAbout::showAsSplash()
{
    btnClose->hide();
    lblLoad->show();
    new StepAsideForModals(this, [this] { showPainted(); }); // owned by this window
    showPainted();
}

// The exchanges that follow the splash block the event loop for seconds: it is on screen
// and painted before they start.
void TfrmAbout::showPainted()
{
    centreOnScreen();
    DrawnWhileWaiting::showOnScreen(*this);
}

int TfrmAbout::showAsAboutBox()
{
    btnClose->show();
    lblLoad->hide();
    centreOnScreen();
    return runDialog(*this);
}

// Centred over its owner, the window would cover the main bar at the top of the screen.
void TfrmAbout::centreOnScreen()
{
    QRect available = screen()->availableGeometry();
    move(available.center() - rect().center());
}

void TfrmAbout::createPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(0, 0, ClientWidth, ClientHeight);
}

void TfrmAbout::createPicture()
{
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Panel1->contentsRect());
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(loadJpegFile(QStringLiteral(":/designer/about.jpg"))));
}

void TfrmAbout::createLegalNotice()
{
    Label7 = new QLabel(Panel1);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setWordWrap(true);
    Label7->setGeometry(14, 104, 250, 40);
    QFont small = Label7->font();
    small.setPointSize(7);
    Label7->setFont(small);
    Label7->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
    Label7->setText(QStringLiteral("This program is protected by copyright law. Copying or "
                                   "passing it on without permission is not allowed."));
}

void TfrmAbout::createCloseButton()
{
    btnClose = new QToolButton(Panel1);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoRaise(true);
    btnClose->setGeometry(ClientWidth - 30, ClientHeight - 30, 24, 24);
    btnClose->setIconSize(QSize(24, 24));
    QIcon icon;
    icon.addFile(QStringLiteral(":/designer/close_normal.png"), {}, QIcon::Normal);
    icon.addFile(QStringLiteral(":/designer/close_hover.png"), {}, QIcon::Active);
    icon.addFile(QStringLiteral(":/designer/close_pressed.png"), {}, QIcon::Selected);
    btnClose->setIcon(icon);
    btnClose->hide();
    connect(btnClose, &QToolButton::clicked, this, &TfrmAbout::btnCloseClick);
}

void TfrmAbout::createLoadingLabel()
{
    lblLoad = new QLabel(QStringLiteral("Loading remote objects...."), Panel1);
    lblLoad->setObjectName(QStringLiteral("lblLoad"));
    QFont bold = lblLoad->font();
    bold.setBold(true);
    lblLoad->setFont(bold);
    lblLoad->setStyleSheet(QStringLiteral("color: navy; background: transparent;"));
    lblLoad->setGeometry(250, 128, 180, 20);
    lblLoad->hide();
}

void TfrmAbout::btnCloseClick()
{
    done(QDialog::Accepted);
}
