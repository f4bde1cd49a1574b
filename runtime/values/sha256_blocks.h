// SHA-256's compression function on the processor's own SHA instructions, for digests of
// hundreds of megabytes: the system's provider may compute them in plain code (under Wine
// a quarter gigabyte a second, which makes checking a large suite take seconds).
#pragma once
#include <cstddef>
#include <cstdint>

namespace lumora {

// True when this processor has the SHA extensions (with SSSE3 and SSE4.1 beside them).
bool ProcessorHashesSha256();

// Runs SHA-256's compression over `blocks` 64-byte blocks at `data`, updating `state`
// (the eight words a, b, ..., h). Only where ProcessorHashesSha256().
void HashSha256Blocks(uint32_t state[8], const uint8_t* data, size_t blocks);

}  // namespace lumora
