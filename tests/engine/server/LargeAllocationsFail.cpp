#include "tests/engine/server/LargeAllocationsFail.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace
{

std::atomic<std::size_t> failingFrom { std::numeric_limits<std::size_t>::max() };

} // namespace

LargeAllocationsFail::LargeAllocationsFail(std::size_t bytes)
{
    failingFrom.store(bytes);
}

LargeAllocationsFail::~LargeAllocationsFail()
{
    failingFrom.store(std::numeric_limits<std::size_t>::max());
}

// The program's own operator new and delete, on malloc and free as the library's are; the
// array and aligned forms keep the library's, which call these or pair among themselves.
void *operator new(std::size_t size)
{
    if (size >= failingFrom.load(std::memory_order_relaxed))
        throw std::bad_alloc();
    if (void *block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}
