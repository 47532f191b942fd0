// The console's handlers that open the recovery windows and delete failed transactions, and
// the creation of the two recovery windows.

#include "monitor/console/RuntimeConsole.h"

#include "monitor/console/ConsoleGuard.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/GuardLabels.h"
#include "monitor/recovery/CodeEditor.h"
#include "monitor/recovery/TransFlow.h"
#include "monitor/views/ModelViews.h"
#include "platform/Prompter.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/SlotGuard.h"

#include <QAction>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{

// The columns of a failed-transaction line that the recovery reads.
enum FailedColumn { IdColumn = 0, ModelColumn = 2, ErrorColumn = 4, PhaseColumn = 6 };

// The selected lines of the failed list, in list order.
std::vector<QTreeWidgetItem *> selectedLines(const QTreeWidget *list)
{
    std::vector<QTreeWidgetItem *> lines;
    for (QTreeWidgetItem *line : list->selectedItems())
        lines.push_back(line);
    std::sort(lines.begin(), lines.end(), [list](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return list->indexOfTopLevelItem(a) < list->indexOfTopLevelItem(b);
    });
    return lines;
}

std::string cellText(const QTreeWidgetItem *line, FailedColumn column)
{
    return toStdString(line->text(column));
}

// The first selected line with an Id; none when nothing is selected or its Id is empty.
std::optional<QTreeWidgetItem *> firstSelectedLine(const QTreeWidget *list)
{
    std::vector<QTreeWidgetItem *> lines = selectedLines(list);
    if (lines.empty() || cellText(lines.front(), IdColumn).empty())
        return std::nullopt;
    return lines.front();
}

constexpr const char *WarningCaption = "!WARNING!";
constexpr const char *ResetQuestion = "Are you sure you wish to reset the selected failed "
                                      "transaction?\nOnce reset all recovery information will be "
                                      "lost";

} // namespace

void TPagesDlg::createRecoveryWindows()
{
    Form2 = new TForm2(this);
    Form3 = new TForm3(this);
}

void TPagesDlg::connectRecoveryHandlers()
{
    connect(N3, &QAction::triggered, this, &TPagesDlg::N3Click);
    connect(Resetfailure1, &QAction::triggered, this, &TPagesDlg::Resetfailure1Click);
    connect(EditCode1, &QAction::triggered, this, &TPagesDlg::EditCode1Click);
}

// Each step is guarded on its own and the next one runs after a reported failure. Without a
// recovery point the window still opens, with an empty grid that cannot be edited.
void TPagesDlg::N3Click()
{
    guardSlot([this] {
        std::optional<QTreeWidgetItem *> line = firstSelectedLine(ListView2);
        if (!engineRequest() || !line)
            return;
        std::string transId = cellText(*line, IdColumn);
        std::string model = cellText(*line, ModelColumn);
        std::string lastPhase = cellText(*line, PhaseColumn);
        Form3->StatusBar1->showMessage(
            toQString("Failure reason: " + cellText(*line, ErrorColumn)));
        if (model.empty())
            return;
        guarded(
            GuardLabel::GetTransCode, [&] { engineRequest()->GetTransCode(model, *Form3->Memo1); });
        guarded(GuardLabel::GetRecoveryPoints,
            [&] { engineRequest()->ListRecoveryPoints(transId, lastPhase); });
        if (const RecoveryInfo *point = Form3->chosenPoint()) {
            RecoveryInfo chosen = *point;
            guarded(GuardLabel::GetPhaseData,
                [&] { engineRequest()->GetPhaseData(chosen.transId, chosen.phaseNumber); });
        } else {
            Form3->showPhaseData({}, false);
        }
        guarded(GuardLabel::GetTransSchema, [&] { engineRequest()->GetTransSchema(model); });
        Form3->setWindowTitle(toQString("Recovering transaction - " + model));
        Form3->show();
        Form3->raise();
        Form3->activateWindow();
    });
}

// One confirmation covers every selected line; the Ids are read before anything is deleted,
// since each deletion lists the failed transactions again.
void TPagesDlg::Resetfailure1Click()
{
    guardSlot([this] {
        if (!engineRequest() || !firstSelectedLine(ListView2))
            return;
        if (prompter().messageBox(
                ResetQuestion, WarningCaption, PromptButtons::OkCancel, PromptIcon::Warning)
            != PromptAnswer::Ok)
            return;
        std::vector<std::string> ids;
        for (const QTreeWidgetItem *line : selectedLines(ListView2))
            ids.push_back(cellText(line, IdColumn));
        for (const std::string &id : ids) {
            prompter().messageBox(id, WarningCaption, PromptButtons::Ok, PromptIcon::None);
            guarded(
                GuardLabel::DeleteFailedTrans, [&id] { engineRequest()->DeleteFailedTrans(id); });
        }
    });
}

// A grid without a model row asks for the code of the empty name, as the engine expects.
void TPagesDlg::EditCode1Click()
{
    guardSlot([this] {
        if (!engineRequest())
            return;
        std::optional<int> row = PageControl4->selectedModelRow();
        Form2->editCode(row ? PageControl4->modelNameAt(*row) : std::string());
    });
}
