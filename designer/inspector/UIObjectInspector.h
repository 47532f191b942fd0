#pragma once

// TfrmObjectInspector: a small stay-on-top window showing one model object (a node or the
// transaction) as rows of a property grid, one window per inspected object. It renames the
// object, chooses the servlet of a connector or transformer, takes the values of a business
// object's fields, sends a connector's changed configuration to the server and rebuilds the
// node from the answer. It reports to its owner, the transaction editor, by window messages.
//
// It does not own the inspected object: whoever deletes the object closes the inspector first.
// It frees itself when closed. Its exchanges let pending window messages run, so it checks
// after each that it still exists.

#include "designer/inspector/DragObjects.h"
#include "platform/qt/WindowMessage.h"
#include "regex/Regularexpression.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class ClientSocket;
enum class PropertyKind;
class PropertyGrid;
class PropertyItem;
class QKeyEvent;
class QStatusBar;
class QTabWidget;
class SocketMsg;
class TBusinessObject;
class TConditionalObject;
class TConnectableObject;
class TConnector;
class TPersistentEx;
class TTransformer;

// What an inspector reaches outside its window: the socket of the main window, the script
// regeneration (run only while the script viewer exists) and the statement editor.
struct InspectorServices {
    ClientSocket *socket = nullptr; // not owned
    std::function<void()> regenerateScript;
    std::function<void(TConditionalObject &)> openStatementEditor;
};

class TfrmObjectInspector : public QWidget
{
    Q_OBJECT

public:
    // The row pictures of ImageList1.
    enum Picture {
        FieldWithValue = 0,
        FieldWithoutValue = 1,
        ConnectorObjectField = 2,
        Method = 3
    };

    TfrmObjectInspector(QWidget *owner, TPersistentEx *object, InspectorServices services);
    ~TfrmObjectInspector() override;

    TPersistentEx *inspectedObject() const { return m_inspectedObject; }
    // Builds the rows of both grids from the object (and, for a transformer, the server).
    void refreshProperties();
    // The background of the run-time grid.
    void setGridColor(const QColor &color);
    // False while a servlet choice or configuration change waits for the rebuild: no drag
    // starts from the grid then.
    bool mousePressEnabled() const { return m_mousePressEnabled; }

    QWidget *Panel1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    PropertyGrid *rmInspector1 = nullptr;
    PropertyGrid *rmInspector2 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QList<QPixmap> ImageList1;
    RegexComponent::RegularExpression *RegularExpression1 = nullptr;

    // Grid events of rmInspector1.
    void rmInspector1EditorCreated(PropertyItem *row, QWidget *editor);
    void rmInspector1EditorKeyPress(PropertyItem *row, char &key);
    void rmInspector1EditorKeyUp(PropertyItem *row);
    void rmInspector1EditorExit(PropertyItem *row);
    void rmInspector1ItemIndexChanging(PropertyItem *from);
    void rmInspector1ComplexEdit(PropertyItem *row);
    void ComboEditorChange(PropertyItem *row, const std::string &choice);

    // Drag and drop. A drag starts from the name column of a connector's or business
    // object's inspector; the payload comes from the current row (nothing: no drag). Points
    // are in the grid's viewport; fromEditor says the event came through the row's text editor.
    std::optional<DragObject> rmInspector1StartDrag() const;
    bool rmInspector1DragOver(bool fromEditor, QPoint point, const DragObject &drag);
    void rmInspector1DragDrop(bool fromEditor, QPoint point, const DragObject &drag);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createPictures();
    void createPages();
    void createRegularExpression();
    void createMessageMap();
    void connectGridEvents();

    void WMRefreshInspector(const WindowMessageEvent &message);
    void WMRefreshFieldValues(const WindowMessageEvent &message);

    // True when the inspector still exists afterwards.
    bool addRuntimeRows();
    bool addTransformerRows(TTransformer &transformer);

    bool acceptsCharacter(const PropertyItem &row, char character) const;
    void takeFieldValue(PropertyItem &row);
    void sendConfiguration(TConnector &connector, const std::string &parameterName);
    void chooseConnector(TConnector &node, const std::string &choice);
    void chooseTransformer(TTransformer &node, const std::string &choice);
    void afterServletChange(const std::string &name);
    void showCaption(const std::string &servletName);

    bool filterGridMouse(QEvent *event);
    bool filterDrag(bool fromEditor, QWidget *widget, QEvent *event);
    void startDrag();
    void dropField(PropertyItem &row, const TConnectorObjectFieldDragObject &drag);
    void bind(TBusinessObject &businessObject, TConnector &connector);

    QPointer<QWidget> m_owner;
    TPersistentEx *m_inspectedObject; // not owned
    InspectorServices m_services;
    MessageMap m_messages;
    bool m_mousePressEnabled = true;
    bool dragOverBusy = false;
    std::optional<QPoint> m_pressPoint; // where a drag may start from
};
