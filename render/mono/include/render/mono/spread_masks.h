#pragma once
// The edge masks of the mono band spread: which bits of a span's first, last
// or only byte keep the raster, and the one-dot masks of vertical lines.
// Column x is bit 7 - (x mod 8) of its byte.

#include <array>
#include <cstdint>

namespace render::mono {

namespace masks_detail {

constexpr std::array<uint8_t, 9> leftMasks()
{
    std::array<uint8_t, 9> m{};
    for (int n = 0; n <= 8; ++n) {
        m[n] = static_cast<uint8_t>(0xFF00u >> n);
    }
    return m;
}

constexpr std::array<uint8_t, 9> complement(const std::array<uint8_t, 9>& a)
{
    std::array<uint8_t, 9> m{};
    for (int n = 0; n <= 8; ++n) {
        m[n] = static_cast<uint8_t>(~a[n]);
    }
    return m;
}

// Entry s * 8 + e: the bits outside columns s..e - 1, all of them when e <= s.
constexpr std::array<uint8_t, 64> byteLeftMasks()
{
    std::array<uint8_t, 64> m{};
    const auto left = leftMasks();
    const auto notLeft = complement(left);
    for (int s = 0; s < 8; ++s) {
        for (int e = 0; e < 8; ++e) {
            m[s * 8 + e] = e > s ? static_cast<uint8_t>(left[s] | notLeft[e]) : uint8_t{0xFF};
        }
    }
    return m;
}

constexpr std::array<uint8_t, 64> complement64(const std::array<uint8_t, 64>& a)
{
    std::array<uint8_t, 64> m{};
    for (int n = 0; n < 64; ++n) {
        m[n] = static_cast<uint8_t>(~a[n]);
    }
    return m;
}

constexpr std::array<uint8_t, 8> verticalMasks()
{
    std::array<uint8_t, 8> m{};
    for (int b = 0; b < 8; ++b) {
        m[b] = static_cast<uint8_t>(~(0x80u >> b));
    }
    return m;
}

}  // namespace masks_detail

// The n most significant bits.
inline constexpr std::array<uint8_t, 9> LeftMask = masks_detail::leftMasks();
inline constexpr std::array<uint8_t, 9> NotLeftMask = masks_detail::complement(LeftMask);
// One byte's bits outside columns s..e - 1 (index s * 8 + e), and inside.
inline constexpr std::array<uint8_t, 64> BYTELeftMask = masks_detail::byteLeftMasks();
inline constexpr std::array<uint8_t, 64> BYTENotLeftMask = masks_detail::complement64(BYTELeftMask);
// Every bit but column b's.
inline constexpr std::array<uint8_t, 8> verticalMask = masks_detail::verticalMasks();

}  // namespace render::mono
