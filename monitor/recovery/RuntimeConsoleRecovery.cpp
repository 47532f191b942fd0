// The console's handlers that open the recovery windows and delete failed transactions, and
// the creation of the two recovery windows.

#include "monitor/console/RuntimeConsole.h"

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/ConsoleGuard.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/GuardLabels.h"
#include "monitor/recovery/CodeEditor.h"
#include "monitor/recovery/TransFlow.h"
#include "monitor/views/FailedTransactionsPage.h"
#include "monitor/views/ModelViews.h"
#include "platform/Prompter.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/SlotGuard.h"

#include <QAction>
#include <QStatusBar>

#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr const char *WarningCaption = "!WARNING!";
constexpr const char *ResetQuestion = "Are you sure you wish to reset the selected failed "
                                      "transaction?\nOnce reset all recovery information will be "
                                      "lost";

// The first selected failed line with an Id; none when nothing is selected or its Id is empty.
std::optional<FailedTransRow> firstSelectedLine(const FailedTransactionsPage &page)
{
    std::vector<int> lines = page.selectedLines();
    if (lines.empty())
        return std::nullopt;
    FailedTransRow line = page.line(lines.front());
    if (line.id.empty())
        return std::nullopt;
    return line;
}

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
        std::optional<FailedTransRow> line = firstSelectedLine(*failedPage);
        if (!engineRequest() || !line)
            return;
        const std::string &transId = line->id;
        const std::string &model = line->model;
        const std::string &lastPhase = line->phase;
        Form3->StatusBar1->showMessage(toQString("Failure reason: " + line->resultString));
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
        if (!engineRequest() || !firstSelectedLine(*failedPage))
            return;
        if (prompter().messageBox(ResetQuestion, WarningCaption, PromptButtons::OkCancel,
                PromptIcon::Warning, PromptAnswer::Cancel)
            != PromptAnswer::Ok)
            return;
        std::vector<std::string> ids;
        for (int line : failedPage->selectedLines())
            ids.push_back(failedPage->line(line).id);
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
        std::optional<int> row = configurationPage->PageControl4->selectedModelRow();
        Form2->editCode(row ? configurationPage->PageControl4->modelNameAt(*row) : std::string());
    });
}
