/*
 * Builds the Status page under a bold font: the state labels, a framed pair of transaction counts,
 * the alarm light, Button6 and the logo, and then arrange places them all on one grid. The create
 * steps must run before arrange, because arrange adds the members they set; createAlarmLight hands
 * its row back as a layout for arrange to place. engineRuns and showRunState share the two caption
 * constants, so Button6's text is both what the operator sees and the state that is read back.
 */
#include "monitor/console/StatusPage.h"

#include "monitor/console/ConsoleControls.h"
#include "platform/qt/Latin1Text.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace ConsoleControls;

namespace
{
// Both captions are only ever set and compared through these constants. engineRuns matches
// Button6's text exactly against StopCaption, so any other text reads as a halted engine.
constexpr const char *StopCaption = "Stop Engine";
constexpr const char *StartCaption = "Start Engine";
} // namespace

StatusPage::StatusPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabSheet1"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    createStateLabels();
    createTransactionCounts();
    QLayout *alarm = createAlarmLight();
    // Button6 starts with the start caption, so engineRuns is false until showRunState reports a
    // running engine.
    Button6 = button(this, "Button6", QLatin1String(StartCaption),
        QStringLiteral("Press to start/stop the Engine"));
    Image4 = named<QLabel>(this, "Image4");
    Image4->setPixmap(QPixmap(QStringLiteral(":/monitor/logo.png")));
    arrange(alarm);
}

bool StatusPage::engineRuns() const
{
    return Button6->text() == QLatin1String(StopCaption);
}

void StatusPage::showRunState(bool running, const std::string &since)
{
    Button6->setText(QLatin1String(running ? StopCaption : StartCaption));
    // The prefix and since are joined as std::string before the conversion; an empty since leaves
    // only "Running since " or "Halted since ".
    Label3->setText(toQString((running ? "Running since " : "Halted since ") + since));
}

void StatusPage::showAlarm(int index, const QPixmap &picture)
{
    Image2->setPixmap(picture);
    Image2->setProperty("alarmIndex", index);
    // repaint paints at once instead of scheduling an update, so the new light shows even while
    // the caller is still busy.
    Image2->repaint();
}

void StatusPage::arrange(QLayout *alarm)
{
    auto *layout = new QGridLayout(this);
    // Column 2 takes all spare width, which pushes Image4 in column 3 to the right edge.
    layout->setColumnStretch(2, 1);
    layout->addWidget(Label1, 0, 0);
    // Label3 spans columns 1 and 2, so its longer date text can run into the stretching column.
    layout->addWidget(Label3, 0, 1, 1, 2);
    layout->addWidget(Label5, 1, 0);
    layout->addWidget(Label4, 1, 1);
    layout->addWidget(Label2, 2, 0);
    layout->addWidget(Label16, 2, 1);
    layout->addWidget(countsFrame, 3, 0, 1, 2);
    layout->addLayout(alarm, 4, 0, 1, 2);
    layout->addWidget(Button6, 5, 0);
    // Image4 spans rows 0 to 2 of column 3 and sits at the top right.
    layout->addWidget(Image4, 0, 3, 3, 1, Qt::AlignRight | Qt::AlignTop);
    // Row 6 is empty and takes all spare height, which keeps rows 0 to 5 packed at the top.
    layout->setRowStretch(6, 1);
}

void StatusPage::createStateLabels()
{
    Label1 = label(this, "Label1", QStringLiteral("Engine status:"));
    Label3 = label(this, "Label3", QStringLiteral("Unknown"));
    const QString stateHint
        = QStringLiteral("Information pertaining to when the engine was last stopped or started");
    Label1->setToolTip(stateHint);
    Label3->setToolTip(stateHint);
    Label5 = label(this, "Label5", QStringLiteral("Servlets running:"));
    Label4 = label(this, "Label4", QStringLiteral("0"));
    Label5->setToolTip(
        QStringLiteral("The number of Servlets running thoughout the infrastructure."));
    Label2 = label(this, "Label2", QStringLiteral("Transactions count:"));
    Label16 = label(this, "Label16", QStringLiteral("0"));
    Label2->setToolTip(
        QStringLiteral("The number of transactions that have occured since last refresh."));
}

void StatusPage::createTransactionCounts()
{
    // The frame is created first because it is the parent of the four count labels.
    countsFrame = new QFrame(this);
    // A styled panel draws all four edges; a sunken plain panel's light lower and right
    // edges vanish against the page.
    countsFrame->setFrameShape(QFrame::StyledPanel);
    countsFrame->setFrameShadow(QFrame::Sunken);
    Label12 = label(countsFrame, "Label12", QStringLiteral("Successful: "));
    Label14 = label(countsFrame, "Label14", QStringLiteral("0"));
    Label12->setToolTip(
        QStringLiteral("The number of successful transactions carried out since last refresh."));
    Label13 = label(countsFrame, "Label13", QStringLiteral("Failed: "));
    Label15 = label(countsFrame, "Label15", QStringLiteral("0"));
    Label13->setToolTip(QStringLiteral("The number of transaction failures since last refresh."));
    auto *layout = new QGridLayout(countsFrame);
    layout->addWidget(Label12, 0, 0);
    layout->addWidget(Label14, 0, 1);
    layout->addWidget(Label13, 1, 0);
    layout->addWidget(Label15, 1, 1);
}

QLayout *StatusPage::createAlarmLight()
{
    const QString alarmHint = QStringLiteral(
        "Green  - indicates no transaction failures. \n"
        "Amber  - indicates that there have been some failures; run the recovery manager to "
        "see details of failures. \n"
        "Red     - indicates the Engine is halted.");
    Image2 = named<QLabel>(this, "Image2");
    // The label keeps this size whatever picture it is given; it does not grow with the picture.
    Image2->setFixedSize(17, 17);
    Image2->setToolTip(alarmHint);
    Label26 = label(this, "Label26", QStringLiteral("Alarm status"));
    Label26->setToolTip(alarmHint);
    // Label26 is disabled and so drawn greyed.
    Label26->setEnabled(false);
    auto *alarm = new QHBoxLayout;
    alarm->addWidget(Image2);
    alarm->addWidget(Label26);
    alarm->addStretch();
    return alarm;
}
