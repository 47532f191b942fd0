#pragma once

// TqevConnector: a line drawn between two sibling controls that it names (Control1 at its
// begin, Control2 at its end), with optional arrow heads (TqevArrows), one of eight dash
// styles and an optional caption along the line. It places and sizes itself over the line and
// recomputes when a named control moves or changes size; when a named control is freed, the
// name is emptied. It paints only its stroke, arrow heads and caption, and takes the mouse
// only on them (within MouseTolerance pixels): elsewhere in its rectangle the canvas, panels
// and lines below show and take the mouse. Qt routes no mouse event to a line itself; the
// unit's hook hands it the presses that hit it. It points to nothing it owns: Tag is the
// model object it was drawn for. TqevConnections lists every live line, however many there
// are.

#include "designer/editor/LineGeometry.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <unordered_map>
#include <vector>

class QPainter;
class TObject;
class TqevConnector;

class TqevArrows
{
public:
    explicit TqevArrows(TqevConnector &connector)
        : m_connector(connector)
    {
    }

    TqevArrowStyle BeginStyle() const { return m_settings.beginStyle; }
    void setBeginStyle(TqevArrowStyle style);
    TqevArrowStyle EndStyle() const { return m_settings.endStyle; }
    void setEndStyle(TqevArrowStyle style);
    int BeginSize() const { return m_settings.beginSize; }
    void setBeginSize(int size);
    int EndSize() const { return m_settings.endSize; }
    void setEndSize(int size);
    const ArrowSettings &settings() const { return m_settings; }

private:
    TqevConnector &m_connector; // the connector holding this object
    ArrowSettings m_settings;
};

class TqevConnector : public QWidget
{
    Q_OBJECT

public:
    // How far from what it paints, in pixels, a line still takes the mouse.
    static constexpr int MouseTolerance = 3;

    explicit TqevConnector(QWidget *parent);
    ~TqevConnector() override;

    const QString &Control1() const { return m_control1; }
    void setControl1(const QString &name);
    const QString &Control2() const { return m_control2; }
    void setControl2(const QString &name);
    // Both ends at once, named after the two sibling controls given (the editor knows them).
    void setControls(QWidget *first, QWidget *second);
    QColor LineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color);
    int LineWidth() const { return m_lineWidth; }
    void setLineWidth(int width);
    TqevLineStyle LineStyle() const { return m_lineStyle; }
    void setLineStyle(TqevLineStyle style);
    TqevConnectPoint ConnectToControl1() const { return m_connectTo1; }
    void setConnectToControl1(TqevConnectPoint point);
    TqevConnectPoint ConnectToControl2() const { return m_connectTo2; }
    void setConnectToControl2(TqevConnectPoint point);
    TqevArrows &Arrows() { return m_arrows; }
    const TqevArrows &Arrows() const { return m_arrows; }
    const QString &Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TObject *Tag() const { return m_tag; }
    void setTag(TObject *tag) { m_tag = tag; }

    // The ends in the parent's coordinates, as last computed.
    QPoint P1() const { return m_p1; }
    QPoint P2() const { return m_p2; }

    // Places the line again from its named controls (RecalcBounds).
    void RecalcBounds();
    // True when widget is one of the controls the line follows.
    bool follows(const QWidget *widget) const;
    // Whether the line takes the mouse at point (in its own coordinates): on what it paints,
    // or within MouseTolerance pixels of it.
    bool takesMouseAt(QPoint point) const;

Q_SIGNALS:
    void contextMenuRequested(TqevConnector *line, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // What the line paints now, in its own coordinates.
    LineShape shape() const;
    QWidget *namedSibling(const QString &name, QPointer<QWidget> &cache);
    void watch(QWidget *control);
    int margin() const;
    void paintArrow(
        QPainter &painter, TqevArrowStyle style, QPoint tip, QPoint other, int size) const;
    void paintCaption(QPainter &painter, QPoint begin, QPoint end) const;

    QString m_control1;
    QString m_control2;
    QPointer<QWidget> m_resolved1;
    QPointer<QWidget> m_resolved2;
    void setWatched(const QWidget *&watched, const QWidget *control);
    static void updateLooking(bool &looking, bool nowLooking);

    // The controls found last, kept to recognise them while they are being freed; each end
    // with a name but no control counts in TqevConnections as still looking.
    const QWidget *m_watched1 = nullptr;
    const QWidget *m_watched2 = nullptr;
    bool m_looking1 = false;
    bool m_looking2 = false;
    QColor m_lineColor = Qt::black;
    int m_lineWidth = 1;
    TqevLineStyle m_lineStyle = TqevLineStyle::lsSolid;
    TqevConnectPoint m_connectTo1 = TqevConnectPoint::cpAuto;
    TqevConnectPoint m_connectTo2 = TqevConnectPoint::cpAuto;
    TqevArrows m_arrows { *this };
    QString m_caption;
    TObject *m_tag = nullptr; // not owned
    QPoint m_p1;
    QPoint m_p2;
};

// The list of every live connector line, in the order they were made.
class TqevConnections
{
public:
    static TqevConnections &instance();

    void Add(TqevConnector *connector);
    void Remove(TqevConnector *connector);
    bool Contains(const TqevConnector *connector) const;
    std::size_t Count() const { return m_connectors.size(); }
    TqevConnector *Items(std::size_t index) const;

    // Whether a move or resize of widget may concern a line: it is the control of a line's
    // end, or some line has a name it has not found yet.
    bool mayConcern(const QWidget *widget) const;
    // Kept by the lines: the controls their ends were last found on, and how many lines still
    // look for a control by name.
    void followControl(const QWidget *control, int change);
    void lookForName(int change) { m_unresolved += change; }

private:
    TqevConnections() = default;
    std::vector<TqevConnector *> m_connectors; // not owned
    std::unordered_map<const QWidget *, int> m_followed;
    int m_unresolved = 0;
};
