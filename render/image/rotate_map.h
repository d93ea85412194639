#pragma once
// The pixel mapping of the eight turn and mirror members, shared by the
// byte families (visited in square tiles so that the transposing members
// stay within the cache), and the row gather of nearest sampling.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "render/image/rotate.h"

namespace render::image::detail {

constexpr bool transposes(Member m)
{
    return m == Member::kRotate90 || m == Member::kRotate270 || m == Member::kReflective90 ||
           m == Member::kReflective270;
}

// Calls copy(x', y', x, y) for every result pixel R(x', y') = S(x, y) of a
// w x h source.
template <Member M, class Copy>
void visitMember(int32_t w, int32_t h, Copy&& copy)
{
    constexpr int32_t kTile = 32;
    const int32_t rw = transposes(M) ? h : w;
    const int32_t rh = transposes(M) ? w : h;
    for (int32_t ty = 0; ty < rh; ty += kTile) {
        const int32_t yEnd = std::min(rh, ty + kTile);
        for (int32_t tx = 0; tx < rw; tx += kTile) {
            const int32_t xEnd = std::min(rw, tx + kTile);
            for (int32_t y = ty; y < yEnd; ++y) {
                for (int32_t x = tx; x < xEnd; ++x) {
                    if constexpr (M == Member::kRotate90) {
                        copy(x, y, y, h - 1 - x);
                    } else if constexpr (M == Member::kRotate180) {
                        copy(x, y, w - 1 - x, h - 1 - y);
                    } else if constexpr (M == Member::kRotate270) {
                        copy(x, y, w - 1 - y, x);
                    } else if constexpr (M == Member::kRotate0) {
                        copy(x, y, x, y);
                    } else if constexpr (M == Member::kReflective90) {
                        copy(x, y, w - 1 - y, h - 1 - x);
                    } else if constexpr (M == Member::kReflective180) {
                        copy(x, y, x, h - 1 - y);
                    } else if constexpr (M == Member::kReflective270) {
                        copy(x, y, y, x);
                    } else {
                        copy(x, y, w - 1 - x, y);
                    }
                }
            }
        }
    }
}

template <class Copy>
void visit(Member m, int32_t w, int32_t h, Copy&& copy)
{
    switch (m) {
    case Member::kRotate90:
        visitMember<Member::kRotate90>(w, h, copy);
        break;
    case Member::kRotate180:
        visitMember<Member::kRotate180>(w, h, copy);
        break;
    case Member::kRotate270:
        visitMember<Member::kRotate270>(w, h, copy);
        break;
    case Member::kRotate0:
        visitMember<Member::kRotate0>(w, h, copy);
        break;
    case Member::kReflective90:
        visitMember<Member::kReflective90>(w, h, copy);
        break;
    case Member::kReflective180:
        visitMember<Member::kReflective180>(w, h, copy);
        break;
    case Member::kReflective270:
        visitMember<Member::kReflective270>(w, h, copy);
        break;
    case Member::kReflective0:
        visitMember<Member::kReflective0>(w, h, copy);
        break;
    case Member::kScaling:
        break;
    }
}

// The turn that a matrix m asks for after scaling by s: the three right
// angles times s, or kRotate0 for anything else.
inline Member scaledTurn(const GMatrix& m, float s)
{
    if (m.a == 0 && m.b == s && m.c == -s && m.d == 0) {
        return Member::kRotate90;
    }
    if (m.a == -s && m.b == 0 && m.c == 0 && m.d == -s) {
        return Member::kRotate180;
    }
    if (m.a == 0 && m.b == -s && m.c == s && m.d == 0) {
        return Member::kRotate270;
    }
    return Member::kRotate0;
}

// out[i] = the pixel of row at columns[i], for i below count. Four loads
// go before their stores, so the loads do not wait on them.
template <class Word>
void gatherRow(const uint8_t* row, const int32_t* columns, int32_t count, Word* out)
{
    const auto at = [&](int32_t i) {
        Word v;
        std::memcpy(&v, row + static_cast<size_t>(columns[i]) * sizeof(Word), sizeof v);
        return v;
    };
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Word a = at(i);
        const Word b = at(i + 1);
        const Word c = at(i + 2);
        const Word d = at(i + 3);
        out[i] = a;
        out[i + 1] = b;
        out[i + 2] = c;
        out[i + 3] = d;
    }
    for (; i < count; ++i) {
        out[i] = at(i);
    }
}

// Releases a taken source and clears its pointer.
inline void releaseSource(VORAImage* image)
{
    VORAMem_Free(image->baseAddr);
    image->baseAddr = nullptr;
}

}  // namespace render::image::detail
