// The console's handlers: connecting, the engine button and the engine options.

#include "monitor/console/RuntimeConsole.h"

#include "model/SocketMsg.h"
#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/ConnectionTarget.h"
#include "monitor/console/ConsoleGuard.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/GuardLabels.h"
#include "platform/qt/Latin1Text.h"
#include "platform/qt/SlotGuard.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace
{

struct ConsoleOption {
    const char *param;
    QCheckBox *ConfigurationPage::*box;
};

// The options by their index; index 6, the failure-mail address, has no box of its own.
const ConsoleOption Options[] = {
    { "Encryption", &ConfigurationPage::CheckBox6 },
    { "Transaction Mode", &ConfigurationPage::CheckBox1 },
    { "Audit", &ConfigurationPage::CheckBox2 },
    { "Re-start Connectors", &ConfigurationPage::CheckBox3 },
    { "Email On Failure", &ConfigurationPage::CheckBox4 },
    { "Halt On Failure", &ConfigurationPage::CheckBox5 },
};
constexpr int AddressOption = 6;

// Blanks and tabs at the end of the address are not sent; those at its start are.
std::string trimAddressEnd(std::string address)
{
    address.erase(address.find_last_not_of(" \t") + 1);
    return address;
}

} // namespace

void TPagesDlg::MaskEdit2KeyDown()
{
    if (consoleLocked())
        releaseLockBeforeReconnect();
    setEngineRequest(nullptr);
    std::string hostText = toStdString(configurationPage->MaskEdit2->text());
    if (isAddressText(hostText))
        ClientSocket1.setAddress(hostText);
    else
        ClientSocket1.setHost(hostText);
    ClientSocket1.setPort(parsePortText(toStdString(configurationPage->MaskEdit3->text())));
    connectToEngine();
}

void TPagesDlg::releaseLockBeforeReconnect()
{
    guarded(GuardLabel::UnlockEngine, [] {
        engineRequest()->UnlockConsole();
        setConsoleLocked(false);
    });
}

// Every kind of failure ends the same way: the box naming the target this connect used,
// the working controls off, no lock held.
void TPagesDlg::connectToEngine()
{
    try {
        setEngineRequest(std::make_unique<EngineRequest>(*this));
        engineRequest()->GetEngineState();
        engineRequest()->LockConsole();
        EnableAll();
        engineRequest()->RefreshAll();
        setConsoleLocked(true);
    } catch (...) {
        showErrorBox(GuardLabel::CannotConnect + ClientSocket1.target());
        DisableAll();
        setConsoleLocked(false);
    }
}

void TPagesDlg::Button1Click()
{
    guardSlot([] {
        if (engineRequest())
            engineRequest()->RefreshAll();
    });
}

void TPagesDlg::Button6Click()
{
    guardSlot([this] {
        if (!engineRequest())
            return;
        if (engineRuns())
            guarded(GuardLabel::StopEngine, [] { engineRequest()->StopEngine(); });
        else
            guarded(GuardLabel::StartEngine, [] { engineRequest()->StartEngine(); });
    });
}

bool TPagesDlg::SetConfigOption(int index)
{
    SocketMsg msg { { "sysClientId", "Kestrow" }, { "sysRequest", "Set Console Param" },
        { "sysReply", "True" }, { "sysDebug", "True" } };
    bool result = true;
    if (index == AddressOption) {
        std::string address = trimAddressEnd(toStdString(configurationPage->Edit2->text()));
        if (address.empty() || address.find('@') == std::string::npos) {
            showErrorBox("ERR: No or invalid email address");
            return false;
        }
        msg.set("sysParam", "EMail");
        msg.set("sysValue", address);
    } else {
        result = (configurationPage->*Options[index].box)->isChecked();
        msg.set("sysParam", Options[index].param);
        msg.set("sysValue", result ? "True" : "False");
        if (index == 5)
            msg.set("sysNumbOfFailures", toStdString(configurationPage->Edit1->text()));
    }
    if (!sendOption(msg))
        return index == AddressOption ? false : !result;
    return result;
}

// True when the engine took the option: the exchange completed and was not refused.
bool TPagesDlg::sendOption(SocketMsg &msg)
{
    if (!engineRequest())
        return false;
    bool sent = guarded(GuardLabel::SetConfigOption, [&msg] { engineRequest()->SendRequest(msg); });
    // A refusal ("-1", already shown by the request layer) must not look like a taken option.
    return sent && msg.value("sysResultStatus") != "-1";
}

void TPagesDlg::setOptionBox(QCheckBox *box, int index)
{
    guardSlot([this, box, index] { box->setChecked(SetConfigOption(index)); });
}

void TPagesDlg::CheckBox6Click()
{
    setOptionBox(configurationPage->CheckBox6, 0);
}

void TPagesDlg::CheckBox1Click()
{
    setOptionBox(configurationPage->CheckBox1, 1);
}

void TPagesDlg::CheckBox2Click()
{
    setOptionBox(configurationPage->CheckBox2, 2);
}

void TPagesDlg::CheckBox3Click()
{
    setOptionBox(configurationPage->CheckBox3, 3);
}

void TPagesDlg::CheckBox5Click()
{
    setOptionBox(configurationPage->CheckBox5, 5);
}

// Ticking sends the address first and the flag only when the address went through.
void TPagesDlg::CheckBox4Click()
{
    guardSlot([this] {
        if (configurationPage->CheckBox4->isChecked() && !SetConfigOption(AddressOption)) {
            configurationPage->CheckBox4->setChecked(false);
            return;
        }
        configurationPage->CheckBox4->setChecked(SetConfigOption(4));
    });
}

void TPagesDlg::Edit1Click()
{
    if (!configurationPage->CheckBox5->isChecked())
        return;
    configurationPage->CheckBox5->setChecked(false);
    CheckBox5Click();
}

void TPagesDlg::Edit2Enter()
{
    if (!configurationPage->CheckBox4->isChecked())
        return;
    configurationPage->CheckBox4->setChecked(false);
    CheckBox4Click();
}
