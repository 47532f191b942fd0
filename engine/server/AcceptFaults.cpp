/*
 * Holds a test's faults in one process-wide atomic pointer; acceptFailure asks them for a step's
 * errno, and failIfAsked throws what that step would throw.
 */
#include "engine/server/AcceptFaults.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <system_error>

namespace
{

std::atomic<AcceptFaults *> installed { nullptr };

} // namespace

AcceptFaults *installAcceptFaults(AcceptFaults *faults)
{
    // acq_rel: the swap publishes the new faults to other threads and hands back the old ones for
    // restoring.
    return installed.exchange(faults, std::memory_order_acq_rel);
}

int acceptFailure(AcceptStep step)
{
    AcceptFaults *faults = installed.load(std::memory_order_acquire);
    return faults ? faults->failure(step) : 0;
}

void failIfAsked(AcceptStep step)
{
    int error = acceptFailure(step);
    if (error == ENOMEM)
        throw std::bad_alloc();
    if (error != 0)
        throw std::system_error(error, std::generic_category(), "made to fail");
}
