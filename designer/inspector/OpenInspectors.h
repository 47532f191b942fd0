#pragma once

// The transaction editor's open inspectors: at most one per inspected object, in the order
// they were opened. It shows the inspector an object already has or opens one placed beside
// the object's panel, drops an entry when its inspector reports that it closed, closes the
// inspector of a node being deleted, and passes a message on to every open inspector.
// The windows belong to the owner given (the editor); the list only points to them and
// skips one that has gone.

#include "designer/inspector/UIObjectInspector.h"

#include <QColor>
#include <QPointer>
#include <QRect>

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

class TBusinessObject;
class TPersistentEx;

class OpenInspectors
{
public:
    using ServicesFactory = std::function<InspectorServices()>;

    OpenInspectors(QWidget *owner, ServicesFactory services);

    // The inspector of object, shown and brought to the front with the keyboard in it; a new
    // one is built, coloured and, when a panel is given (a node's), placed beside that panel.
    TfrmObjectInspector *showInspector(
        TPersistentEx &object, const QWidget *panel, const QColor &gridColor);
    // The open inspector of object, or null.
    TfrmObjectInspector *inspectorOf(const TPersistentEx *object) const;
    std::size_t size() const { return m_entries.size(); }

    // The inspector reported that it closes: its entry goes.
    void inspectorClosed(const QObject *inspector);
    // The node is being deleted: the first inspector open on it is closed and its entry goes.
    void closeInspectorOf(const TPersistentEx *object);
    // Sends the message to every open inspector, in the order they were opened.
    void relay(int message, std::intptr_t wParam, const std::any &lParam);

    // A drag over a business object's panel: a connector object is accepted; a connector
    // object's field or a method is not, but opens the business object's inspector (grid in
    // the panel's colour) so it can be dropped on a row there. A drag-over arriving while one
    // is handled (it lets window messages run) is refused at once.
    bool businessObjectDragOver(TBusinessObject &businessObject, const QWidget *panel,
        const QColor &panelColor, const DragObject &drag);
    // A connector object dropped on a business object's panel: binds it and rebuilds the
    // business object's open inspector. True when something was bound.
    bool businessObjectDrop(TBusinessObject &businessObject, const DragObject &drag);

private:
    struct Entry {
        QPointer<TfrmObjectInspector> inspector;
        const TPersistentEx *object;
    };

    // showInspector without taking the keyboard.
    TfrmObjectInspector *bringInspector(
        TPersistentEx &object, const QWidget *panel, const QColor &gridColor);

    QWidget *m_owner; // not owned
    ServicesFactory m_services;
    std::vector<Entry> m_entries;
    bool m_dropBusy = false;
};

// Where an inspector of height inspectorHeight goes beside a panel: its left is the panel's
// left within the canvas, taken as a screen coordinate; its middle is level with the panel's
// middle on the screen (halfHeightOnScreen), but its top is never above 0.
QPoint inspectorPlacement(
    const QRect &panelInCanvas, QPoint halfHeightOnScreen, int inspectorHeight);
