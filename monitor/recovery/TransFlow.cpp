/*
 * Builds the failure recovery window and carries its traffic with the engine. The request layer
 * fills the window through showRecoveryPoints, showPhaseData and showRunOutcome, and its handlers
 * read the chosen point and the grid back to ask for phase data, send edited phase data and run a
 * recovery. m_points is kept paired with ComboBox1's items, so chosenPoint maps the current index
 * to the RecoveryInfo the handlers send. The constructor's creation steps must run in order,
 * because each later step uses widgets that an earlier one made.
 */
#include "monitor/recovery/TransFlow.h"

#include "model/SocketMsg.h"
#include "monitor/console/ConsoleControls.h"
#include "monitor/console/ConsoleGuard.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/GuardLabels.h"
#include "monitor/recovery/SchemaPicture.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/SlotGuard.h"
#include "widgets/HtmlGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ConsoleControls;

namespace
{

constexpr const char *SucceededText = "Recovery succeded, above is what was returned.";
constexpr const char *FailedText = "Recovery failed! - ";

} // namespace

TForm3::TForm3(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Failure Recovery"));
    // No maximise button is offered, to match the fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    createPages();
    createGrid();
    createPointControls();
    createLayout();
    connectHandlers();
    // The grid starts with its header row and editing off, before any point is chosen.
    showPhaseData({}, false);
    // A fixed size: the window's layout has nothing to give a larger one but an empty band,
    // and the window manager then offers neither resizing nor maximising.
    setFixedSize(641, 424);
}

void TForm3::createPages()
{
    PageControl1 = named<QTabWidget>(this, "PageControl1");
    // A fixed height; together with the fixed window height it leaves the band below for the point
    // controls and the status bar.
    PageControl1->setFixedHeight(310);
    TabSheet1 = page(PageControl1, "TabSheet1", QStringLiteral("Transaction Schema"));
    TabSheet2 = page(PageControl1, "TabSheet2", QStringLiteral("Data"));
    TabSheet3 = page(PageControl1, "TabSheet3", QStringLiteral("Code"));
    Image2 = named<QLabel>(TabSheet1, "Image2");
    Image2->setPixmap(sampleSchemaPicture());
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Memo1 = named<QPlainTextEdit>(TabSheet3, "Memo1");
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QPalette palette = Memo1->palette();
    // The read-only memo takes the window colour as its base, so it reads as display text rather
    // than as an input.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    Memo1->setPalette(palette);
    // Only the picture and code sheets get a layout here; the data sheet gets its own in
    // createGrid.
    for (QWidget *sheet : { TabSheet1, TabSheet3 }) {
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    TabSheet1->layout()->addWidget(Image2);
    TabSheet3->layout()->addWidget(Memo1);
}

void TForm3::createGrid()
{
    AdvStringGrid1 = named<HtmlGrid>(TabSheet2, "AdvStringGrid1");
    AdvStringGrid1->setColCount(2);
    AdvStringGrid1->setColumnWidth(0, 310);
    AdvStringGrid1->setColumnWidth(1, 310);
    // Rows are 15 px high.
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(15);
    AdvStringGrid1->setTabKeyNavigation(true);
    setBase(AdvStringGrid1, YellowBase);
    auto *layout = new QVBoxLayout(TabSheet2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AdvStringGrid1);
}

void TForm3::createPointControls()
{
    GroupBox1 = named<QGroupBox>(this, "GroupBox1");
    GroupBox1->setTitle(QStringLiteral("Recovery points"));
    QFont bold = GroupBox1->font();
    bold.setBold(true);
    GroupBox1->setFont(bold);
    ComboBox1 = named<QComboBox>(GroupBox1, "ComboBox1");
    ComboBox1->setEditable(false);
    ComboBox1->setMinimumWidth(240);
    setBase(ComboBox1, YellowBase);
    Button2 = named<QPushButton>(GroupBox1, "Button2");
    Button2->setText(QStringLiteral("Run"));
    Button2->setAutoDefault(false);
    // The children would inherit the group box's bold font; they are reset to plain, so only the
    // title is bold.
    for (QWidget *child : { static_cast<QWidget *>(ComboBox1), static_cast<QWidget *>(Button2) }) {
        QFont plain = child->font();
        plain.setBold(false);
        child->setFont(plain);
    }
    auto *points = new QHBoxLayout(GroupBox1);
    points->addWidget(ComboBox1, 1);
    points->addWidget(Button2);
    Button3 = named<QPushButton>(this, "Button3");
    Button3->setText(QStringLiteral("Close"));
    Button3->setAutoDefault(false);
    Panel9 = named<QFrame>(this, "Panel9");
    Panel9->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel9->setFixedSize(112, 52);
    Image1 = named<QLabel>(Panel9, "Image1");
    // The logo is loaded from the Qt resources and scaled to fit 100x40, keeping its aspect ratio.
    Image1->setPixmap(QPixmap(QStringLiteral(":/monitor/logo.png"))
                          .scaled(100, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Image1->setFixedSize(100, 40);
    auto *logo = new QHBoxLayout(Panel9);
    logo->setContentsMargins(4, 4, 4, 4);
    logo->addWidget(Image1);
    StatusBar1 = named<QStatusBar>(this, "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
}

void TForm3::createLayout()
{
    auto *controls = new QHBoxLayout;
    controls->addWidget(GroupBox1, 1);
    controls->addWidget(Button3, 0, Qt::AlignBottom);
    controls->addWidget(Panel9);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    layout->addLayout(controls);
    // The stretch takes the leftover height, so the status bar stays at the bottom of the fixed
    // window.
    layout->addStretch(1);
    layout->addWidget(StatusBar1);
}

void TForm3::connectHandlers()
{
    // activated: only the operator's choice, never the filling of the list from code.
    connect(ComboBox1, &QComboBox::activated, this, &TForm3::ComboBox1Change);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
    // Each cell edit goes through AdvStringGrid1CellValidate, whose result decides whether the
    // grid keeps the new text.
    AdvStringGrid1->setCellValidator([this](int column, int row, const std::string &newText) {
        return AdvStringGrid1CellValidate(column, row, newText);
    });
}

void TForm3::showRecoveryPoints(const std::vector<RecoveryPointItem> &items)
{
    // Cleared first, so items and m_points are filled together and stay paired by index.
    clearRecoveryPoints();
    for (const RecoveryPointItem &item : items) {
        m_points.push_back(item.info);
        ComboBox1->addItem(toQString(item.text));
    }
    ComboBox1->setEnabled(true);
    // An index of -1 on an empty list makes chosenPoint return null.
    ComboBox1->setCurrentIndex(m_points.empty() ? -1 : 0);
}

void TForm3::clearRecoveryPoints()
{
    ComboBox1->clear();
    m_points.clear();
}

const RecoveryInfo *TForm3::chosenPoint() const
{
    int index = ComboBox1->currentIndex();
    // The returned pointer points into m_points and holds only until the list is cleared or filled
    // again.
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return nullptr;
    return &m_points[static_cast<std::size_t>(index)];
}

void TForm3::showPhaseData(const std::vector<PhaseParam> &params, bool editable)
{
    AdvStringGrid1->closeCellEditor();
    AdvStringGrid1->clearCells();
    // One header row plus one row per parameter; for example, 3 parameters give 4 rows, with
    // parameters in rows 1 to 3.
    AdvStringGrid1->setRowCount(1 + static_cast<int>(params.size()));
    AdvStringGrid1->setCell(0, 0, "Parameter");
    AdvStringGrid1->setCell(1, 0, "Value");
    for (std::size_t i = 0; i < params.size(); ++i) {
        AdvStringGrid1->setCell(0, static_cast<int>(i) + 1, params[i].first);
        AdvStringGrid1->setCell(1, static_cast<int>(i) + 1, params[i].second);
    }
    AdvStringGrid1->setEditingEnabled(editable);
}

std::vector<PhaseParam> TForm3::phaseRows() const
{
    std::vector<PhaseParam> rows;
    // Starts at row 1 to skip the header.
    for (int row = 1; row < AdvStringGrid1->rowCount(); ++row)
        rows.emplace_back(AdvStringGrid1->cell(0, row), AdvStringGrid1->cell(1, row));
    return rows;
}

void TForm3::showRunOutcome(const RunOutcome &outcome)
{
    // A failure changes only the status text.
    if (!outcome.succeeded) {
        StatusBar1->showMessage(toQString(FailedText + outcome.reason));
        return;
    }
    StatusBar1->showMessage(toQString(SucceededText));
    showPhaseData(outcome.returned, false);
    // Emptied and disabled after a success, so chosenPoint returns null and edits and runs send
    // nothing further for this transaction.
    clearRecoveryPoints();
    ComboBox1->setEnabled(false);
}

void TForm3::ComboBox1Change(int)
{
    guardSlot([this] {
        const RecoveryInfo *point = chosenPoint();
        // Nothing is sent without a request layer or a chosen point.
        if (!engineRequest() || !point)
            return;
        // Copied, so the values sent do not depend on m_points while the request runs.
        RecoveryInfo chosen = *point;
        guarded(GuardLabel::GetPhaseData,
            [&chosen] { engineRequest()->GetPhaseData(chosen.transId, chosen.phaseNumber); });
    });
}

// The grid already holds the new text. Every edit sends the whole grid; a refused or failed
// one is refused here, so the grid never keeps a value the engine did not take.
bool TForm3::AdvStringGrid1CellValidate(int, int, const std::string &)
{
    bool accepted = false;
    guardSlot([this, &accepted] {
        // Without a request layer there is nothing to send, and the edit is kept.
        if (!engineRequest()) {
            accepted = true;
            return;
        }
        const RecoveryInfo *point = chosenPoint();
        // Without a chosen point the edit is refused, because accepted is still false.
        if (!point)
            return;
        RecoveryInfo chosen = *point;
        // The whole grid, including the new text, goes as phase data keyed by name.
        SocketMsg phaseParams = phaseParamsOf(phaseRows());
        guarded(GuardLabel::SetPhaseData, [&] {
            accepted
                = engineRequest()->SetPhaseData(chosen.transId, chosen.phaseNumber, phaseParams);
        });
    });
    // Stays false when the guarded request fails or the engine refuses it.
    return accepted;
}

void TForm3::Button2Click()
{
    guardSlot([this] {
        const RecoveryInfo *point = chosenPoint();
        if (!engineRequest() || !point)
            return;
        // Copied, because a successful run empties m_points while the request is still running.
        RecoveryInfo chosen = *point;
        guarded(GuardLabel::RunRecovery,
            [&chosen] { engineRequest()->RunRecovery(chosen.transId, chosen.phaseNumber); });
    });
}

void TForm3::Button3Click()
{
    // Only hidden; the list, grid and status stay as they were for the next opening.
    hide();
}
