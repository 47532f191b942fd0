#pragma once

// The failure recovery window: one failed transaction's schema picture, phase data and code,
// its recovery points, the recovery run and its outcome. Created with the console as its
// parent (a separate window, so it takes input while the console runs modally) and kept to
// the end; closing it only hides it. It owns one RecoveryInfo per item of ComboBox1; the
// request layer fills the window through the show functions, the handlers send through it.

#include "monitor/recovery/RecoveryRows.h"

#include <QWidget>

#include <string>
#include <vector>

class HtmlGrid;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

class TForm3 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);

    // The list of recovery points: the previous items and their RecoveryInfo go, the list is
    // enabled and the first new item chosen (sending nothing).
    void showRecoveryPoints(const std::vector<RecoveryPointItem> &items);
    // Empties the list and frees every RecoveryInfo.
    void clearRecoveryPoints();
    // The RecoveryInfo of the chosen item; null while the list is empty.
    const RecoveryInfo *chosenPoint() const;
    // The header row and one row per parameter; editing as given.
    void showPhaseData(const std::vector<PhaseParam> &params, bool editable);
    // The grid's rows below the header, as they stand.
    std::vector<PhaseParam> phaseRows() const;
    // The status text and, after a success, the returned data with the list emptied and
    // disabled and editing off. A failure leaves list and grid as they are.
    void showRunOutcome(const RunOutcome &outcome);

    // Handlers.
    void ComboBox1Change(int index);
    bool AdvStringGrid1CellValidate(int column, int row, const std::string &newText);
    void Button2Click();
    void Button3Click();

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QLabel *Image2 = nullptr;
    HtmlGrid *AdvStringGrid1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QFrame *Panel9 = nullptr;
    QLabel *Image1 = nullptr;

private:
    void createPages();
    void createGrid();
    void createPointControls();
    void createLayout();
    void connectHandlers();

    std::vector<RecoveryInfo> m_points; // one per item of ComboBox1, in item order
};
