#pragma once
// FNV-1a (64-bit): the hash tests pin output bytes with and name inputs by.

#include <cstddef>
#include <cstdint>

namespace test_support {

inline constexpr uint64_t kFnv1aStart = 0xcbf29ce484222325ull;

// Folds size bytes into hash; a run of calls hashes the bytes end to end.
inline uint64_t fnv1a(const void* data, size_t size, uint64_t hash = kFnv1aStart)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }
    return hash;
}

}  // namespace test_support
