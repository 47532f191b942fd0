#pragma once

// The console with its recovery windows and a request layer on the scripted test server:
// failed lines to pick, the recovery window's list and status as plain values, and a cell
// edit made as the operator makes it.

#include "monitor/recovery/CodeEditor.h"
#include "monitor/recovery/TransFlow.h"
#include "tests/monitor/views/ViewsFixture.h"
#include "widgets/HtmlGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>

#include <string>
#include <vector>

inline std::vector<std::string> comboItems(const QComboBox *combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo->count(); ++i)
        items.push_back(toStdString(combo->itemText(i)));
    return items;
}

// A line of the failed list: Id, Date/Time, Model, Initiated By, Error Message, Connector
// Involved, Recovery Points.
inline FailedTransRow failedLine(
    std::string id, std::string model, std::string error = "Timeout", std::string phase = "2")
{
    return { std::move(id), "2026-01-02 10:00:00", std::move(model), "Kestrow", std::move(error),
        "ConnX", std::move(phase) };
}

class RecoveryFixture : public ViewsFixture
{
protected:
    void SetUp() override
    {
        ViewsFixture::SetUp();
        ASSERT_NE(dialog.Form3, nullptr);
        ASSERT_NE(dialog.Form2, nullptr);
    }

    TForm3 &form3() { return *dialog.Form3; }
    TForm2 &form2() { return *dialog.Form2; }

    // Shows the lines in the failed list and selects the lines first to last (counted from 0);
    // none when last comes before first.
    void showFailedLines(const std::vector<FailedTransRow> &lines, int first = 0, int last = 0)
    {
        dialog.failedPage->showFailedTrans(lines);
        if (last >= first)
            dialog.failedPage->ListView2->setSelectedRows(first + 1, last + 1);
    }

    std::string status() const { return toStdString(dialog.Form3->StatusBar1->currentMessage()); }

    // Opens the cell's editor on the Data page, types text over it and presses Enter.
    void editCell(int column, int row, const QString &text)
    {
        HtmlGrid *grid = form3().AdvStringGrid1;
        form3().PageControl1->setCurrentWidget(form3().TabSheet2);
        QApplication::setActiveWindow(&form3());
        grid->setFocus();
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {}, grid->cellRect(column, row).center());
        QTest::keyClick(grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "no cell editor opened";
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([grid] { return !grid->isEditing(); }, 2000));
    }
};
