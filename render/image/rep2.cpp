// The Rep2 word coder.

#include "render/image/rep2.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/core/memory.h"

namespace render::image {
namespace {

constexpr uint16_t kEmpty = 256;

// Rows back of references 3 to 7.
constexpr uint32_t kRowsBack[5] = {1, 3, 6, 8, 12};

// Whole 4-byte words from the start, at most words, where a and b agree.
uint32_t sameWords(const uint8_t* a, const uint8_t* b, uint32_t words)
{
    const size_t n = 4 * static_cast<size_t>(words);
    size_t i = 0;
#if defined(__SSE2__)
    // Two blocks a step: half the loop's tests on the long matches.
    while (i + 32 <= n) {
        const auto load = [&](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        const auto lo = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(a + i), load(b + i))));
        const auto hi = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(a + i + 16), load(b + i + 16))));
        const unsigned same = lo | hi << 16;
        if (same != 0xFFFFFFFFu) {
            return static_cast<uint32_t>((i + static_cast<size_t>(std::countr_zero(~same))) / 4);
        }
        i += 32;
    }
    while (i + 16 <= n) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if (same != 0xFFFFu) {
            return static_cast<uint32_t>((i + static_cast<size_t>(std::countr_zero(~same))) / 4);
        }
        i += 16;
    }
#endif
    while (i < n && std::memcmp(a + i, b + i, 4) == 0) {
        i += 4;
    }
    return static_cast<uint32_t>(i / 4);
}

class Coder {
public:
    Coder(const uint16_t* data, uint32_t strideHalves, uint32_t words, uint8_t* out, uint64_t capacity, uint16_t* hash,
          uint32_t* ring)
        : data_(data), stride_(strideHalves), words_(words), out_(out), capacity_(capacity), hash_(hash), ring_(ring)
    {
        // Eight entries a store: filled one at a time, the table cost as
        // much as several rows of text.
        constexpr uint64_t kEmpties = 0x0001000100010001ull * kEmpty;
        static_assert(kRep2HashEntries % 4 == 0);
        for (size_t i = 0; i < kRep2HashEntries; i += 4) {
            std::memcpy(hash_ + i, &kEmpties, 8);
        }
        // Read (and then ignored) for empty slots.
        std::memset(ring_, 0, kRep2RingSlots * sizeof *ring_);
    }

    uint64_t written() const { return pos_; }
    bool failed() const { return failed_; }

    void codeRow(uint32_t row)
    {
        const uint64_t base = static_cast<uint64_t>(row) * stride_;
        uint64_t refRow[5];
        for (size_t k = 0; k < 5; ++k) {
            refRow[k] = (row >= kRowsBack[k] ? row - kRowsBack[k] : row - 1) * static_cast<uint64_t>(stride_);
        }
        const unsigned allRefs = row == 0 ? 0x07u : 0xFFu;
        const auto word = [&](uint64_t half) {
            uint32_t w = 0;
            std::memcpy(&w, data_ + half, 4);
            return w;
        };
        // References of word q that hold the same word.
        const auto matching = [&](uint32_t q) {
            const uint32_t v = word(base + 2 * static_cast<uint64_t>(q));
            unsigned flags = 0;
            for (unsigned k = 0; k < 3; ++k) {
                if (q > k && word(base + 2 * static_cast<uint64_t>(q - k - 1)) == v) {
                    flags |= 1u << k;
                }
            }
            if (row > 0) {
                for (unsigned k = 0; k < 5; ++k) {
                    if (word(refRow[k] + 2 * static_cast<uint64_t>(q)) == v) {
                        flags |= 1u << (k + 3);
                    }
                }
            }
            return flags & allRefs;
        };
        const auto* bytes = reinterpret_cast<const uint8_t*>(data_);
        // Half offset of reference k's word for word q (k < 3 needs q > k).
        const auto refHalf = [&](unsigned k, uint32_t q) {
            return k < 3 ? base + 2 * static_cast<uint64_t>(q) - 2 * (k + 1)
                         : refRow[k - 3] + 2 * static_cast<uint64_t>(q);
        };
#if defined(__SSE2__)
        // Words q to q + 3 against every reference in usable at once: bit j
        // of nibble k is set when word q + j equals reference k's word.
        // Missing references compare the words with themselves and are
        // masked out, so no branch depends on the data.
        const auto probe = [&](uint32_t q, unsigned usable) {
            const uint64_t self = base + 2 * static_cast<uint64_t>(q);
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * self));
            uint32_t nibbles = 0;
#pragma GCC unroll 8
            for (unsigned k = 0; k < 8; ++k) {
                const unsigned in = usable >> k & 1u;
                const uint64_t half = in != 0 ? refHalf(k, q) : self;
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * half));
                const auto same = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, y))));
                nibbles |= (same & (0u - in)) << (4 * k);
            }
            return nibbles;
        };
        uint32_t probed = 0;
        uint32_t probedAt = UINT32_MAX;
#endif
        uint32_t p = 0;
        while (p < words_ && !failed_) {
            // The match runs as long as one reference still holds every word;
            // its reference is the lowest that holds to the end. So the run
            // is the longest of the references' own runs, lowest first on a
            // tie, and a reference that differs at the current best length
            // cannot beat it.
            const uint32_t left = words_ - p;
            const uint8_t* at = bytes + 2 * (base + 2 * static_cast<uint64_t>(p));
            uint32_t m = 0;
            unsigned reference = 0;
            // References that exist here: the earlier words need p > k.
            const unsigned usable = allRefs & (p >= 3 ? 0xFFu : 0xF8u | ((1u << p) - 1));
            unsigned scan = usable;
            uint32_t from = 0;
#if defined(__SSE2__)
            if (left >= 4) {
                // Most references end inside the first four words; only
                // those that hold all four go on to a scan.
                const uint32_t nibbles = probedAt == p ? probed : probe(p, usable);
                unsigned best = 7;  // run << 3 | (7 - k): longest, then lowest
                unsigned full = 0;
#pragma GCC unroll 8
                for (unsigned k = 0; k < 8; ++k) {
                    const uint32_t same = nibbles >> (4 * k) & 15u;
                    const auto run = static_cast<unsigned>(std::countr_zero((~same & 15u) | 16u));
                    best = std::max(best, run << 3 | (7 - k));
                    full |= static_cast<unsigned>(same == 15u) << k;
                }
                m = best >> 3;
                reference = 7 - (best & 7);
                scan = full;
                from = 4;
            }
#endif
            for (; scan != 0; scan &= scan - 1) {
                const auto k = static_cast<unsigned>(std::countr_zero(scan));
                const uint8_t* ref = bytes + 2 * refHalf(k, p);
                if (m >= left ||
                    std::memcmp(at + 4 * static_cast<size_t>(m), ref + 4 * static_cast<size_t>(m), 4) != 0) {
                    continue;
                }
                const uint32_t run = from + sameWords(at + 4 * from, ref + 4 * from, left - from);
                if (run > m) {
                    m = run;
                    reference = k;
                }
            }
            // Literal words run to the first word some reference holds.
            uint32_t l = 0;
            while (p + m + l < words_) {
                const uint32_t q = p + m + l;
#if defined(__SSE2__)
                if (q >= 3 && words_ - q >= 4) {
                    probed = probe(q, allRefs);
                    probedAt = q;
                    uint32_t any = probed | probed >> 16;
                    any |= any >> 8;
                    any |= any >> 4;
                    const auto free = static_cast<uint32_t>(std::countr_zero((any & 15u) | 16u));
                    l += free;
                    if (free < 4) {
                        break;
                    }
                    continue;
                }
#endif
                if (matching(q) != 0) {
                    break;
                }
                ++l;
            }
            put(static_cast<uint8_t>(std::min<uint32_t>(m, 7) << 5 | reference << 2 | std::min<uint32_t>(l, 3)));
            if (m >= 7) {
                putCount(m - 7);
            }
            if (l >= 3) {
                putCount(l - 3);
            }
            if (l != 0) {
                codeLiterals(base + 2 * static_cast<uint64_t>(p + m), l);
            }
            p += m + l;
        }
    }

private:
    void put(uint8_t byte)
    {
        if (pos_ >= capacity_) {
            failed_ = true;
            return;
        }
        out_[pos_++] = byte;
    }
    void putCount(uint32_t n)
    {
        while (n >= 255) {
            put(255);
            n -= 255;
        }
        put(static_cast<uint8_t>(n));
    }

    // Each half goes out as a distance back to an equal half in the ring or
    // as its two bytes. Which way a half goes is close to random on text, so
    // the choice is a mask, not a branch: both bytes are written and the
    // cursor moves by one or two, the table entries are stored either way
    // (unchanged for a distance). Out of line, its state in locals and a
    // word's two halves a step: inlined, GCC ran out of registers, kept the
    // flags in memory and turned the choice back into a branch.
    [[gnu::noinline]] void codeLiterals(uint64_t first, uint32_t count)
    {
        const uint16_t* const data = data_;
        uint16_t* const hash = hash_;
        uint32_t* const ring = ring_;
        uint32_t next = next_;
        // One half; 1 when it went out as a distance.
        const auto half = [&](uint8_t* o, uint32_t& w, uint64_t at, uint32_t second) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(data + at);
            const uint32_t high = bytes[0];
            const uint32_t low = bytes[1];
            const uint32_t v = high << 8 | low;
            const uint32_t h = ((v >> 4) + v) & 0xFFF;
            const uint32_t slot = hash[h];
            // An empty slot or a later offset stands for the half itself
            // (distance 0, never taken).
            uint64_t earlier = ring[slot & 0xFF];
            earlier = slot != kEmpty && earlier < at ? earlier : at;
            // Opaque from here, or the compiler branches on the slot.
            asm("" : "+r"(earlier));
            const uint64_t distance = at - earlier;
            uint32_t back = static_cast<uint32_t>(data[earlier] == data[at]) &
                            static_cast<uint32_t>(distance - 1 < 255) &
                            (static_cast<uint32_t>(distance != 1) | (second ^ 1u));
            // Opaque too, or the selects below become branches.
            asm("" : "+r"(back));
            const uint32_t keep = 0u - back;
            o[w] = static_cast<uint8_t>(((static_cast<uint32_t>(distance) - second) & keep) | (high & ~keep));
            o[w + 1] = static_cast<uint8_t>(low);
            w += 2 - back;
            hash[h] = static_cast<uint16_t>(slot ^ ((slot ^ next) & ~keep));
            const uint32_t old = ring[next];
            ring[next] = old ^ ((old ^ static_cast<uint32_t>(at)) & ~keep);
            next = (next + (back ^ 1u)) & 0xFF;
            return back;
        };
        for (uint32_t g = 0; g < count; g += 4) {
            const uint32_t words = std::min<uint32_t>(4, count - g);
            // Straight into the output where a whole group fits, else
            // through a copy put out byte by byte (reporting the failure).
            uint8_t group[1 + 2 * 8];
            const bool roomy = pos_ <= capacity_ && capacity_ - pos_ >= sizeof group;
            uint8_t* const o = roomy ? out_ + pos_ : group;
            uint64_t at = first + 2 * static_cast<uint64_t>(g);
            uint32_t w = 1;
            uint32_t flags = 0;
            for (uint32_t i = 0; i < words; ++i, at += 2) {
                flags |= (half(o, w, at, 0) ^ 1u) << 2 * i;
                flags |= (half(o, w, at + 1, 1) ^ 1u) << (2 * i + 1);
            }
            o[0] = static_cast<uint8_t>(flags);
            if (roomy) {
                pos_ += w;
            } else {
                for (uint32_t i = 0; i < w; ++i) {
                    put(group[i]);
                }
            }
        }
        next_ = static_cast<uint16_t>(next);
    }

    const uint16_t* data_;
    uint32_t stride_;
    uint32_t words_;
    uint8_t* out_;
    uint64_t capacity_;
    uint16_t* hash_;
    uint32_t* ring_;
    uint16_t next_ = 0;
    uint64_t pos_ = 0;
    bool failed_ = false;
};

}  // namespace

uint64_t rep2RowMargin(uint32_t widthBits)
{
    return static_cast<uint64_t>(widthBits / 8) * 17 / 16 + 8;
}

int32_t Rep2Compress(const uint16_t* data, uint32_t widthBits, uint32_t rows, uint16_t* out, uint32_t capacity,
                     uint32_t* size, uint8_t* work)
{
    if (data == nullptr || out == nullptr || size == nullptr) {
        return kRep2Failed;
    }
    const uint32_t stride = (widthBits + 15) / 16;
    // Ring offsets are 32-bit: the data must stay under 4 Gi halves.
    if (static_cast<uint64_t>(stride) * rows > UINT32_MAX) {
        return kRep2Failed;
    }
    OwnedBlock<uint16_t> ownHash;
    OwnedBlock<uint32_t> ownRing;
    uint16_t* hash = nullptr;
    uint32_t* ring = nullptr;
    if (work != nullptr) {
        hash = reinterpret_cast<uint16_t*>(work);
        ring = reinterpret_cast<uint32_t*>(work + kRep2HashEntries * 2);
    } else {
        ownHash.reset(static_cast<uint16_t*>(VORAMem_Alloc(kRep2HashEntries * 2, 0)));
        ownRing.reset(static_cast<uint32_t*>(VORAMem_Alloc(kRep2RingSlots * 4, 0)));
        if (ownHash == nullptr || ownRing == nullptr) {
            return kRep2Failed;
        }
        hash = ownHash.get();
        ring = ownRing.get();
    }
    Coder coder(data, stride, widthBits / 32, reinterpret_cast<uint8_t*>(out), capacity, hash, ring);
    const uint64_t margin = rep2RowMargin(widthBits);
    for (uint32_t row = 0; row < rows; ++row) {
        if (capacity < coder.written() || capacity - coder.written() < margin) {
            return kRep2Failed;
        }
        coder.codeRow(row);
        if (coder.failed()) {
            return kRep2Failed;
        }
    }
    *size = static_cast<uint32_t>(coder.written());
    return kRep2Done;
}

}  // namespace render::image
