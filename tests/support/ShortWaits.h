#pragma once

// The socket waits every test uses: the real ones scaled down five to ten times, short enough
// for a quick suite and long enough that a pause of one and a half read waits is told apart
// from one of half a wait under load (the sanitizer build included).

#include "platform/ClientSocket.h"

#include <chrono>

inline constexpr SocketWaits ShortWaits { .read = std::chrono::milliseconds(200),
    .write = std::chrono::milliseconds(200),
    .data = std::chrono::milliseconds(1000),
    .connect = std::chrono::milliseconds(1000) };

// The short waits with the wait for the first reply byte (and for each read) changed, for a
// test about exactly those waits.
constexpr SocketWaits shortWaitsWith(
    std::chrono::milliseconds data, std::chrono::milliseconds read = ShortWaits.read)
{
    SocketWaits waits = ShortWaits;
    waits.data = data;
    waits.read = read;
    return waits;
}
