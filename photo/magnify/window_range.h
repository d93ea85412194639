#pragma once
// The smallest and largest value of a 25-byte window, which both
// edge-directed kernels binarise at, and the window binarised.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace photo::magnify {

// Smallest and largest of the 25 bytes, 16 at a time: positions 0 to 15 and
// 9 to 24 overlap, which changes neither. The folds use only shuffles of
// 32-bit lanes and shifts, which every x86-64 has.
using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Words8 = uint16_t __attribute__((vector_size(16)));
using Quads4 = uint32_t __attribute__((vector_size(16)));

template <class Pick>
inline int fold(Bytes16 v, Pick pick)
{
    v = pick(v, reinterpret_cast<Bytes16>(__builtin_shuffle(reinterpret_cast<Quads4>(v), Quads4{2, 3, 2, 3})));
    v = pick(v, reinterpret_cast<Bytes16>(__builtin_shuffle(reinterpret_cast<Quads4>(v), Quads4{1, 1, 1, 1})));
    v = pick(v, reinterpret_cast<Bytes16>(reinterpret_cast<Quads4>(v) >> 16));
    v = pick(v, reinterpret_cast<Bytes16>(reinterpret_cast<Words8>(v) >> 8));
    return v[0];
}

// {smallest, largest}
inline std::pair<int, int> range(const unsigned char* guide)
{
    Bytes16 first, second;
    std::memcpy(&first, guide, 16);
    std::memcpy(&second, guide + 9, 16);
    const auto lower = [](Bytes16 a, Bytes16 b) { return a < b ? a : b; };
    const auto higher = [](Bytes16 a, Bytes16 b) { return a > b ? a : b; };
    return {fold(lower(first, second), lower), fold(higher(first, second), higher)};
}

// Bit p set where window[p] > threshold, 16 bytes at a time (positions 0
// to 15 and 9 to 24, whose overlap agrees).
inline uint32_t aboveMask(const unsigned char* window, int threshold)
{
    if (threshold < 0)
        return 0x1FFFFFFu;
    if (threshold > 254)
        return 0;
    const Bytes16 limit = Bytes16{} + static_cast<unsigned char>(threshold);
    Bytes16 first, second;
    std::memcpy(&first, window, 16);
    std::memcpy(&second, window + 9, 16);
    const auto low = static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(first > limit)));
    const auto high = static_cast<uint32_t>(_mm_movemask_epi8(reinterpret_cast<__m128i>(second > limit)));
    return low | high << 9;
}

}  // namespace photo::magnify
