#pragma once
// Seeded noise for benchmark sources: the same bytes for a seed in every run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace bench {

// n bytes of mt19937 output for seed, four to a draw in host order.
inline std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t v = rng();
        std::memcpy(bytes.data() + i, &v, std::min<size_t>(4, n - i));
    }
    return bytes;
}

}  // namespace bench
