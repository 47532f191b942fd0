// The designer's canvas at size. Opening: a transaction file of 500 business objects joined
// by 1,000 links is read and its tab shown (panels and lines built, laid out and painted),
// against building as many plain child widgets under one parent (one per panel, each with a
// label, and one per line). Dragging: one panel holding 50 links is moved across 100
// positions (its lines following each step), against moving one plain widget the same way.
// Both are shown on the offscreen platform. Prints the best time of each over alternating
// rounds and the ratio of the canvas to the plain widgets; the goals are at most 2 for the
// opening and 3 per drag step.

#include "designer/DesignerMessages.h"
#include "designer/NodePanel.h"
#include "designer/TransactionFile.h"
#include "designer/TransactionHandover.h"
#include "designer/UITransactionEditor.h"
#include "model/OBJTransaction.h"
#include "model/TransactionLinks.h"
#include "platform/Clock.h"
#include "platform/qt/WindowMessage.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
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

using Clock = std::chrono::steady_clock;
constexpr int Nodes = 500;
constexpr int Links = 1000;
constexpr int LinksOfTheDraggedNode = 50;
constexpr int Columns = 25;
constexpr int Steps = 100;
constexpr int Rounds = 5;

QPoint placeOf(int index)
{
    return { 20 + (index % Columns) * 170, 20 + (index / Columns) * 80 };
}

// Node 0 holds 50 links to its neighbours in the list; the rest join each node to the next
// ones, so every node has a few.
std::unique_ptr<TTransaction> makeTransaction()
{
    auto transaction = std::make_unique<TTransaction>();
    transaction->setCode("TX");
    transaction->setName("BusinessProcess1");
    std::vector<TBusinessObject *> nodes;
    for (int i = 0; i < Nodes; ++i) {
        auto node = std::make_unique<TBusinessObject>();
        node->setCode(std::string("B") += std::to_string(100000 + i));
        node->setName(std::string("BusinessObject") += std::to_string(i + 1));
        node->setLeft(placeOf(i).x());
        node->setTop(placeOf(i).y());
        node->setWidth(150);
        node->setHeight(52);
        nodes.push_back(transaction->getBusinessObjects().add(std::move(node)));
    }
    int made = 0;
    for (int i = 1; i <= LinksOfTheDraggedNode; ++i, ++made)
        makeLink(*nodes[0], *nodes[static_cast<std::size_t>(i)], false);
    for (int step = 1; made < Links; ++step) {
        for (int i = 1; i + step < Nodes && made < Links; ++i, ++made)
            makeLink(*nodes[static_cast<std::size_t>(i)],
                *nodes[static_cast<std::size_t>(i + step)], false);
    }
    return transaction;
}

double millisecondsOf(const std::function<void()> &run)
{
    auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void buildPlainWidgets(QWidget &parent)
{
    for (int i = 0; i < Nodes; ++i) {
        auto *panel = new QWidget(&parent);
        panel->setGeometry(QRect(placeOf(i), QSize(150, 52)));
        panel->setAutoFillBackground(true);
        auto *label = new QLabel(QStringLiteral("BusinessObject"), panel);
        label->setGeometry(34, 18, 112, 20);
        panel->show();
    }
    for (int i = 0; i < Links; ++i) {
        auto *line = new QWidget(&parent);
        line->setGeometry(QRect(placeOf(i % Nodes) + QPoint(150, 20), QSize(20, 12)));
        line->show();
    }
    QCoreApplication::processEvents();
}

void dragAcross(QWidget &widget)
{
    QPoint start = widget.pos();
    for (int step = 1; step <= Steps; ++step) {
        widget.move(start + QPoint(step * 7, step * 3));
        QCoreApplication::processEvents();
    }
    widget.move(start);
}

void report(const char *what, double canvas, double plain, double goal)
{
    std::printf("%-16s canvas %9.3f  plain %9.3f  ratio %5.2f  (goal <= %.1f)\n", what, canvas,
        plain, canvas / plain, goal);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    installClock(std::make_unique<ManualClock>(
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000))));
    QTemporaryDir folder;
    std::string path = QDir(folder.path()).filePath(QStringLiteral("big.tra")).toStdString();
    writeTransactionFile(*makeTransaction(), path);
    std::printf("%d business objects, %d links, %d of them on the dragged node\n", Nodes, Links,
        LinksOfTheDraggedNode);

    double openBest = 1e300, plainOpenBest = 1e300, dragBest = 1e300, plainDragBest = 1e300;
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
    }
    std::printf("best of %d rounds\n", Rounds);
    report("open tab (ms)", openBest, plainOpenBest, 2.0);
    report("drag step (us)", dragBest * 1000 / Steps, plainDragBest * 1000 / Steps, 3.0);
    return 0;
}
