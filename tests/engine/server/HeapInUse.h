#pragma once

// Bytes the whole test process holds on its heap right now, from whichever allocator the
// build uses (the sanitizer's or the C library's), so a test can measure what the engine
// keeps in memory.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime; its header does not come with every compiler.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

inline std::size_t heapInUse()
{
    return __sanitizer_get_current_allocated_bytes();
}
#else
#include <malloc.h>

inline std::size_t heapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
#endif
