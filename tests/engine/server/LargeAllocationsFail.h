#pragma once

// Makes every allocation through operator new of at least a given size, anywhere in the test
// program (the engine's threads included), throw std::bad_alloc while an instance lives: what
// the engine meets when its address space runs out in the middle of a large reply. One at a
// time.

#include <cstddef>

class LargeAllocationsFail
{
public:
    explicit LargeAllocationsFail(std::size_t bytes);
    ~LargeAllocationsFail();
    LargeAllocationsFail(const LargeAllocationsFail &) = delete;
    LargeAllocationsFail &operator=(const LargeAllocationsFail &) = delete;
};
