/*
 * The console dialog builds its pages, bottom panel, menus, form storage and recovery windows,
 * then connects the handlers that use them. Key, mouse and focus events on three configuration
 * fields are caught in eventFilter and turned into guarded handler calls. Tab changes move the
 * focus into the servlet trees. The working controls are switched on or off as one list. While
 * that happens, m_switchingControls is raised, so focus landing on Edit2 as a side effect does not
 * count as the operator entering it. The busy display is told after every switch. alarmFor picks
 * the status alarm picture from whether the engine runs and whether failures are listed.
 */
#include "monitor/console/RuntimeConsole.h"

#include "monitor/console/BusyDisplay.h"
#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/StatusPage.h"
#include "monitor/views/ModelViews.h"
#include "monitor/views/ServletPage.h"
#include "widgets/HtmlGrid.h"
#include "platform/qt/SlotGuard.h"
#include "widgets/BusyAnimation.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

// Red whenever the engine is stopped; a running engine is Amber with failures listed, else Green.
// For example, (true, false) gives Green, and (false, true) gives Red.
AlarmPicture alarmFor(bool engineRuns, bool failuresListed)
{
    if (!engineRuns)
        return AlarmPicture::Red;
    return failuresListed ? AlarmPicture::Amber : AlarmPicture::Green;
}

TPagesDlg::TPagesDlg(QWidget *parent)
    : QDialog(parent)
    , m_busyDisplay(std::make_unique<BusyDisplay>(*this))
{
    setObjectName(QStringLiteral("PagesDlg"));
    setWindowTitle(QStringLiteral("Zarnith Kestrow"));
    // Start-up copies this port into the port field (TForm1::showConsoleDisconnected).
    ClientSocket1.setPort(4000);
    // The dialog's small type lets the six page tabs share its fixed width.
    QFont small = font();
    small.setPointSize(8);
    setFont(small);
    createImageList();
    createPages();
    createBottomPanel();
    createPopupMenus();
    createFormStorage();
    createRecoveryWindows();
    // Handlers are connected only after every page and panel above exists, since they use their
    // widgets.
    connectHandlers();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PageControl1);
    layout->addWidget(Panel2);
    setFixedSize(638, 385);
}

TPagesDlg::~TPagesDlg() = default;

void TPagesDlg::connectHandlers()
{
    configurationPage->MaskEdit2->installEventFilter(this);
    configurationPage->Edit1->installEventFilter(this);
    configurationPage->Edit2->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TPagesDlg::Button1Click);
    connect(statusPage->Button6, &QPushButton::clicked, this, &TPagesDlg::Button6Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Entering the configuration tab or one of the three servlet tabs runs its Enter handler; any
    // other tab does nothing.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *sheet = PageControl1->widget(index);
        if (sheet == configurationPage)
            TabSheet2Enter();
        else if (sheet == connectorPage)
            TabSheet4Enter();
        else if (sheet == nodePage)
            TabSheet7Enter();
        else if (sheet == transformerPage)
            TabSheet10Enter();
    });
    connectOptionBoxes();
    connectViewHandlers();
    connectRecoveryHandlers();
}

// clicked, never toggled: showing the engine's state with setChecked must send nothing.
void TPagesDlg::connectOptionBoxes()
{
    connect(configurationPage->CheckBox1, &QCheckBox::clicked, this, &TPagesDlg::CheckBox1Click);
    connect(configurationPage->CheckBox2, &QCheckBox::clicked, this, &TPagesDlg::CheckBox2Click);
    connect(configurationPage->CheckBox3, &QCheckBox::clicked, this, &TPagesDlg::CheckBox3Click);
    connect(configurationPage->CheckBox4, &QCheckBox::clicked, this, &TPagesDlg::CheckBox4Click);
    connect(configurationPage->CheckBox5, &QCheckBox::clicked, this, &TPagesDlg::CheckBox5Click);
    connect(configurationPage->CheckBox6, &QCheckBox::clicked, this, &TPagesDlg::CheckBox6Click);
}

// The one list that EnableAll and DisableAll switch; a control left out of it is never switched by
// them.
std::vector<QWidget *> TPagesDlg::workingControls() const
{
    return { statusPage->Button6, Button1, CancelBtn, HelpBtn, configurationPage->CheckBox1,
        configurationPage->CheckBox2, configurationPage->CheckBox3, configurationPage->CheckBox4,
        configurationPage->CheckBox5, configurationPage->CheckBox6, configurationPage->Edit2,
        configurationPage->Edit1, configurationPage->PageControl4->AdvStringGrid3,
        configurationPage->Label7, statusPage->Label26 };
}

void TPagesDlg::EnableAll()
{
    setWorkingControlsEnabled(true);
    m_busyDisplay->controlsSwitched();
}

void TPagesDlg::DisableAll()
{
    setWorkingControlsEnabled(false);
    m_busyDisplay->controlsSwitched();
}

// Disabling the control that has the focus moves the focus on to the next control still
// enabled, which can be the address field Edit2; entering it that way must not untick
// "E-mail on failure" as the operator entering it does.
void TPagesDlg::setWorkingControlsEnabled(bool enabled)
{
    // The rollback puts back the previous value on leaving, so a nested switch leaves the outer
    // one's true in place.
    const QScopedValueRollback<bool> switching(m_switchingControls, true);
    for (QWidget *control : workingControls())
        control->setEnabled(enabled);
}

void TPagesDlg::showAlarm(AlarmPicture picture)
{
    // The enum's value is used directly as the index into ImageList2, so the enumerators' order
    // must match the image list's.
    int index = static_cast<int>(picture);
    statusPage->showAlarm(index, ImageList2.value(index));
}

bool TPagesDlg::engineRuns() const
{
    return statusPage->engineRuns();
}

void TPagesDlg::showEngineState(bool running, const std::string &since, AlarmPicture alarm)
{
    statusPage->showRunState(running, since);
    showAlarm(alarm);
}

void TPagesDlg::TabSheet4Enter()
{
    connectorPage->tree->setFocus(Qt::OtherFocusReason);
}

void TPagesDlg::TabSheet7Enter()
{
    nodePage->tree->setFocus(Qt::OtherFocusReason);
}

void TPagesDlg::TabSheet10Enter()
{
    transformerPage->tree->setFocus(Qt::OtherFocusReason);
}

void TPagesDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape is the Exit button's key, and only while that button can be pressed.
    if (event->key() == Qt::Key_Escape) {
        // While the working controls are off, CancelBtn is disabled, and Escape then does nothing.
        if (CancelBtn->isEnabled())
            CancelBtn->click();
        return;
    }
    // Enter never closes the dialog or presses a button: only the host field acts on it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

bool TPagesDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == configurationPage->MaskEdit2 && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key press is consumed here, so neither the field nor the dialog handles this
            // Enter.
            guardSlot([this] { MaskEdit2KeyDown(); });
            return true;
        }
    }
    // The press is not consumed here: the field still receives it after Edit1Click has run.
    if (watched == configurationPage->Edit1 && event->type() == QEvent::MouseButtonPress)
        guardSlot([this] { Edit1Click(); });
    // Focus coming back with the window (or after a popup) is not the operator entering it.
    if (watched == configurationPage->Edit2 && event->type() == QEvent::FocusIn
        && !m_switchingControls) {
        Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only window activation and a closing popup are excluded; entering by Tab or by a click
        // still runs Edit2Enter.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guardSlot([this] { Edit2Enter(); });
    }
    return QDialog::eventFilter(watched, event);
}
