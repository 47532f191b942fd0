#pragma once

// What every designer window test needs: a settings file of its own (ORVANEL_INI in a
// temporary folder), the recording prompter, a dialog runner, a clock moved by hand (object
// codes never wait for a real second), and, afterwards, no editor and no catalogues left.

#include "designer/shell/UIMain.h"
#include "designer/editor/UITransactionEditor.h"
#include "model/OBJConnector.h"
#include "model/OBJTransformer.h"
#include "platform/ClientSocket.h"
#include "platform/Clock.h"
#include "platform/qt/DialogRunner.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ShortWaits.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DesignerFixture : public testing::Test
{
protected:
    DesignerFixture()
        : m_ini("ORVANEL_INI", iniPath().c_str())
        , m_previousClock(installClock(std::make_unique<ManualClock>(
              std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)))))
        , m_dialogs([this](QDialog &dialog) { return answerDialog(dialog); })
    {
    }

    ~DesignerFixture() override
    {
        delete existingTransactionEditor();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setConnectorCollection(nullptr);
        setTransformerCollection(nullptr);
        installClock(std::move(m_previousClock));
    }

    std::string iniPath() const
    {
        return m_dir.filePath(QStringLiteral("orvanel.INI")).toStdString();
    }
    std::string filePath(const char *name) const
    {
        return m_dir.filePath(QLatin1String(name)).toStdString();
    }

    void writeIni(const std::string &text) const
    {
        QFile file(QString::fromStdString(iniPath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    std::string readIni() const { return readFile(iniPath()); }

    static std::string readFile(const std::string &path)
    {
        QFile file(QString::fromStdString(path));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().toStdString();
    }
    static void writeFile(const std::string &path, const std::string &bytes)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // A main window whose socket waits are short, as a test can afford.
    static std::unique_ptr<TfrmMain> makeMainWindow()
    {
        auto window = std::make_unique<TfrmMain>();
        window->ClientSocket1().setWaits(ShortWaits);
        return window;
    }

    // Answers the next modal dialogs, in order; with none left a dialog is cancelled.
    void onDialog(std::function<int(QDialog &)> answer)
    {
        m_dialogAnswers.push_back(std::move(answer));
    }
    int dialogCount() const { return m_dialogCount; }

    QTemporaryDir m_dir;
    ScopedVariable m_ini;
    ScopedPrompter prompts;

private:
    int answerDialog(QDialog &dialog)
    {
        ++m_dialogCount;
        if (m_dialogAnswers.empty())
            return QDialog::Rejected;
        auto answer = std::move(m_dialogAnswers.front());
        m_dialogAnswers.erase(m_dialogAnswers.begin());
        return answer(dialog);
    }

    std::unique_ptr<Clock> m_previousClock;
    ScopedDialogRunner m_dialogs;
    std::vector<std::function<int(QDialog &)>> m_dialogAnswers;
    int m_dialogCount = 0;
};
