// The Rep2 word coder.

#include "render/image/rep2.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "instruction_sets.h"
#include "render/core/memory.h"
#include "rep2_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(VORNA_X86_64_V3)
#include <immintrin.h>
#endif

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

// Words a span's bitmaps cover: a row up to this width is matched from one
// set of bitmaps; longer rows take a new span where the tokens reach its end.
constexpr uint32_t kSpan = 2048;
// Bytes a bitmap, with room for a 64-bit read at its last bit.
constexpr uint32_t kSpanBytes = kSpan / 8 + 8;
constexpr unsigned kAny = 8;

static_assert(std::endian::native == std::endian::little, "the bitmaps are read 64 bits at a time");

// Where a row's words and its references' words lie: reference k's word q is
// at row + 4q + delta[k]; keep[k] is 0 for a reference the row does not have.
// offset and size are the bytes from the data's start to row and from row to
// the data's end; first is true on the first row (no rows above).
struct RowRefs {
    const uint8_t* row;
    uint64_t offset;
    uint64_t size;
    bool first;
    int64_t delta[8];
    uint32_t keep[8];
};

// Bitmaps of words start to end - 1 of a row: bit j of same[k] is set when
// word start + j equals reference k's word, bit j of same[kAny] when any
// reference does. Zero past end.
struct Span {
    uint32_t start = 0;
    uint32_t end = 0;
    alignas(8) uint8_t same[9][kSpanBytes];
};

uint32_t wordAt(const uint8_t* p)
{
    uint32_t w = 0;
    std::memcpy(&w, p, 4);
    return w;
}

// Words q to q + n - 1 (n <= 8) one at a time: the row's first words, whose
// left references lie partly before the row, and a span's last words.
[[gnu::always_inline]] inline void spanWords(Span& s, const RowRefs& r, uint32_t q, uint32_t n)
{
    const uint32_t byte = (q - s.start) / 8;
    uint32_t any = 0;
    for (unsigned k = 0; k < 8; ++k) {
        uint32_t bits = 0;
        for (uint32_t j = 0; j < n; ++j) {
            const uint64_t at = 4 * static_cast<uint64_t>(q + j);
            const bool there = k >= 3 || q + j > k;
            bits |= static_cast<uint32_t>(there && wordAt(r.row + at) == wordAt(r.row + at + r.delta[k])) << j;
        }
        bits &= r.keep[k];
        s.same[k][byte] = static_cast<uint8_t>(bits);
        any |= bits;
    }
    s.same[kAny][byte] = static_cast<uint8_t>(any);
}

// Zeros past the span's end, for the 64-bit reads; bytes is the count of
// bytes written.
inline void spanEnd(Span& s, uint32_t bytes)
{
    for (auto& bits : s.same) {
        std::memset(bits + bytes, 0, 8);
    }
}

// Eight words from q on, masks for the words that do not count: the left
// references of the row's first three words, the words past the span.
struct ChunkMasks {
    uint32_t keep[8];
};

// Masks of the chunk at q, or false where its reads would leave the data
// (left references before its start, words past its end) and it goes word
// by word.
inline bool chunkMasks(ChunkMasks& c, const Span& s, const RowRefs& r, uint32_t q)
{
    const uint32_t n = std::min<uint32_t>(8, s.end - q);
    const uint64_t at = 4 * static_cast<uint64_t>(q);
    if ((q < 3 && r.offset + at < 12) || (n < 8 && at + 32 > r.size)) {
        return false;
    }
    const uint32_t tail = (1u << n) - 1;
    for (unsigned k = 0; k < 8; ++k) {
        c.keep[k] = r.keep[k] & tail;
    }
    for (unsigned k = 0; k < 3; ++k) {
        if (k + 1 > q) {
            c.keep[k] &= 0xFFu << (k + 1 - q);
        }
    }
    return true;
}

// The masks of whole chunks past the row's first words on every row but the
// first: nothing masked, so the compiler can drop the masking.
constexpr uint32_t kAll[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Every word of the span against all eight references, eight words a step.
void fillSpanPlain(Span& s, const RowRefs& r, uint32_t start, uint32_t end)
{
    s.start = start;
    s.end = end;
    uint32_t byte = 0;
    for (uint32_t q = start; q < end; q += 8, ++byte) {
#if defined(__SSE2__)
        ChunkMasks c;
        const uint32_t* keep = kAll;
        if (q + 8 > end || q < 3 || r.first) [[unlikely]] {
            if (!chunkMasks(c, s, r, q)) {
                spanWords(s, r, q, std::min<uint32_t>(8, end - q));
                continue;
            }
            keep = c.keep;
        }
        const uint8_t* at = r.row + 4 * static_cast<uint64_t>(q);
        const auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        const __m128i lo = load(at);
        const __m128i hi = load(at + 16);
        uint32_t any = 0;
#pragma GCC unroll 8
        for (unsigned k = 0; k < 8; ++k) {
            const uint8_t* ref = at + r.delta[k];
            const auto l = static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lo, load(ref)))));
            const auto h =
                static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(hi, load(ref + 16)))));
            const uint32_t bits = (l | h << 4) & keep[k];
            s.same[k][byte] = static_cast<uint8_t>(bits);
            any |= bits;
        }
        s.same[kAny][byte] = static_cast<uint8_t>(any);
#else
        spanWords(s, r, q, std::min<uint32_t>(8, end - q));
#endif
    }
    spanEnd(s, byte);
}

#if defined(VORNA_X86_64_V3)
// Eight words from q on against all eight references, one 256-bit compare
// a reference, into the bitmaps' byte.
[[gnu::always_inline]] __attribute__((target(VORNA_X86_64_V3))) inline void chunkWide(Span& s, const RowRefs& r,
                                                                                      uint32_t q, uint32_t byte)
{
    ChunkMasks c;
    const uint32_t* keep = kAll;
    if (q + 8 > s.end || q < 3 || r.first) [[unlikely]] {
        if (!chunkMasks(c, s, r, q)) {
            spanWords(s, r, q, std::min<uint32_t>(8, s.end - q));
            return;
        }
        keep = c.keep;
    }
    const uint8_t* at = r.row + 4 * static_cast<uint64_t>(q);
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    uint32_t any = 0;
#pragma GCC unroll 8
    for (unsigned k = 0; k < 8; ++k) {
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + r.delta[k]));
        const auto bits =
            static_cast<uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(x, y)))) & keep[k];
        s.same[k][byte] = static_cast<uint8_t>(bits);
        any |= bits;
    }
    s.same[kAny][byte] = static_cast<uint8_t>(any);
}

__attribute__((target(VORNA_X86_64_V3))) void fillSpanWide(Span& s, const RowRefs& r, uint32_t start, uint32_t end)
{
    s.start = start;
    s.end = end;
    uint32_t byte = 0;
    for (uint32_t q = start; q < end; q += 8, ++byte) {
        chunkWide(s, r, q, byte);
    }
    spanEnd(s, byte);
}
#endif

#if defined(VORNA_X86_64_V4)
// Sixteen words a step where no word is masked (not the first row, not its
// first three words, not a span's last fifteen), eight otherwise. Each
// reference's compare lands in a mask register and is stored from there:
// the fill's time went into the 256-bit compares' movemasks.
__attribute__((target(VORNA_X86_64_V4))) void fillSpanWider(Span& s, const RowRefs& r, uint32_t start, uint32_t end)
{
    s.start = start;
    s.end = end;
    uint32_t byte = 0;
    for (uint32_t q = start; q < end;) {
        if (q + 16 <= end && q >= 3 && !r.first) [[likely]] {
            const uint8_t* at = r.row + 4 * static_cast<uint64_t>(q);
            const __m512i x = _mm512_loadu_si512(at);
            uint32_t any = 0;
#pragma GCC unroll 8
            for (unsigned k = 0; k < 8; ++k) {
                const uint16_t bits = _mm512_cmpeq_epi32_mask(x, _mm512_loadu_si512(at + r.delta[k]));
                std::memcpy(s.same[k] + byte, &bits, 2);
                any |= bits;
            }
            const auto all = static_cast<uint16_t>(any);
            std::memcpy(s.same[kAny] + byte, &all, 2);
            q += 16;
            byte += 2;
        } else {
            chunkWide(s, r, q, byte);
            q += 8;
            ++byte;
        }
    }
    spanEnd(s, byte);
}
#endif

// Bits o on of a bitmap, at least 57 of them (64 - o % 8).
inline uint64_t bitsFrom(const uint8_t* bits, uint32_t o)
{
    uint64_t x = 0;
    std::memcpy(&x, bits + o / 8, 8);
    return x >> (o % 8);
}

class Coder {
public:
    Coder(const uint16_t* data, uint32_t strideHalves, uint32_t words, uint32_t rows, uint8_t* out, uint64_t capacity,
          uint16_t* hash, uint32_t* ring, Rep2Reach reach)
        : data_(data), stride_(strideHalves), words_(words), rows_(rows), out_(out), capacity_(capacity), hash_(hash),
          ring_(ring), wordReach_(reach == Rep2Reach::fromWord ? 1u : 0u)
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

    void codeRow(detail::Rep2Rows path, uint32_t row)
    {
#if defined(VORNA_X86_64_V4)
        if (path == detail::Rep2Rows::avx512) {
            codeRowWider(row);
            return;
        }
#endif
#if defined(VORNA_X86_64_V3)
        if (path == detail::Rep2Rows::avx2) {
            codeRowWide(row);
            return;
        }
#endif
        (void)path;
        codeRowPlain(row);
    }

private:
    void codeRowPlain(uint32_t row)
    {
        codeRowBody(row, fillSpanPlain);
    }
#if defined(VORNA_X86_64_V3)
    __attribute__((target(VORNA_X86_64_V3))) void codeRowWide(uint32_t row)
    {
        codeRowBody(row, fillSpanWide);
    }
#endif
#if defined(VORNA_X86_64_V4)
    __attribute__((target(VORNA_X86_64_V4))) void codeRowWider(uint32_t row)
    {
        codeRowBody(row, fillSpanWider);
    }
#endif

    // Each word's matches against the eight references come first, as
    // bitmaps of the row; a token's match is then the longest of the
    // references' runs of ones (the lowest reference on a tie: the lowest
    // still holding after the last word), and its literal words run to the
    // next word with any reference bit. No branch depends on which
    // references hold, only on runs longer than a bitmap read.
    template <class Fill>
    [[gnu::always_inline]] inline void codeRowBody(uint32_t row, Fill fill)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(data_);
        const uint64_t base = static_cast<uint64_t>(row) * stride_;
        RowRefs refs;
        refs.row = bytes + 2 * base;
        refs.size = 2 * (static_cast<uint64_t>(rows_) * stride_ - base);
        refs.offset = 2 * base;
        refs.first = row == 0;
        for (unsigned k = 0; k < 3; ++k) {
            refs.delta[k] = -4 * static_cast<int64_t>(k + 1);
            refs.keep[k] = 0xFF;
        }
        for (unsigned k = 3; k < 8; ++k) {
            // The first row has no rows above: compared with itself, masked.
            const uint32_t back = row == 0 ? 0 : (row >= kRowsBack[k - 3] ? kRowsBack[k - 3] : 1);
            refs.delta[k] = -2 * static_cast<int64_t>(back) * stride_;
            refs.keep[k] = row == 0 ? 0 : 0xFF;
        }
        const auto spanTo = [&](uint32_t from) { return words_ - from > kSpan ? from + kSpan : words_; };
        Span& s = span_;
        if (words_ != 0) {
            fill(s, refs, 0, spanTo(0));
        }
        uint32_t p = 0;
        while (p < words_ && !failed_) {
            if (p >= s.end) {
                fill(s, refs, p, spanTo(p));
            }
            const uint32_t o = p - s.start;
            const uint32_t read = 64 - o % 8;
            // A run that reaches the end of its read, or of a span short of
            // the row, goes on below.
            const uint32_t limit = s.end < words_ ? std::min(read, s.end - p) : read;
            // Keys run << 3 | (7 - k): the largest is the longest run, the
            // lowest reference on a tie. Their maximum is taken as a tree:
            // each token's start waits on the one before, so the chain's
            // length is the time.
            unsigned key[8];
            unsigned more = 0;
#pragma GCC unroll 8
            for (unsigned k = 0; k < 8; ++k) {
                const auto run = static_cast<uint32_t>(std::countr_one(bitsFrom(s.same[k], o)));
                more |= static_cast<unsigned>(run >= limit) << k;
                key[k] = run << 3 | (7 - k);
            }
            // Read beside the references', not after the match is known.
            const uint64_t any = bitsFrom(s.same[kAny], o);
            unsigned best = std::max(std::max(std::max(key[0], key[1]), std::max(key[2], key[3])),
                                     std::max(std::max(key[4], key[5]), std::max(key[6], key[7])));
            if (more != 0) {
                best = longRuns(s, refs, p, more, best);
            }
            const uint32_t m = best >> 3;
            const unsigned reference = 7 - (best & 7);
            // Literal words run to the first word some reference holds:
            // most often within the bits read at p.
            uint32_t q = p + m;
            bool found = false;
            if (m < read && q < s.end) {
                const auto free = static_cast<uint32_t>(std::countr_zero(any >> m));
                if (free < std::min(read - m, s.end - q)) {
                    q += free;
                    found = true;
                }
            }
            while (!found && q < words_) {
                if (q >= s.end) {
                    fill(s, refs, q, spanTo(q));
                }
                const uint32_t at = q - s.start;
                const auto free = static_cast<uint32_t>(std::countr_zero(bitsFrom(s.same[kAny], at)));
                const uint32_t room = std::min(64 - at % 8, s.end - q);
                if (free < room) {
                    q += free;
                    break;
                }
                q += room;
            }
            const uint32_t l = q - p - m;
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
            p = q;
        }
    }

    // The runs in more run past one bitmap read: counted read by read to the
    // span's end, then word by word past it.
    [[gnu::noinline]] unsigned longRuns(const Span& s, const RowRefs& r, uint32_t p, unsigned more, unsigned best) const
    {
        for (; more != 0; more &= more - 1) {
            const auto k = static_cast<unsigned>(std::countr_zero(more));
            uint32_t run = 0;
            for (;;) {
                const uint32_t o = p - s.start + run;
                const auto step = static_cast<uint32_t>(std::countr_one(bitsFrom(s.same[k], o)));
                run += step;
                if (step < 64 - o % 8) {
                    break;
                }
            }
            if (p + run == s.end && s.end < words_) {
                const uint8_t* at = r.row + 4 * static_cast<uint64_t>(s.end);
                run += sameWords(at, at + r.delta[k], words_ - s.end);
            }
            best = std::max(best, run << 3 | (7 - k));
        }
        return best;
    }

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
        const uint32_t wordReach = wordReach_;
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
                            static_cast<uint32_t>(distance - 1 - (second & wordReach) < 255) &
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
    uint32_t rows_;
    uint8_t* out_;
    uint64_t capacity_;
    uint16_t* hash_;
    uint32_t* ring_;
    uint32_t wordReach_;
    uint16_t next_ = 0;
    uint64_t pos_ = 0;
    bool failed_ = false;
    Span span_;
};

}  // namespace

uint64_t rep2RowMargin(uint32_t widthBits)
{
    return static_cast<uint64_t>(widthBits / 8) * 17 / 16 + 8;
}

namespace {

// Codes every row with the given tables; the checks of the entry points are done.
int32_t rep2Rows(detail::Rep2Rows path, Rep2Reach reach, const uint16_t* data, uint32_t widthBits, uint32_t rows,
                 uint16_t* out, uint32_t capacity, uint32_t* size, uint16_t* hash, uint32_t* ring)
{
    using detail::Rep2Rows;
    if (path == Rep2Rows::avx512 && !detail::cpuHasX86V4()) {
        path = Rep2Rows::avx2;
    }
    if (path == Rep2Rows::avx2 && !detail::cpuHasX86V3()) {
        path = Rep2Rows::baseline;
    }
    const uint32_t stride = (widthBits + 15) / 16;
    Coder coder(data, stride, widthBits / 32, rows, reinterpret_cast<uint8_t*>(out), capacity, hash, ring, reach);
    const uint64_t margin = rep2RowMargin(widthBits);
    for (uint32_t row = 0; row < rows; ++row) {
        if (capacity < coder.written() || capacity - coder.written() < margin) {
            return kRep2Failed;
        }
        coder.codeRow(path, row);
        if (coder.failed()) {
            return kRep2Failed;
        }
    }
    *size = static_cast<uint32_t>(coder.written());
    return kRep2Done;
}

// Ring offsets are 32-bit: the data must stay under 4 Gi halves.
bool rep2Codable(const uint16_t* data, uint32_t widthBits, uint32_t rows, const uint16_t* out, const uint32_t* size)
{
    const uint32_t stride = (widthBits + 15) / 16;
    return data != nullptr && out != nullptr && size != nullptr && static_cast<uint64_t>(stride) * rows <= UINT32_MAX;
}

}  // namespace

int32_t detail::rep2CompressOn(Rep2Rows path, const uint16_t* data, uint32_t widthBits, uint32_t rows, uint16_t* out,
                               uint32_t capacity, uint32_t* size, uint8_t* work)
{
    if (!rep2Codable(data, widthBits, rows, out, size)) {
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
    return rep2Rows(path, Rep2Reach::fromHalf, data, widthBits, rows, out, capacity, size, hash, ring);
}

int32_t Rep2Compress(const uint16_t* data, uint32_t widthBits, uint32_t rows, uint16_t* out, uint32_t capacity,
                     uint32_t* size, uint8_t* work)
{
    return detail::rep2CompressOn(detail::Rep2Rows::avx512, data, widthBits, rows, out, capacity, size, work);
}

int32_t Rep2CompressWithTable(Rep2Reach reach, const uint16_t* data, uint32_t widthBits, uint32_t rows, uint16_t* out,
                              uint32_t capacity, uint32_t* size, uint16_t* table)
{
    if (table == nullptr || !rep2Codable(data, widthBits, rows, out, size)) {
        return kRep2Failed;
    }
    uint32_t ring[kRep2RingSlots];
    return rep2Rows(detail::Rep2Rows::avx512, reach, data, widthBits, rows, out, capacity, size, table, ring);
}

}  // namespace render::image
