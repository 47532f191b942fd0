#pragma once

// The monitor's console: a dialog of six pages that stays open, modal, for the working life
// of the program. Every control carries its legacy name as objectName. A page's controls are
// members of that page only and are reached through it (statusPage->Button6); the controls
// here are the dialog's own: the tab control, the bottom panel and the popup menus. It owns
// the client socket the request layer talks through, the status pictures and the form
// storage of the host and port texts. It neither creates nor deletes the request layer except
// when connecting. Every handler runs inside the slot guard; a handler that would send a
// request does nothing while there is no request layer.

#include "platform/ClientSocket.h"

#include <QDialog>
#include <QList>
#include <QPixmap>

#include <memory>
#include <string>
#include <vector>

class BusyAnimation;
class BusyDisplay;
class ConfigurationPage;
class FailedTransactionsPage;
class FormStorage;
class ModelViews;
class ServletPage;
class StatusPage;
class TForm2;
class TForm3;
class EngineRequest;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QTabWidget;
class HtmlGrid;
class QTreeWidget;
class QTreeWidgetItem;
class SocketMsg;

// The pictures of ImageList2, by index.
enum class AlarmPicture { Running = 0, Red = 1, Amber = 2, Green = 3, Stopped = 4 };

// The alarm light after a failed-transaction listing: red while the engine is halted,
// otherwise amber when failures are listed and green when none are.
AlarmPicture alarmFor(bool engineRuns, bool failuresListed);

class TPagesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TPagesDlg(QWidget *parent = nullptr);
    ~TPagesDlg() override;

    void EnableAll();
    void DisableAll();
    // The busy display over the operator's actions; the request layer reports to it.
    BusyDisplay &busyDisplay() { return *m_busyDisplay; }
    // The fifteen controls EnableAll and DisableAll switch, in their order.
    std::vector<QWidget *> workingControls() const;

    // Sends one engine option (index 0 to 6) and says what its box should show afterwards.
    bool SetConfigOption(int index);

    // Puts a copy of the picture into Image2 and keeps its index in the "alarmIndex" property.
    void showAlarm(AlarmPicture picture);
    // Whether the engine runs, as far as the console knows: Button6 reads "Stop Engine".
    bool engineRuns() const;
    // Button6, Label3 ("Running since " or "Halted since " and the date) and the alarm.
    void showEngineState(bool running, const std::string &since, AlarmPicture alarm);

    // Whether a refilled tree is shown expanded: set by the user's last expanding (true) or
    // collapsing (false) of a node of that tree.
    bool processTreeExpanded = true;
    bool connectorTreeExpanded = true;
    bool nodeTreeExpanded = true;
    bool transformerTreeExpanded = true;

    // The node last shown in a page's grids in any of the three servlet trees; null after
    // its tree was refilled.
    QTreeWidgetItem *currentServletNode = nullptr;

    // The pages, in tab order; each owns the controls that lie on it.
    StatusPage *statusPage = nullptr;
    ConfigurationPage *configurationPage = nullptr;
    ServletPage *nodePage = nullptr;
    ServletPage *connectorPage = nullptr;
    ServletPage *transformerPage = nullptr;
    FailedTransactionsPage *failedPage = nullptr;

    // The code editor and the failure recovery window: separate windows with this dialog as
    // their parent, so they take input while it runs modally.
    TForm2 *Form2 = nullptr;
    TForm3 *Form3 = nullptr;

    // Handlers.
    void MaskEdit2KeyDown();
    void Button1Click();
    void Button6Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void CheckBox6Click();
    void Edit1Click();
    void Edit2Enter();
    void TabSheet2Enter() { }
    void TabSheet4Enter();
    void TabSheet7Enter();
    void TabSheet10Enter();

    // Handlers of the views (the model grid, the trees, the failed list and their popups).
    void TreeList1Expanded() { processTreeExpanded = true; }
    void TreeList1Collapsed() { processTreeExpanded = false; }
    void TreeList2Expanded() { connectorTreeExpanded = true; }
    void TreeList2Collapsed() { connectorTreeExpanded = false; }
    void TreeList3Expanded() { transformerTreeExpanded = true; }
    void TreeList3Collapsed() { transformerTreeExpanded = false; }
    void TreeList4Expanded() { nodeTreeExpanded = true; }
    void TreeList4Collapsed() { nodeTreeExpanded = false; }
    // A model action needs a model row with a name; without one nothing is sent.
    void SuspendModel1Click();
    void ActivateModel1Click();
    void DeleteModel1Click();
    void PopupMenu3Popup();
    void TreeList2Click();
    void TreeList3Click();
    void TreeList4Click();
    void TreeList2Change() { TreeList2Click(); }
    void TreeList3Change() { TreeList3Click(); }
    void TreeList4Change() { TreeList4Click(); }
    // Run and Halt act on, and are enabled by, the remembered node of the tree the menu
    // was opened on.
    void PopupMenu4Popup();
    void MenuItem1Click();
    void MenuItem2Click();
    void PopupMenu5Popup();
    void Node1Click();
    // Only values are edited, never labels: editing is on for any column but 0.
    void AdvStringGrid2SelectCell(int column, int row);
    void AdvStringGrid1SelectCell(int column, int row);
    // An edited parameter value goes to the servlet the grid was filled for; the result says
    // whether the grid keeps it (the engine took it).
    bool AdvStringGrid2CellValidate(int column, int row, const std::string &value);
    bool AdvStringGrid1CellValidate(int column, int row, const std::string &value);

    // Handlers of the recovery: the failed list's "Recovery manager" and "Delete ", the model
    // grid's "Edit".
    void N3Click();
    void Resetfailure1Click();
    void EditCode1Click();

    // Forgets the nodes of page's tree remembered anywhere, before the tree is refilled.
    void forgetServletNodes(const ServletPage &page);
    // The tree PopupMenu4 was last opened on; null before the first popup.
    ServletPage *popupPage() const { return m_popupPage; }

    QTabWidget *PageControl1 = nullptr;

    QFrame *Panel2 = nullptr;
    BusyAnimation *Animator1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *HelpBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *Image1 = nullptr;

    ClientSocket ClientSocket1;
    QList<QPixmap> ImageList2;
    QMenu *PopupMenu2 = nullptr;
    QAction *EditCode1 = nullptr;
    QAction *SuspendModel1 = nullptr;
    QAction *ActivateModel1 = nullptr;
    QAction *DeleteModel1 = nullptr;
    QMenu *PopupMenu3 = nullptr;
    QAction *Resetfailure1 = nullptr;
    QAction *N3 = nullptr;
    QMenu *PopupMenu4 = nullptr;
    QAction *MenuItem1 = nullptr;
    QAction *MenuItem2 = nullptr;
    QMenu *PopupMenu5 = nullptr;
    QAction *Node1 = nullptr;
    FormStorage *FormStorage1 = nullptr; // a child of the dialog

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPages();
    void createBottomPanel();
    void createImageList();
    void createPopupMenus();
    void createFormStorage();
    void connectHandlers();
    void connectOptionBoxes();
    void connectViewHandlers();
    void createRecoveryWindows();
    void connectRecoveryHandlers();
    void connectServletPage(ServletPage *page, void (TPagesDlg::*click)(),
        void (TPagesDlg::*expanded)(), void (TPagesDlg::*collapsed)(), QMenu *popup);

    void runModelAction(
        const char *label, void (EngineRequest::*action)(std::string), bool putSelectionBack);
    void servletTreeClick(ServletPage &page);
    void connectParameterEditing(ServletPage *page, void (TPagesDlg::*selectCell)(int, int),
        bool (TPagesDlg::*validate)(int, int, const std::string &));
    bool sendParameter(ServletPage &page, int row, const std::string &value);
    void runOrHalt(void (EngineRequest::*command)(const std::string &, const std::string &));

    void connectToEngine();
    void releaseLockBeforeReconnect();
    void setOptionBox(QCheckBox *box, int index);
    bool sendOption(SocketMsg &msg);
    void setWorkingControlsEnabled(bool enabled);

    std::unique_ptr<BusyDisplay> m_busyDisplay;
    // True while EnableAll or DisableAll runs: a focus move they cause is not the operator's.
    bool m_switchingControls = false;
    ServletPage *m_popupPage = nullptr;
    ServletPage *m_currentServletPage = nullptr; // the page of currentServletNode
};
