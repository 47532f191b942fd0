// A generated command script of 20,000 lines loaded into the script viewer (highlighting,
// gutter marks and a node per line included) and 1,000 characters typed into the editable
// columns of its field lines (each key read back into its field), against a plain
// QPlainTextEdit without highlighter loading the same text and taking the same keys in the
// same run. Both windows are shown on the offscreen platform and every key is painted.
// Prints the best time of each over alternating rounds and the ratio of the viewer to the
// plain editor; the goals are at most 2 for the load and 1.5 per key.

#include "designer/script/TfrmCommandScriptViewer.h"
#include "model/OBJBusinessObject.h"
#include "model/OBJTransaction.h"
#include "model/Objbusinessobjectfield.h"
#include "platform/TStringList.h"
#include "platform/qt/Latin1Text.h"
#include "widgets/CodeEditor.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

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
constexpr int ScriptLines = 20000;
constexpr int FieldsEach = 10;
constexpr int LinesPerObject = FieldsEach + 4; // create_bo, "{", the fields, "}", ""
constexpr int Keys = 1000;
constexpr int Rounds = 5;

// Appending to a named string sidesteps GCC 12's false -Wrestrict on "literal" + temporary.
std::string joined(const char *head, const std::string &tail)
{
    return std::string(head) += tail;
}

std::unique_ptr<TTransaction> makeTransaction()
{
    auto transaction = std::make_unique<TTransaction>();
    transaction->setCode("TX");
    transaction->setName("BusinessProcess1");
    for (int i = 0; i * LinesPerObject + 3 < ScriptLines; ++i) {
        auto node = std::make_unique<TBusinessObject>();
        std::string number = std::to_string(100000 + i);
        node->setCode(joined("B", number));
        node->setName(joined("BusinessObject", number));
        for (int f = 0; f < FieldsEach; ++f) {
            std::string index = std::to_string(f);
            auto field = std::make_unique<TBusinessObjectField>(
                joined("F", index), joined("Field", index));
            field->setValue(joined("Customer value ", index));
            node->getFields().add(std::move(field));
        }
        transaction->getBusinessObjects().add(std::move(node));
    }
    return transaction;
}

// The line and column of each key: inside the quotes of a field line, a different line for
// every key, walking down the script.
struct KeyPlace {
    int line;
    int column;
};

std::vector<KeyPlace> keyPlaces(const TStringList &script)
{
    std::vector<KeyPlace> places;
    for (std::size_t line = 0; line < script.count() && places.size() < Keys; line += 7) {
        const std::string &text = script.string(line);
        std::size_t quote = text.find('"');
        if (quote != std::string::npos && text.find(" = ") != std::string::npos)
            places.push_back({ static_cast<int>(line), static_cast<int>(quote) + 3 });
    }
    return places;
}

void typeKeys(QPlainTextEdit &editor, const std::vector<KeyPlace> &places)
{
    for (const KeyPlace &place : places) {
        QTextBlock block = editor.document()->findBlockByNumber(place.line);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + place.column);
        editor.setTextCursor(cursor);
        QTest::keyClick(&editor, Qt::Key_X);
        QCoreApplication::processEvents();
    }
}

double millisecondsOf(const std::function<void()> &run)
{
    auto start = Clock::now();
    run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    double load = 1e300;
    double typing = 1e300;
};

void report(const char *what, double viewer, double plain, double goal, double perItem)
{
    std::printf("%-10s viewer %9.2f  plain %9.2f  ratio %5.2f  (goal <= %.1f)\n", what,
        viewer / perItem, plain / perItem, viewer / plain, goal);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    auto transaction = makeTransaction();
    TStringList script;
    generateCommandScript(*transaction, script);
    std::vector<KeyPlace> places = keyPlaces(script);
    std::printf("script of %zu lines, %zu keys\n", script.count(), places.size());

    Figures viewerBest;
    Figures plainBest;
    for (int round = 0; round < Rounds; ++round) {
        auto viewer = std::make_unique<TfrmCommandScriptViewer>(nullptr, transaction.get());
        viewer->show();
        QPlainTextEdit plain;
        plain.resize(viewer->DCMemo1->size());
        plain.show();
        QCoreApplication::processEvents();

        double load = millisecondsOf([&] {
            viewer->loadScript(transaction.get(), script);
            QCoreApplication::processEvents();
        });
        double plainLoad = millisecondsOf([&] {
            QString text;
            for (const TStringList::Line &line : script) {
                if (!text.isEmpty())
                    text += u'\n';
                text += toQString(line.text);
            }
            plain.setPlainText(text);
            QCoreApplication::processEvents();
        });
        double typing = millisecondsOf([&] { typeKeys(*viewer->DCMemo1, places); });
        double plainTyping = millisecondsOf([&] { typeKeys(plain, places); });
        viewerBest = { std::min(viewerBest.load, load), std::min(viewerBest.typing, typing) };
        plainBest
            = { std::min(plainBest.load, plainLoad), std::min(plainBest.typing, plainTyping) };
    }
    std::printf("best of %d rounds\n", Rounds);
    report("load (ms)", viewerBest.load, plainBest.load, 2.0, 1.0);
    report("key (us)", viewerBest.typing * 1000, plainBest.typing * 1000, 1.5,
        static_cast<double>(places.size()));
    return 0;
}
