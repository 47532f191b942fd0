#pragma once

// A console dialog on the offscreen platform with everything a test changes put back:
// the settings file lives in a temporary folder (KESTROW_INI), message boxes are recorded,
// the request layer and the lock flag start and end empty, and socket waits are short.
// Servers listen on ports of four digits, since the port field holds no more.

#include "monitor/console/ConfigurationPage.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/RuntimeConsole.h"
#include "monitor/console/StatusPage.h"
#include "platform/qt/Latin1Text.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/ShortWaits.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>

// What the Status and Configuration pages show of the engine, compared as one value.
struct ShownState {
    std::string button6, label3, label4, label15, label16, label14;
    int alarm = -1; // the ImageList2 index in Image2; -1 before any
    std::string ticked; // the option boxes 6,1,2,3,4,5 as "x" (ticked) or "-"
    std::string edit2, edit1;

    bool operator==(const ShownState &) const = default;
    friend std::ostream &operator<<(std::ostream &out, const ShownState &s)
    {
        return out << "{" << s.button6 << " | " << s.label3 << " | " << s.label4 << "," << s.label15
                   << "," << s.label16 << "," << s.label14 << " | alarm " << s.alarm << " | "
                   << s.ticked << " | " << s.edit2 << " | " << s.edit1 << "}";
    }
};

inline ShownState shownState(const TPagesDlg &dialog)
{
    std::string ticked;
    for (QCheckBox *box :
        { dialog.configurationPage->CheckBox6, dialog.configurationPage->CheckBox1,
            dialog.configurationPage->CheckBox2, dialog.configurationPage->CheckBox3,
            dialog.configurationPage->CheckBox4, dialog.configurationPage->CheckBox5 })
        ticked += box->isChecked() ? "x" : "-";
    QVariant alarm = dialog.statusPage->Image2->property("alarmIndex");
    return { toStdString(dialog.statusPage->Button6->text()),
        toStdString(dialog.statusPage->Label3->text()),
        toStdString(dialog.statusPage->Label4->text()),
        toStdString(dialog.statusPage->Label15->text()),
        toStdString(dialog.statusPage->Label16->text()),
        toStdString(dialog.statusPage->Label14->text()), alarm.isValid() ? alarm.toInt() : -1,
        ticked, toStdString(dialog.configurationPage->Edit2->text()),
        toStdString(dialog.configurationPage->Edit1->text()) };
}

// A scripted server on a free port from 2000 to 9999.
inline std::unique_ptr<ScriptedServer> startShortPortServer()
{
    static std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> ports(2000, 9999);
    for (int attempt = 0; attempt < 50; ++attempt) {
        try {
            return std::make_unique<ScriptedServer>(ports(random));
        } catch (const std::runtime_error &) {
        }
    }
    throw std::runtime_error("no free port of four digits");
}

// Restores the request layer globals when a test ends, however it ends.
struct GlobalsReset {
    GlobalsReset() { resetEngineRequestGlobals(); }
    ~GlobalsReset() { resetEngineRequestGlobals(); }
};

class ConsoleFixture : public testing::Test
{
protected:
    ConsoleFixture()
    {
        dialog.ClientSocket1.setWaits(ShortWaits);
        dialog.show();
    }

    std::string iniPath() const { return toStdString(folder.filePath(QStringLiteral("k.INI"))); }

    // Types the target into the connection fields and presses Enter in the host field.
    void connectTo(const QString &host, const QString &port)
    {
        dialog.configurationPage->MaskEdit2->setText(host);
        dialog.configurationPage->MaskEdit3->setText(port);
        QTest::keyClick(dialog.configurationPage->MaskEdit2, Qt::Key_Return);
    }
    void connectTo(const ScriptedServer &target)
    {
        connectTo(QStringLiteral("127.0.0.1"), QString::number(target.port()));
    }

    // A request layer made directly on the test server, without a connect.
    EngineRequest &makeRequestLayer()
    {
        dialog.ClientSocket1.setAddress("127.0.0.1");
        dialog.ClientSocket1.setPort(server->port());
        setEngineRequest(std::make_unique<EngineRequest>(dialog));
        return *engineRequest();
    }

    // The requests the server received, probes left out, by their "sysRequest".
    static std::vector<std::string> requestNames(const ScriptedServer &target)
    {
        std::vector<std::string> names;
        for (const SocketMsg &message : target.messages())
            names.push_back(message.value("sysRequest"));
        return names;
    }

    QTemporaryDir folder;
    ScopedVariable iniVariable { "KESTROW_INI", iniPath().c_str() };
    ScopedPrompter prompts;
    std::unique_ptr<ScriptedServer> server = startShortPortServer();
    TPagesDlg dialog;
    GlobalsReset globals; // after the dialog: the request layer goes before the dialog it uses
};
