#pragma once
// The 32-bit byte sum that closes the blocks of both p-code streams, and
// its big-endian store.

#include <cstddef>
#include <cstdint>

namespace render {

// The sum of n bytes, each taken as 0..255, modulo 2^32.
uint32_t byteSum(const uint8_t* bytes, size_t n);

// Stores value at at[0..3], most significant byte first.
inline void putBigEndian32(uint8_t* at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

}  // namespace render
