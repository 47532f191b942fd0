// The console's pages and controls: the builders the constructor lists.

#include "monitor/console/RuntimeConsole.h"

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/ConsoleControls.h"
#include "monitor/console/StatusPage.h"
#include "monitor/views/FailedTransactionsPage.h"
#include "monitor/views/ModelViews.h"
#include "monitor/views/ServletPage.h"
#include "platform/qt/FormStorage.h"
#include "widgets/BusyAnimation.h"
#include "widgets/HtmlGrid.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ConsoleControls;

namespace
{

// Names and texts for the node page's ServletPage. Each of the three sets uses its own object
// names, so a lookup by objectName finds one control per name.
const ServletPageNames NodePage { "TabSheet7", "TreeList4", "Node Controller List",
    "Click on node names to view details in right panel", "PageControl5", "TabSheet8", "TabSheet15",
    "AdvStringGrid5", "AdvStringGrid4" };
// The same kind of set for the connector page.
const ServletPageNames ConnectorPage { "TabSheet4", "TreeList2", "Connector List",
    "Click on connector names to view details in right panel", "PageControl2", "TabSheet16",
    "TabSheet3", "AdvStringGrid6", "AdvStringGrid2" };
// The same kind of set for the transformer page.
const ServletPageNames TransformerPage { "TabSheet10", "TreeList3", "Transformer List",
    "Click on transformer names to view details in right panel", "PageControl3", "TabSheet17",
    "TabSheet6", "AdvStringGrid7", "AdvStringGrid1" };

} // namespace

void TPagesDlg::createPages()
{
    PageControl1 = named<QTabWidget>(this, "PageControl1");
    // All six tabs stay in view; a font wider than the dialog was drawn for shortens them.
    PageControl1->setUsesScrollButtons(false);
    // A tab label that does not fit is cut at its end with an ellipsis.
    PageControl1->setElideMode(Qt::ElideRight);
    // The tab bar's font is copied, shrunk to 7 points and set back, so only the tab labels get
    // smaller, not the pages' contents.
    QFont tabFont = PageControl1->tabBar()->font();
    tabFont.setPointSize(7);
    PageControl1->tabBar()->setFont(tabFont);
    // Each page is created under PageControl1, and addTab then moves it into the tab widget's page
    // stack.
    statusPage = new StatusPage(PageControl1);
    configurationPage = new ConfigurationPage(PageControl1);
    nodePage = new ServletPage(NodePage, ImageList2, PageControl1);
    connectorPage = new ServletPage(ConnectorPage, ImageList2, PageControl1);
    transformerPage = new ServletPage(TransformerPage, ImageList2, PageControl1);
    failedPage = new FailedTransactionsPage(PageControl1);
    // This order fixes tab indices 0 to 5 and matches the order in which the page members are
    // declared.
    PageControl1->addTab(statusPage, QStringLiteral("Status"));
    PageControl1->addTab(configurationPage, QStringLiteral("Configuration"));
    PageControl1->addTab(nodePage, QStringLiteral("Node Management"));
    PageControl1->addTab(connectorPage, QStringLiteral("Connector Management"));
    PageControl1->addTab(transformerPage, QStringLiteral("Transformer Management"));
    PageControl1->addTab(failedPage, QStringLiteral("Failed Transactions"));
    PageControl1->setCurrentIndex(0);
    // findChildren searches recursively, so it reaches the grids built inside all six pages. A
    // grid created after createPages gets no image list here.
    for (HtmlGrid *grid : findChildren<HtmlGrid *>())
        grid->setImageList(ImageList2);
}

void TPagesDlg::createBottomPanel()
{
    Panel2 = named<QFrame>(this, "Panel2");
    // The fixed height keeps the panel from growing when the dialog is resized.
    Panel2->setFixedHeight(70);
    Animator1 = named<BusyAnimation>(Panel2, "Animator1");
    Animator1->setFixedSize(32, 32);
    Button1 = button(Panel2, "Button1", QStringLiteral("Refresh"),
        QStringLiteral("Press to refresh the Kestrow's view of the Engine."));
    HelpBtn = button(Panel2, "HelpBtn", QStringLiteral("&Help"),
        QStringLiteral("Press to get help on using the Kestrow."));
    CancelBtn = button(
        Panel2, "CancelBtn", QStringLiteral("Exit"), QStringLiteral("Press to leave the Kestrow."));
    StatusBar1 = named<QStatusBar>(Panel2, "StatusBar1");
    // There is no size grip because the status bar sits inside a panel, not at a window corner.
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setToolTip(
        QStringLiteral("Will display various messages of Engine state and error information."));
    Image1 = named<QLabel>(Panel2, "Image1");
    // If the resource is missing, the QPixmap is null and the label shows nothing.
    Image1->setPixmap(QPixmap(QStringLiteral(":/monitor/logo.png")));

    // The logo and the animation sit on the left; the stretch pushes the three buttons to the
    // right.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Image1);
    buttons->addWidget(Animator1);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(HelpBtn);
    buttons->addWidget(CancelBtn);
    // The buttons sit above the status bar, and zero vertical margins and spacing fit both rows
    // into the panel's 70 pixels.
    auto *layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
}

void TPagesDlg::createImageList()
{
    // The order gives each picture the index AlarmPicture names it by: Running 0, Red 1, Amber 2,
    // Green 3, Stopped 4. Reordering these files changes what every showAlarm call displays.
    for (const char *file :
        { ":/monitor/state-running.png", ":/monitor/alarm-red.png", ":/monitor/alarm-amber.png",
            ":/monitor/alarm-green.png", ":/monitor/state-stopped.png" })
        ImageList2.append(QPixmap(QLatin1String(file)));
}

void TPagesDlg::createPopupMenus()
{
    // Adds an action to the menu and gives it its legacy objectName.
    auto item = [](QMenu *menu, const char *name, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    PopupMenu2 = named<QMenu>(this, "PopupMenu2");
    EditCode1 = item(PopupMenu2, "EditCode1", QStringLiteral("Edit"));
    PopupMenu2->addSeparator();
    SuspendModel1 = item(PopupMenu2, "SuspendModel1", QStringLiteral("Suspend"));
    ActivateModel1 = item(PopupMenu2, "ActivateModel1", QStringLiteral("Activate"));
    PopupMenu2->addSeparator();
    DeleteModel1 = item(PopupMenu2, "DeleteModel1", QStringLiteral("Delete"));

    PopupMenu3 = named<QMenu>(this, "PopupMenu3");
    Resetfailure1 = item(PopupMenu3, "Resetfailure1", QStringLiteral("Delete "));
    // The separator also gets a legacy name, N4.
    PopupMenu3->addSeparator()->setObjectName(QStringLiteral("N4"));
    N3 = item(PopupMenu3, "N3", QStringLiteral("Recovery manager"));

    PopupMenu4 = named<QMenu>(this, "PopupMenu4");
    MenuItem1 = item(PopupMenu4, "MenuItem1", QStringLiteral("Run"));
    MenuItem2 = item(PopupMenu4, "MenuItem2", QStringLiteral("Halt"));

    PopupMenu5 = named<QMenu>(this, "PopupMenu5");
    Node1 = item(PopupMenu5, "Node1", QStringLiteral("Stop Node"));
    Node1->setStatusTip(
        QStringLiteral("Stops the node and all the associated  servlets on the host"));
    // The tooltip repeats the status tip.
    Node1->setToolTip(Node1->statusTip());
}

void TPagesDlg::createFormStorage()
{
    // The storage is a child of the dialog and is kept under the name TPagesDlg. It reads
    // configurationPage, so it must be created after createPages.
    FormStorage1 = new FormStorage(this, "TPagesDlg", { "kestrow", "KESTROW_INI" });
    FormStorage1->setObjectName(QStringLiteral("FormStorage1"));
    // The port text and the host text are stored; MaskEdit2KeyDown reads both of them when it
    // connects.
    FormStorage1->storeText(configurationPage->MaskEdit3);
    FormStorage1->storeText(configurationPage->MaskEdit2);
}
