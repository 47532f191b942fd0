// The designer's canvas at size. Opening: a transaction file of 500 business objects joined
// by 1,000 links is read and its tab shown (panels and lines built, laid out and painted),
// against building as many plain child widgets under one parent (one per panel, each with a
// label, and one per line). Dragging: one panel holding 50 links is moved across 100
// positions (its lines following each step), against two references: moving one plain widget
// among blank plain "lines" (the bare one), and the fair one, a plain widget among plain
// panels under one plain widget painting the same 1,000 lines (the strokes only, the panels
// showing around them), 50 of them following it at each step.
// All are shown on the offscreen platform. Prints the best time of each over alternating
// rounds and the ratio of the canvas to its reference; the goals are at most 2 for the
// opening and 3 per drag step against the fair reference.

#include "bench/BigTransaction.h"
#include "designer/shell/DesignerApplication.h"
#include "designer/common/DesignerMessages.h"
#include "designer/editor/NodePanel.h"
#include "designer/shell/TransactionFile.h"
#include "designer/common/TransactionHandover.h"
#include "designer/editor/UITransactionEditor.h"
#include "model/OBJTransaction.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/qt/WindowMessage.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace bigTransaction;
using Clock = std::chrono::steady_clock;
constexpr int Steps = 100;
constexpr int Rounds = 5;

double millisecondsOf(const std::function<void()> &run)
{
    auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The fair reference's lines: one plain widget over the panels paints every line's stroke,
// each between two panels' facing sides; the lines of a moved panel are placed again (their
// old and new boxes repainted) when asked.
class PlainLines : public QWidget
{
public:
    explicit PlainLines(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
    }

    void join(QWidget *from, QWidget *to)
    {
        m_lines.push_back({ from, to, {}, {}, {} });
        place(m_lines.back());
    }

    void follow(const QWidget *moved)
    {
        for (Line &line : m_lines) {
            if (line.from != moved && line.to != moved)
                continue;
            update(line.box);
            place(line);
            update(line.box);
        }
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setPen(QPen(QColor(0, 0, 128), 2));
        for (const Line &line : m_lines) {
            if (event->region().intersects(line.box))
                painter.drawLine(line.p1, line.p2);
        }
    }

private:
    struct Line {
        QWidget *from;
        QWidget *to;
        QPoint p1, p2;
        QRect box;
    };

    static void place(Line &line)
    {
        QRect a = line.from->geometry();
        QRect b = line.to->geometry();
        line.p1 = QPoint(a.right() + 1, a.center().y());
        line.p2 = QPoint(b.left(), b.center().y());
        line.box = QRect(line.p1, line.p2).normalized().adjusted(-9, -9, 9, 9);
    }

    std::vector<Line> m_lines;
};

QWidget *plainPanel(QWidget &parent, int i)
{
    auto *panel = new QWidget(&parent);
    panel->setGeometry(QRect(placeOf(i), QSize(150, 52)));
    panel->setAutoFillBackground(true);
    auto *label = new QLabel(QStringLiteral("BusinessObject"), panel);
    label->setGeometry(34, 18, 112, 20);
    panel->show();
    return panel;
}

// The fair reference of a drag: panels joined as the canvas joins its nodes, the lines
// painted by one plain widget.
PlainLines *buildPlainLinkedWidgets(QWidget &parent)
{
    std::vector<QWidget *> panels;
    for (int i = 0; i < Nodes; ++i)
        panels.push_back(plainPanel(parent, i));
    auto *lines = new PlainLines(&parent);
    auto join = [&](int from, int to) {
        lines->join(panels[static_cast<std::size_t>(from)], panels[static_cast<std::size_t>(to)]);
    };
    int made = 0;
    for (int i = 1; i <= LinksOfTheDraggedNode; ++i, ++made)
        join(0, i);
    for (int step = 1; made < Links; ++step) {
        for (int i = 1; i + step < Nodes && made < Links; ++i, ++made)
            join(i, i + step);
    }
    lines->show();
    QCoreApplication::processEvents();
    return lines;
}

void buildPlainWidgets(QWidget &parent)
{
    for (int i = 0; i < Nodes; ++i)
        plainPanel(parent, i);
    for (int i = 0; i < Links; ++i) {
        auto *line = new QWidget(&parent);
        line->setGeometry(QRect(placeOf(i % Nodes) + QPoint(150, 20), QSize(20, 12)));
        line->show();
    }
    QCoreApplication::processEvents();
}

void dragAcross(QWidget &widget, const std::function<void()> &follow = [] {})
{
    QPoint start = widget.pos();
    for (int step = 1; step <= Steps; ++step) {
        widget.move(start + QPoint(step * 7, step * 3));
        follow();
        QCoreApplication::processEvents();
    }
    widget.move(start);
    follow();
}

void report(const char *what, double canvas, double plain, const char *goal)
{
    std::printf("%-26s canvas %9.3f  reference %9.3f  ratio %5.2f  (goal %s)\n", what, canvas,
        plain, canvas / plain, goal);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    setUpDesignerApplication(application);
    // What a person would answer (reading a file shows five boxes) is answered at once, unseen.
    installPrompter(nullptr);
    installClock(std::make_unique<ManualClock>(
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000))));
    QTemporaryDir folder;
    std::string path = QDir(folder.path()).filePath(QStringLiteral("big.tra")).toStdString();
    writeTransactionFile(*makeTransaction(), path);
    std::printf("%d business objects, %d links, %d of them on the dragged node\n", Nodes, Links,
        LinksOfTheDraggedNode);

    double openBest = 1e300, plainOpenBest = 1e300, dragBest = 1e300, plainDragBest = 1e300,
           fairDragBest = 1e300;
    for (int round = 0; round < Rounds; ++round) {
        // A fresh editor each round: the time is that of showing a tab, not of leaving one.
        auto *editor = getTransactionEditor(nullptr);
        editor->resize(1600, 1000);
        editor->show();
        QCoreApplication::processEvents();
        openBest = std::min(openBest, millisecondsOf([&] {
            sendMessage(
                editor, WM_OPENTRANSACTION, 0, TransactionHandover(readTransactionFile(path)));
            QCoreApplication::processEvents();
        }));
        TConnectableObject &dragged
            = *editor->currentTransaction()->getBusinessObjects().begin()->second;
        NodePanel *panel = editor->findObjectPanel(dragged);
        dragBest = std::min(dragBest, millisecondsOf([&] { dragAcross(*panel); }));
        delete editor;

        QWidget plain;
        plain.resize(1600, 1000);
        plain.show();
        QCoreApplication::processEvents();
        plainOpenBest = std::min(plainOpenBest, millisecondsOf([&] { buildPlainWidgets(plain); }));
        QWidget *first = plain.findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        plainDragBest = std::min(plainDragBest, millisecondsOf([&] { dragAcross(*first); }));

        QWidget linked;
        linked.resize(1600, 1000);
        linked.show();
        QCoreApplication::processEvents();
        PlainLines *lines = buildPlainLinkedWidgets(linked);
        QWidget *linkedPanel = linked.findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        fairDragBest = std::min(fairDragBest, millisecondsOf([&] {
            dragAcross(*linkedPanel, [lines, linkedPanel] { lines->follow(linkedPanel); });
        }));
    }
    std::printf("best of %d rounds\n", Rounds);
    report("open tab (ms)", openBest, plainOpenBest, "<= 2.0");
    report("drag step, fair ref (us)", dragBest * 1000 / Steps, fairDragBest * 1000 / Steps,
        "<= 3.0");
    report("drag step, bare ref (us)", dragBest * 1000 / Steps, plainDragBest * 1000 / Steps,
        "shown only");
    return 0;
}
