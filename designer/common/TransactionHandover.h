#pragma once

// The lParam of WM_OPENTRANSACTION: a transaction handed to the editor. The receiver takes
// it out with take(); when no receiver does (the message was dropped with its window), the
// transaction is freed with the last copy of the handover.

#include "model/OBJTransaction.h"

#include <memory>

class TransactionHandover
{
public:
    explicit TransactionHandover(std::unique_ptr<TTransaction> transaction)
        : m_slot(std::make_shared<std::unique_ptr<TTransaction>>(std::move(transaction)))
    {
    }

    // The transaction, now the caller's; null when it was taken before.
    std::unique_ptr<TTransaction> take() const { return std::move(*m_slot); }
    TTransaction *get() const { return m_slot->get(); }

private:
    std::shared_ptr<std::unique_ptr<TTransaction>> m_slot;
};
