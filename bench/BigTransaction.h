#pragma once

// The large transaction the canvas benchmarks open: 500 business objects in a grid of 25
// columns, joined by 1,000 links, 50 of them on the first node.

#include "model/OBJTransaction.h"
#include "model/TransactionLinks.h"

#include <QPoint>

#include <memory>
#include <string>
#include <vector>

namespace bigTransaction
{

constexpr int Nodes = 500;
constexpr int Links = 1000;
constexpr int LinksOfTheDraggedNode = 50;
constexpr int Columns = 25;

inline QPoint placeOf(int index)
{
    return { 20 + (index % Columns) * 170, 20 + (index / Columns) * 80 };
}

// Node 0 holds 50 links to its neighbours in the list; the rest join each node to the next
// ones, so every node has a few.
inline std::unique_ptr<TTransaction> makeTransaction()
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

} // namespace bigTransaction
