#pragma once

// The fuzz target over the request decoder and the request handler. The first input byte
// picks a request name (so the handler's families are reached), the rest is decoded as wire
// bytes. Returns false when a reply breaks an invariant: every reply carries
// "sysResultStatus" exactly "0" or "-1", and a refusal carries its reason.

#include <cstddef>
#include <cstdint>

bool handleFuzzInput(const std::uint8_t *data, std::size_t size);
