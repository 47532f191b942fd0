// The console's pages and controls: the builders the constructor lists.

#include "monitor/console/RuntimeConsole.h"

#include "platform/qt/FormStorage.h"
#include "widgets/BusyAnimation.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

const QColor YellowBase(255, 255, 166);
const QColor GreyBase(224, 224, 224);

template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

void setBase(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *result = named<QLabel>(parent, name);
    result->setText(text);
    return result;
}

QTreeWidget *servletTree(QWidget *parent, const char *name, const QString &header)
{
    auto *tree = named<QTreeWidget>(parent, name);
    tree->setHeaderLabels({ header });
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    setBase(tree, YellowBase);
    return tree;
}

// The header row starts empty (Qt would number the columns); the views fill it when listed.
void setEmptyHeaderRow(QTableWidget *grid, int columns)
{
    grid->setColumnCount(columns);
    grid->setHorizontalHeaderLabels(QStringList(columns, QString()));
}

QTableWidget *detailGrid(QWidget *parent, const char *name, const QColor &base)
{
    auto *grid = named<QTableWidget>(parent, name);
    setEmptyHeaderRow(grid, 2);
    grid->verticalHeader()->hide();
    grid->hide();
    setBase(grid, base);
    return grid;
}

QWidget *page(QTabWidget *tabs, const char *name, const QString &title)
{
    auto *sheet = named<QWidget>(tabs, name);
    tabs->addTab(sheet, title);
    return sheet;
}

// A servlet page: its tree on the left, the Status and Configurables grids on the right.
void fillServletPage(QWidget *sheet, QTreeWidget *tree, QTabWidget *details)
{
    auto *layout = new QHBoxLayout(sheet);
    layout->addWidget(tree, 2);
    layout->addWidget(details, 3);
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *result = named<QPushButton>(parent, name);
    result->setText(text);
    result->setToolTip(hint);
    // Enter belongs to the host field: no button may take it as the default button.
    result->setAutoDefault(false);
    return result;
}

} // namespace

void TPagesDlg::createPages()
{
    PageControl1 = named<QTabWidget>(this, "PageControl1");
    // All six tabs stay in view; a font wider than the dialog was drawn for shortens them.
    PageControl1->setUsesScrollButtons(false);
    PageControl1->setElideMode(Qt::ElideRight);
    QFont tabFont = PageControl1->tabBar()->font();
    tabFont.setPointSize(7);
    PageControl1->tabBar()->setFont(tabFont);
    TabSheet1 = page(PageControl1, "TabSheet1", QStringLiteral("Status"));
    TabSheet2 = page(PageControl1, "TabSheet2", QStringLiteral("Configuration"));
    TabSheet7 = page(PageControl1, "TabSheet7", QStringLiteral("Node Management"));
    TabSheet4 = page(PageControl1, "TabSheet4", QStringLiteral("Connector Management"));
    TabSheet10 = page(PageControl1, "TabSheet10", QStringLiteral("Transformer Management"));
    TabSheet9 = page(PageControl1, "TabSheet9", QStringLiteral("Failed Transactions"));
    PageControl1->setCurrentIndex(0);
    createStatusPage();
    createConfigurationPage();
    createNodePage();
    createConnectorPage();
    createTransformerPage();
    createFailedTransactionsPage();
}

void TPagesDlg::createStatusPage()
{
    QFont bold = TabSheet1->font();
    bold.setBold(true);
    TabSheet1->setFont(bold);
    createStateLabels();
    QWidget *counts = createTransactionCounts();
    QLayout *alarm = createAlarmLight();
    Button6 = button(TabSheet1, "Button6", QStringLiteral("Start Engine"),
        QStringLiteral("Press to start/stop the Engine"));
    Image4 = named<QLabel>(TabSheet1, "Image4");
    Image4->setPixmap(QPixmap(QStringLiteral(":/monitor/logo.png")));

    auto *layout = new QGridLayout(TabSheet1);
    layout->setColumnStretch(2, 1);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(Label3, 0, 1, 1, 2);
    layout->addWidget(Label5, 1, 0);
    layout->addWidget(Label4, 1, 1);
    layout->addWidget(Label2, 2, 0);
    layout->addWidget(Label16, 2, 1);
    layout->addWidget(counts, 3, 0, 1, 2);
    layout->addLayout(alarm, 4, 0, 1, 2);
    layout->addWidget(Button6, 5, 0);
    layout->addWidget(Image4, 0, 3, 3, 1, Qt::AlignRight | Qt::AlignTop);
    layout->setRowStretch(6, 1);
}

void TPagesDlg::createStateLabels()
{
    Label1 = label(TabSheet1, "Label1", QStringLiteral("Engine status:"));
    Label3 = label(TabSheet1, "Label3", QStringLiteral("Unknown"));
    const QString stateHint
        = QStringLiteral("Information pertaining to when the engine was last stopped or started");
    Label1->setToolTip(stateHint);
    Label3->setToolTip(stateHint);
    Label5 = label(TabSheet1, "Label5", QStringLiteral("Servlets running:"));
    Label4 = label(TabSheet1, "Label4", QStringLiteral("0"));
    Label5->setToolTip(
        QStringLiteral("The number of Servlets running thoughout the infrastructure."));
    Label2 = label(TabSheet1, "Label2", QStringLiteral("Transactions count:"));
    Label16 = label(TabSheet1, "Label16", QStringLiteral("0"));
    Label2->setToolTip(
        QStringLiteral("The number of transactions that have occured since last refresh."));
}

QWidget *TPagesDlg::createTransactionCounts()
{
    auto *counts = new QFrame(TabSheet1);
    counts->setFrameShape(QFrame::Panel);
    counts->setFrameShadow(QFrame::Sunken);
    Label12 = label(counts, "Label12", QStringLiteral("Successful: "));
    Label14 = label(counts, "Label14", QStringLiteral("0"));
    Label12->setToolTip(
        QStringLiteral("The number of successful transactions carried out since last refresh."));
    Label13 = label(counts, "Label13", QStringLiteral("Failed: "));
    Label15 = label(counts, "Label15", QStringLiteral("0"));
    Label13->setToolTip(QStringLiteral("The number of transaction failures since last refresh."));
    auto *layout = new QGridLayout(counts);
    layout->addWidget(Label12, 0, 0);
    layout->addWidget(Label14, 0, 1);
    layout->addWidget(Label13, 1, 0);
    layout->addWidget(Label15, 1, 1);
    return counts;
}

QLayout *TPagesDlg::createAlarmLight()
{
    const QString alarmHint = QStringLiteral(
        "Green  - indicates no transaction failures. \n"
        "Amber  - indicates that there have been some failures; run the recovery manager to "
        "see details of failures. \n"
        "Red     - indicates the Engine is halted.");
    Image2 = named<QLabel>(TabSheet1, "Image2");
    Image2->setFixedSize(17, 17);
    Image2->setToolTip(alarmHint);
    Label26 = label(TabSheet1, "Label26", QStringLiteral("Alarm status"));
    Label26->setToolTip(alarmHint);
    Label26->setEnabled(false);
    auto *alarm = new QHBoxLayout;
    alarm->addWidget(Image2);
    alarm->addWidget(Label26);
    alarm->addStretch();
    return alarm;
}

QWidget *TPagesDlg::createConnectionFields()
{
    auto *fields = new QWidget(TabSheet2);
    StaticText2 = label(fields, "StaticText2", QStringLiteral("Host Name"));
    MaskEdit2 = named<QLineEdit>(fields, "MaskEdit2");
    MaskEdit2->setToolTip(
        QStringLiteral("Type in here the host name on which the exngine is running"));
    StaticText3 = label(fields, "StaticText3", QStringLiteral("Port number"));
    MaskEdit3 = named<QLineEdit>(fields, "MaskEdit3");
    MaskEdit3->setToolTip(QStringLiteral("Type in here the port number for the engine service"));
    // Four places, each a digit or a blank; the blanks are part of the text.
    MaskEdit3->setMaxLength(4);
    MaskEdit3->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 ]{0,4}")), MaskEdit3));
    MaskEdit3->setText(QStringLiteral("    "));
    setBase(MaskEdit2, YellowBase);
    setBase(MaskEdit3, YellowBase);
    auto *layout = new QGridLayout(fields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StaticText2, 0, 0);
    layout->addWidget(MaskEdit2, 0, 1);
    layout->addWidget(StaticText3, 1, 0);
    layout->addWidget(MaskEdit3, 1, 1);
    return fields;
}

QWidget *TPagesDlg::createOptionBoxes()
{
    auto *options = new QWidget(TabSheet2);
    auto box = [options](const char *name, const QString &text, const QString &hint) {
        auto *result = named<QCheckBox>(options, name);
        result->setText(text);
        result->setToolTip(hint);
        return result;
    };
    CheckBox6 = box("CheckBox6", QStringLiteral("Use encryption"),
        QStringLiteral("When enableddata transmitted though the network during a "
                       "transaction will be encrypted."));
    CheckBox1 = box("CheckBox1", QStringLiteral("Transaction mode"), QString());
    CheckBox2 = box("CheckBox2", QStringLiteral("Audit trail"),
        QStringLiteral("When eanble an audit trail of the data exchanges during "
                       "each transaction is maintained on the host running the "
                       "Engine."));
    CheckBox3 = box("CheckBox3", QStringLiteral("Restart connectors"),
        QStringLiteral("When enabled the Engine will send a messages to node "
                       "controllers to start and re-start servlets as required."));
    CheckBox4 = box("CheckBox4", QStringLiteral("E-mail on failure"),
        QStringLiteral("Check after having provided an e-mail address. When enabled "
                       "an e-mail will be sent to the address provided after each "
                       "failure of a transaction"));
    CheckBox5 = box("CheckBox5", QStringLiteral("Halt system after"),
        QStringLiteral("Check after having entered a number (1-n) for the limit of "
                       "failed transaction before Engine services are shut down"));
    createOptionFields(options);

    auto *layout = new QGridLayout(options);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CheckBox6, 0, 0, 1, 3);
    layout->addWidget(CheckBox1, 1, 0, 1, 3);
    layout->addWidget(CheckBox2, 2, 0, 1, 3);
    layout->addWidget(CheckBox3, 3, 0, 1, 3);
    layout->addWidget(CheckBox4, 4, 0);
    layout->addWidget(Edit2, 4, 1, 1, 2);
    layout->addWidget(CheckBox5, 5, 0);
    layout->addWidget(Edit1, 5, 1);
    layout->addWidget(Label7, 5, 2);
    return options;
}

// The failure-mail address and the failure count that go with two of the option boxes.
void TPagesDlg::createOptionFields(QWidget *options)
{
    Edit2 = named<QLineEdit>(options, "Edit2");
    Edit2->setText(QStringLiteral("support@zarnith.example"));
    Edit2->setEnabled(false);
    Edit1 = named<QLineEdit>(options, "Edit1");
    Edit1->setText(QStringLiteral("1"));
    Edit1->setEnabled(false);
    Edit1->setMaximumWidth(40);
    Label7 = label(options, "Label7", QStringLiteral("Failed transaction/s"));
    setBase(Edit1, YellowBase);
    setBase(Edit2, YellowBase);
    // Each field follows its box when tabbing through the options.
    setTabOrder(CheckBox4, Edit2);
    setTabOrder(Edit2, CheckBox5);
    setTabOrder(CheckBox5, Edit1);
}

void TPagesDlg::createModelViews()
{
    PageControl4 = named<QTabWidget>(TabSheet2, "PageControl4");
    TabSheet12 = page(PageControl4, "TabSheet12", QStringLiteral("Process view"));
    TabSheet13 = page(PageControl4, "TabSheet13", QStringLiteral("Model view"));
    TreeList1 = servletTree(TabSheet12, "TreeList1", QStringLiteral("Business Processes"));
    (new QVBoxLayout(TabSheet12))->addWidget(TreeList1);

    AdvStringGrid3 = named<QTableWidget>(TabSheet13, "AdvStringGrid3");
    setEmptyHeaderRow(AdvStringGrid3, 4);
    const int widths[] = { 33, 105, 104, 31 };
    for (int column = 0; column < 4; ++column)
        AdvStringGrid3->setColumnWidth(column, widths[column]);
    AdvStringGrid3->verticalHeader()->hide();
    AdvStringGrid3->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    setBase(AdvStringGrid3, YellowBase);
    (new QVBoxLayout(TabSheet13))->addWidget(AdvStringGrid3);
}

void TPagesDlg::createConfigurationPage()
{
    QWidget *fields = createConnectionFields();
    QWidget *options = createOptionBoxes();
    createModelViews();
    auto *left = new QVBoxLayout;
    left->addWidget(fields);
    left->addSpacing(8);
    left->addWidget(options);
    left->addStretch();
    auto *layout = new QHBoxLayout(TabSheet2);
    layout->addLayout(left, 1);
    layout->addWidget(PageControl4, 1);
}

void TPagesDlg::createNodePage()
{
    TreeList4 = servletTree(TabSheet7, "TreeList4", QStringLiteral("Node Controller List"));
    TreeList4->setToolTip(QStringLiteral("Click on node names to view details in right panel"));
    PageControl5 = named<QTabWidget>(TabSheet7, "PageControl5");
    TabSheet8 = page(PageControl5, "TabSheet8", QStringLiteral("Status"));
    TabSheet15 = page(PageControl5, "TabSheet15", QStringLiteral("Configurables"));
    AdvStringGrid5 = detailGrid(TabSheet8, "AdvStringGrid5", GreyBase);
    AdvStringGrid4 = detailGrid(TabSheet15, "AdvStringGrid4", YellowBase);
    (new QVBoxLayout(TabSheet8))->addWidget(AdvStringGrid5);
    (new QVBoxLayout(TabSheet15))->addWidget(AdvStringGrid4);
    fillServletPage(TabSheet7, TreeList4, PageControl5);
}

void TPagesDlg::createConnectorPage()
{
    TreeList2 = servletTree(TabSheet4, "TreeList2", QStringLiteral("Connector List"));
    PageControl2 = named<QTabWidget>(TabSheet4, "PageControl2");
    TabSheet16 = page(PageControl2, "TabSheet16", QStringLiteral("Status"));
    TabSheet3 = page(PageControl2, "TabSheet3", QStringLiteral("Configurables"));
    AdvStringGrid6 = detailGrid(TabSheet16, "AdvStringGrid6", GreyBase);
    AdvStringGrid2 = detailGrid(TabSheet3, "AdvStringGrid2", YellowBase);
    (new QVBoxLayout(TabSheet16))->addWidget(AdvStringGrid6);
    (new QVBoxLayout(TabSheet3))->addWidget(AdvStringGrid2);
    fillServletPage(TabSheet4, TreeList2, PageControl2);
}

void TPagesDlg::createTransformerPage()
{
    TreeList3 = servletTree(TabSheet10, "TreeList3", QStringLiteral("Transformer List"));
    PageControl3 = named<QTabWidget>(TabSheet10, "PageControl3");
    TabSheet17 = page(PageControl3, "TabSheet17", QStringLiteral("Status"));
    TabSheet6 = page(PageControl3, "TabSheet6", QStringLiteral("Configurables"));
    AdvStringGrid7 = detailGrid(TabSheet17, "AdvStringGrid7", GreyBase);
    AdvStringGrid1 = detailGrid(TabSheet6, "AdvStringGrid1", YellowBase);
    (new QVBoxLayout(TabSheet17))->addWidget(AdvStringGrid7);
    (new QVBoxLayout(TabSheet6))->addWidget(AdvStringGrid1);
    fillServletPage(TabSheet10, TreeList3, PageControl3);
}

void TPagesDlg::createFailedTransactionsPage()
{
    ListView2 = named<QTreeWidget>(TabSheet9, "ListView2");
    ListView2->setRootIsDecorated(false);
    ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
    ListView2->setHeaderLabels({ QStringLiteral("Id"), QStringLiteral("Date/Time"),
        QStringLiteral("Model"), QStringLiteral("Initiated By"), QStringLiteral("Error Message"),
        QStringLiteral("Connector Involved"), QStringLiteral("Recovery Points") });
    const int widths[] = { 50, 145, 80, 80, 200, 120, 100 };
    for (int column = 0; column < 7; ++column)
        ListView2->setColumnWidth(column, widths[column]);
    ListView2->header()->setSectionsClickable(false);
    ListView2->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"));
    setBase(ListView2, YellowBase);
    (new QVBoxLayout(TabSheet9))->addWidget(ListView2);
}

void TPagesDlg::createBottomPanel()
{
    Panel2 = named<QFrame>(this, "Panel2");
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
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setToolTip(
        QStringLiteral("Will display various messages of Engine state and error information."));
    Image1 = named<QLabel>(Panel2, "Image1");
    Image1->setPixmap(QPixmap(QStringLiteral(":/monitor/logo.png")));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Image1);
    buttons->addWidget(Animator1);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(HelpBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
}

void TPagesDlg::createImageList()
{
    for (const char *file :
        { ":/monitor/state-running.png", ":/monitor/alarm-red.png", ":/monitor/alarm-amber.png",
            ":/monitor/alarm-green.png", ":/monitor/state-stopped.png" })
        ImageList2.append(QPixmap(QLatin1String(file)));
}

void TPagesDlg::createPopupMenus()
{
    auto item = [](QMenu *menu, const char *name, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
    };
    PopupMenu2 = named<QMenu>(this, "PopupMenu2");
    item(PopupMenu2, "EditCode1", QStringLiteral("Edit"));
    PopupMenu2->addSeparator();
    item(PopupMenu2, "SuspendModel1", QStringLiteral("Suspend"));
    item(PopupMenu2, "ActivateModel1", QStringLiteral("Activate"));
    PopupMenu2->addSeparator();
    item(PopupMenu2, "DeleteModel1", QStringLiteral("Delete"));

    PopupMenu3 = named<QMenu>(this, "PopupMenu3");
    item(PopupMenu3, "Resetfailure1", QStringLiteral("Delete "));
    PopupMenu3->addSeparator()->setObjectName(QStringLiteral("N4"));
    item(PopupMenu3, "N3", QStringLiteral("Recovery manager"));

    PopupMenu4 = named<QMenu>(this, "PopupMenu4");
    item(PopupMenu4, "MenuItem1", QStringLiteral("Run"));
    item(PopupMenu4, "MenuItem2", QStringLiteral("Halt"));

    PopupMenu5 = named<QMenu>(this, "PopupMenu5");
    item(PopupMenu5, "Node1", QStringLiteral("Stop Node"));
}

void TPagesDlg::createFormStorage()
{
    FormStorage1 = new FormStorage(this, "TPagesDlg", { "kestrow", "KESTROW_INI" });
    FormStorage1->setObjectName(QStringLiteral("FormStorage1"));
    FormStorage1->storeText(MaskEdit3);
    FormStorage1->storeText(MaskEdit2);
}
