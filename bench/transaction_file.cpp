// A transaction of 10,000 business objects with 10 fields each, every one linked forward to a
// connector, written to a transaction file and read back (with linking), against QDataStream
// writing and reading the same strings and integers to a file. The filer alone on those values
// is measured too, to tell the encoding from the building of the model objects. Prints the best
// time of each over several alternating rounds and the ratios to QDataStream.

#include "model/OBJBusinessObject.h"
#include "model/OBJConnection.h"
#include "model/OBJConnector.h"
#include "model/OBJTransaction.h"
#include "model/Objbusinessobjectfield.h"
#include "platform/TFiler.h"
#include "platform/TStream.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
constexpr int BusinessObjects = 10000;
constexpr int FieldsEach = 10;
constexpr int Rounds = 7;

void link(TConnectableObject &from, TConnectableObject &to, const std::string &codeFrom,
    const std::string &codeTo)
{
    auto forward = std::make_unique<TConnection>();
    forward->setCode(codeFrom);
    forward->setName(to.getName());
    forward->setDirection(TConnection::Forward);
    from.getConnections().add(std::move(forward));
    auto reverse = std::make_unique<TConnection>();
    reverse->setCode(codeTo);
    reverse->setName(from.getName());
    reverse->setDirection(TConnection::Reverse);
    to.getConnections().add(std::move(reverse));
}

std::unique_ptr<TTransaction> makeLargeTransaction()
{
    auto transaction = std::make_unique<TTransaction>();
    transaction->setCode("TX");
    transaction->setName("BusinessProcess1");
    TConnector *mail = transaction->getConnectors().add(std::make_unique<TConnector>("K", "Mail"));
    for (int i = 0; i < BusinessObjects; ++i) {
        auto node = std::make_unique<TBusinessObject>();
        std::string number = std::to_string(100000 + i);
        node->setCode("B" + number);
        node->setName("BusinessObject" + number);
        node->setTop(i % 700);
        node->setLeft(i * 3);
        node->setWidth(120);
        node->setHeight(80);
        for (int f = 0; f < FieldsEach; ++f) {
            std::string index = std::to_string(f);
            auto field = std::make_unique<TBusinessObjectField>(
                std::string("F") += index, std::string("Field") += index);
            field->setValue(std::string("Mail.Customer.Value") += index);
            node->getFields().add(std::move(field));
        }
        TBusinessObject *added = transaction->getBusinessObjects().add(std::move(node));
        link(*added, *mail, "L" + number, "R" + number);
    }
    return transaction;
}

// The values of a transaction file in order, as QDataStream is to write them.
struct ListMark {
    bool begin;
};
using Value = std::variant<ListMark, std::string, std::int32_t, bool>;

// Walks a transaction file value by value (the shape is known: markers, strings, integers and
// the booleans of notes, which the large transaction has none of).
std::vector<Value> valuesOf(const std::string &bytes)
{
    std::vector<Value> values;
    TMemoryStream stream(bytes);
    TReader reader(stream);
    while (reader.remaining() > 0) {
        char mark = bytes[bytes.size() - static_cast<std::size_t>(reader.remaining())];
        switch (mark) {
        case 0x00:
            reader.readListEnd();
            values.emplace_back(ListMark { false });
            break;
        case 0x01:
            reader.readListBegin();
            values.emplace_back(ListMark { true });
            break;
        case 0x06:
        case 0x0C:
            values.emplace_back(reader.readString());
            break;
        default:
            values.emplace_back(reader.readInteger());
            break;
        }
    }
    return values;
}

// The best time of each run, taken in alternating rounds so that all meet the same load on
// the machine.
std::vector<double> bestOfAlternating(const std::vector<std::function<void()>> &runs)
{
    std::vector<double> best(runs.size(), 1e300);
    for (int round = 0; round < Rounds; ++round) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            auto start = Clock::now();
            runs[i]();
            double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            best[i] = std::min(best[i], took);
        }
    }
    return best;
}

// Each round writes a new file: rewriting a truncated one makes some file systems flush the
// old contents first, which would measure the disk rather than the code.
void writeAndReadTransaction(const TTransaction &transaction, const std::string &path)
{
    std::filesystem::remove(path);
    {
        TFileStream stream(path, TFileStream::Mode::Create);
        TWriter writer(stream);
        transaction.writeData(writer);
        writer.flushBuffer();
    }
    TTransaction copy;
    TFileStream stream(path, TFileStream::Mode::OpenRead);
    TReader reader(stream);
    copy.readData(reader);
    copy.linkReferences();
    benchmark::DoNotOptimize(copy.getBusinessObjects().size());
}

// The filer alone on the same values as QDataStream: written, read back into strings.
void writeAndReadFilerValues(const std::vector<Value> &values, const std::string &path)
{
    std::filesystem::remove(path);
    {
        TFileStream stream(path, TFileStream::Mode::Create);
        TWriter writer(stream);
        for (const Value &value : values) {
            if (auto *mark = std::get_if<ListMark>(&value))
                mark->begin ? writer.writeListBegin() : writer.writeListEnd();
            else if (auto *text = std::get_if<std::string>(&value))
                writer.writeString(*text);
            else if (auto *number = std::get_if<std::int32_t>(&value))
                writer.writeInteger(*number);
            else
                writer.writeBoolean(std::get<bool>(value));
        }
        writer.flushBuffer();
    }
    TFileStream stream(path, TFileStream::Mode::OpenRead);
    TReader reader(stream);
    std::vector<std::string> strings;
    std::int64_t sum = 0;
    for (const Value &value : values) {
        if (auto *mark = std::get_if<ListMark>(&value))
            mark->begin ? reader.readListBegin() : reader.readListEnd();
        else if (std::holds_alternative<std::string>(value))
            strings.push_back(reader.readString());
        else if (std::holds_alternative<std::int32_t>(value))
            sum += reader.readInteger();
        else
            sum += reader.readBoolean();
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(strings.size());
}

void writeAndReadDataStream(const std::vector<Value> &values, const QString &path)
{
    QFile::remove(path);
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QDataStream out(&file);
        for (const Value &value : values) {
            if (auto *mark = std::get_if<ListMark>(&value))
                out << quint8(mark->begin ? 1 : 0);
            else if (auto *text = std::get_if<std::string>(&value))
                out << QByteArray::fromRawData(text->data(), static_cast<qsizetype>(text->size()));
            else if (auto *number = std::get_if<std::int32_t>(&value))
                out << qint32(*number);
            else
                out << std::get<bool>(value);
        }
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    std::vector<std::string> strings;
    std::int64_t sum = 0;
    for (const Value &value : values) {
        if (std::holds_alternative<ListMark>(value)) {
            quint8 mark;
            in >> mark;
            sum += mark;
        } else if (std::holds_alternative<std::string>(value)) {
            QByteArray text;
            in >> text;
            strings.emplace_back(text.constData(), static_cast<std::size_t>(text.size()));
        } else if (std::holds_alternative<std::int32_t>(value)) {
            qint32 number;
            in >> number;
            sum += number;
        } else {
            bool flag;
            in >> flag;
            sum += flag;
        }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(strings.size());
}

} // namespace

int main()
{
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::string filerPath = (folder / "bench-transaction-file.txn").string();
    std::string qtPath = (folder / "bench-transaction-file.qds").string();

    auto transaction = makeLargeTransaction();
    std::string bytes;
    {
        TMemoryStream stream;
        {
            TWriter writer(stream);
            transaction->writeData(writer);
        }
        bytes = stream.bytes();
    }
    std::vector<Value> values = valuesOf(bytes);

    std::vector<double> best = bestOfAlternating({
        [&] { writeAndReadTransaction(*transaction, filerPath); },
        [&] { writeAndReadFilerValues(values, filerPath); },
        [&] { writeAndReadDataStream(values, QString::fromStdString(qtPath)); },
    });
    std::filesystem::remove(filerPath);
    std::filesystem::remove(qtPath);
    double transactionFile = best[0];
    double filerValues = best[1];
    double dataStream = best[2];

    std::printf("transaction: %d business objects x %d fields, %zu bytes, %zu values\n",
        BusinessObjects, FieldsEach, bytes.size(), values.size());
    std::printf("transaction file write + read + link:   %8.3f ms   ratio %5.2f (goal 1.0)\n",
        transactionFile, transactionFile / dataStream);
    std::printf("filer alone, same values:               %8.3f ms   ratio %5.2f\n", filerValues,
        filerValues / dataStream);
    std::printf("reference: QDataStream same values      %8.3f ms\n", dataStream);
    return 0;
}
