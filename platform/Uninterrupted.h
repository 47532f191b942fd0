#pragma once

// System calls on descriptors, made again when a signal cut them short, and the test for a
// call that would have had to wait on a non-blocking descriptor. The client socket, the file
// stream and the stand-in engine's connections share them.

#include <cerrno>
#include <sys/types.h>

// call's result, call being made again for as long as it fails with EINTR.
template <typename Call> auto uninterrupted(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// Whether a failed read or write would have had to wait.
inline bool wouldBlock(ssize_t result)
{
    return result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}
