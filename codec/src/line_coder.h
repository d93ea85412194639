#pragma once
// The line coder shared by the Vip2Rhv2 and REP plane forms: runs of the
// recent and second value, literals as residuals, copy runs from the line
// above (REP only), chosen by a three-state mode column.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "change_marks.h"
#include "codec/bit_writer.h"
#include "codec/value_code.h"

namespace codec::detail {

// Samples of one line read at a stride from a base pointer, shifted down
// for N-bit samples. Reverse and lane forms use a negative or 4-byte stride.
struct StridedLine {
    const uint8_t* base;
    ptrdiff_t stride;
    unsigned shift;
    static constexpr bool kContiguous = false;
    uint8_t operator[](size_t i) const
    {
        return static_cast<uint8_t>(base[static_cast<ptrdiff_t>(i) * stride] >> shift);
    }
};

// Plain 8-bit samples, one after the other: the run scans may take 8 at a time.
struct ContiguousLine {
    const uint8_t* base;
    static constexpr bool kContiguous = true;
    uint8_t operator[](size_t i) const { return base[i]; }
};

// The line above the first line.
struct ZeroLine {
    static constexpr bool kContiguous = false;
    uint8_t operator[](size_t) const { return 0; }
};

// Mode state, recent values and run-length memory of the coder.
struct CoderState {
    unsigned mode = 2;
    uint8_t recent = 255;
    uint8_t second = 0;
    size_t lastRun = 1;
    size_t repeatedRun = 1;

    void noteValue(uint8_t s)
    {
        if (s != recent) {
            second = recent;
            recent = s;
        }
    }
    void noteRun(size_t n)
    {
        if (n == lastRun) {
            repeatedRun = n;
        }
        lastRun = n;
    }
};

// Mode codes by token, indexed by mode state - 2; bit 0 is sent first.
struct ModeCode {
    uint8_t code;
    uint8_t length;
};
constexpr ModeCode kCopyRun[3] = {{0, 1}, {3, 3}, {3, 3}};
constexpr ModeCode kRecentRun[3] = {{3, 3}, {7, 4}, {7, 4}};
constexpr ModeCode kSecondRun[3] = {{1, 2}, {15, 5}, {15, 5}};
constexpr ModeCode kSingleLiteral[3] = {{7, 4}, {1, 2}, {1, 2}};
constexpr ModeCode kMultiLiteral[3] = {{15, 5}, {0, 1}, {31, 6}};
// The image coders' multi literal in state 4 is one bit shorter.
constexpr ModeCode kMultiLiteralShort[3] = {{15, 5}, {0, 1}, {31, 5}};

[[gnu::always_inline]] inline void putMode(LsbBitWriter& w, const ModeCode* table, unsigned mode)
{
    const ModeCode& m = table[mode - 2];
    w.putDrained(m.code, m.length);
}

[[gnu::always_inline]] inline void putValue(LsbBitWriter& w, uint8_t value)
{
    w.putDrained(Vip2Rhv2Code[value], Vip2Rhv2Leng[value]);
}

// The value sent for a run count below 255: (n - 1) / 2 when odd, -n / 2
// when even, -128 for 0. A table avoids the unpredictable parity branch.
struct RunCodes {
    uint32_t code[255];
    uint8_t length[255];
};

constexpr RunCodes makeRunCodes()
{
    RunCodes t{};
    for (unsigned n = 0; n < 255; ++n) {
        uint8_t value = 0x80;
        if (n & 1) {
            value = static_cast<uint8_t>((n - 1) / 2);
        } else if (n != 0) {
            value = static_cast<uint8_t>(-static_cast<int>(n / 2));
        }
        t.code[n] = Vip2Rhv2Code[value];
        t.length[n] = Vip2Rhv2Leng[value];
    }
    return t;
}

inline constexpr RunCodes kRunCodes = makeRunCodes();

// Run count of n samples; a run that reaches the line's end is one -128.
[[gnu::always_inline]] inline void putRunCount(LsbBitWriter& w, size_t n, bool toEnd)
{
    if (toEnd) {
        putValue(w, 0x80);
        return;
    }
    while (n >= 255) {
        putValue(w, 0x7F);
        n -= 255;
    }
    w.putDrained(kRunCodes.code[n], kRunCodes.length[n]);
}

// A run's mode code and count as one code: both fit the writer's 24 bits
// (mode at most 6, count at most 14), which saves a put per run.
[[gnu::always_inline]] inline void putModeRun(LsbBitWriter& w, const ModeCode& m, size_t n, bool toEnd)
{
    if (toEnd) {
        w.putDrained(m.code | static_cast<uint32_t>(Vip2Rhv2Code[0x80]) << m.length, m.length + Vip2Rhv2Leng[0x80]);
    } else if (n < 255) {
        w.putDrained(m.code | kRunCodes.code[n] << m.length, m.length + kRunCodes.length[n]);
    } else {
        w.putDrained(m.code, m.length);
        putRunCount(w, n, false);
    }
}

// Lines that carry their change marks.
template <class Line>
constexpr bool kMarked = requires(const Line& line)
{
    line.marks;
};

// Samples from `from` on equal to v; marked lines need s[from] == v.
template <class Line>
[[gnu::always_inline]] inline size_t countEqual(const Line& s, size_t from, size_t width, uint8_t v)
{
    if constexpr (kMarked<Line>) {
        return s.runEnd(from) + 1 - from;
    }
    size_t i = from;
    if constexpr (Line::kContiguous && std::endian::native == std::endian::little) {
        // Most runs are short: settle them before the wide loop starts.
        if (i + 8 <= width) {
            uint64_t word;
            std::memcpy(&word, s.base + i, 8);
            word ^= 0x0101010101010101ull * v;
            if (word != 0) {
                return static_cast<size_t>(std::countr_zero(word) >> 3);
            }
            i += 8;
        }
    }
#if defined(__SSE2__)
    if constexpr (Line::kContiguous) {
        const __m128i pattern = _mm_set1_epi8(static_cast<char>(v));
        // Blank paper is long runs: 64 samples a step, one mask test each.
        while (i + 64 <= width) {
            const auto* at = reinterpret_cast<const __m128i*>(s.base + i);
            const __m128i e0 = _mm_cmpeq_epi8(_mm_loadu_si128(at), pattern);
            const __m128i e1 = _mm_cmpeq_epi8(_mm_loadu_si128(at + 1), pattern);
            const __m128i e2 = _mm_cmpeq_epi8(_mm_loadu_si128(at + 2), pattern);
            const __m128i e3 = _mm_cmpeq_epi8(_mm_loadu_si128(at + 3), pattern);
            const __m128i all = _mm_and_si128(_mm_and_si128(e0, e1), _mm_and_si128(e2, e3));
            if (_mm_movemask_epi8(all) != 0xFFFF) {
                const uint64_t same = static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(e0))) |
                                      static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(e1))) << 16 |
                                      static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(e2))) << 32 |
                                      static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(e3))) << 48;
                return i - from + static_cast<size_t>(std::countr_zero(~same));
            }
            i += 64;
        }
    }
#endif
    if constexpr (Line::kContiguous && std::endian::native == std::endian::little) {
        const uint64_t pattern = 0x0101010101010101ull * v;
        while (i + 8 <= width) {
            uint64_t word;
            std::memcpy(&word, s.base + i, 8);
            word ^= pattern;
            if (word != 0) {
                return i - from + static_cast<size_t>(std::countr_zero(word) >> 3);
            }
            i += 8;
        }
    }
    while (i < width && s[i] == v) {
        ++i;
    }
    return i - from;
}

template <class Line, class Above>
[[gnu::always_inline]] inline size_t countCopy(const Line& s, const Above& a, size_t from, size_t width)
{
    size_t i = from;
    if constexpr (Line::kContiguous && Above::kContiguous && std::endian::native == std::endian::little) {
        while (i + 8 <= width) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, s.base + i, 8);
            std::memcpy(&y, a.base + i, 8);
            x ^= y;
            if (x != 0) {
                return i - from + static_cast<size_t>(std::countr_zero(x) >> 3);
            }
            i += 8;
        }
    }
    while (i < width && s[i] == a[i]) {
        ++i;
    }
    return i - from;
}

// How the residual of a sample is predicted.
enum class Prediction {
    Left,      // the sample to the left; the line's first sample is its own residual
    MeanAbove  // floor((left + above) / 2); above at the line's first position
};

// Codes one line of width samples into w. kCopyRuns adds the REP copy runs
// against above; kShortMulti takes the 5-bit multi literal in state 4;
// kEndMarkAtEnd closes a multi literal that reaches the line's end with the
// end mark too. The caller flushes w.
template <bool kCopyRuns, Prediction kPrediction, bool kShortMulti = false, bool kEndMarkAtEnd = false, class Line,
          class Above>
void codeLine(LsbBitWriter& out, CoderState& state, const Line& line, const Above& upper, size_t width)
{
    // Local copies: the byte stores could alias the caller's objects, which
    // would keep the accumulator, the state and the line pointers in memory.
    LsbBitWriter w = out;
    CoderState st = state;
    const Line s = line;
    const Above a = upper;
    auto residual = [&](size_t q) -> uint8_t {
        if constexpr (kPrediction == Prediction::Left) {
            return q == 0 ? s[0] : static_cast<uint8_t>(s[q] - s[q - 1]);
        } else {
            return q == 0 ? static_cast<uint8_t>(s[0] - a[0]) : static_cast<uint8_t>(s[q] - ((s[q - 1] + a[q]) >> 1));
        }
    };
    size_t p = 0;
    while (p < width && !w.failed()) {
        const uint8_t v = s[p];
        if constexpr (kCopyRuns) {
            if (v == a[p]) {
                const size_t n = countCopy(s, a, p, width);
                putModeRun(w, kCopyRun[st.mode - 2], n, p + n == width);
                st.noteValue(s[p + n - 1]);
                p += n;
                continue;
            }
        }
        if (v == st.recent) {
            const size_t n = countEqual(s, p, width, v);
            putModeRun(w, kRecentRun[st.mode - 2], n, p + n == width);
            st.noteRun(n);
            p += n;
            continue;
        }
        const int gap = static_cast<int>(st.second) - static_cast<int>(st.recent);
        if (v == st.second && (gap > 7 || gap < -7)) {
            // Swapping the two values keeps their gap, and a run ends on
            // another value: a line of two values is second runs one after
            // the other, in mode 2 after the first.
            const ModeCode* mode = &kSecondRun[st.mode - 2];
            uint8_t value = v;
            if constexpr (kMarked<Line>) {
                // On a marked line each run ends at the next mark: the marks
                // left in the word are walked, not looked up again from p.
                size_t word = p >> 6;
                uint64_t left = s.marks[word] & (~uint64_t{0} << (p & 63));
                for (;;) {
                    while (left == 0) {
                        left = s.marks[++word];
                    }
                    const size_t n = (word << 6) + static_cast<size_t>(std::countr_zero(left)) + 1 - p;
                    left &= left - 1;
                    putModeRun(w, *mode, n, p + n == width);
                    st.noteRun(n);
                    st.second = st.recent;
                    st.recent = value;
                    p += n;
                    mode = &kSecondRun[0];
                    if (p >= width || w.failed()) {
                        break;
                    }
                    value = s[p];
                    if (value != st.second) {
                        break;
                    }
                    if constexpr (kCopyRuns) {
                        if (value == a[p]) {
                            break;
                        }
                    }
                }
            } else {
                for (;;) {
                    const size_t n = countEqual(s, p, width, value);
                    putModeRun(w, *mode, n, p + n == width);
                    st.noteRun(n);
                    st.second = st.recent;
                    st.recent = value;
                    p += n;
                    mode = &kSecondRun[0];
                    if (p >= width || w.failed()) {
                        break;
                    }
                    value = s[p];
                    if (value != st.second) {
                        break;
                    }
                    if constexpr (kCopyRuns) {
                        if (value == a[p]) {
                            break;
                        }
                    }
                }
            }
            st.mode = 2;
            continue;
        }
        if (p + 1 < width && s[p + 1] != v) {
            putMode(w, kShortMulti ? kMultiLiteralShort : kMultiLiteral, st.mode);
            size_t q = p;
            for (;;) {
                const uint8_t sq = s[q];
                st.noteValue(sq);
                putValue(w, residual(q));
                if (q + 1 == width) {
                    if constexpr (kEndMarkAtEnd) {
                        w.putDrained(kEndMarkCode, kEndMarkLength);
                    }
                    p = width;
                    break;
                }
                if (s[q + 1] == sq && q + 2 < width && s[q + 2] == sq) {
                    w.putDrained(kEndMarkCode, kEndMarkLength);
                    const size_t n = countEqual(s, q + 1, width, sq);
                    st.noteRun(n);
                    putRunCount(w, n, q + 1 + n == width);
                    p = q + 1 + n;
                    break;
                }
                ++q;
            }
            st.mode = 3;
            continue;
        }
        size_t n;
        if constexpr (kMarked<Line>) {
            n = s.runEnd(p) - p;
        } else {
            n = p + 1 < width ? countEqual(s, p + 1, width, v) : 0;
        }
        if (st.mode == 4 && n == st.repeatedRun) {
            w.putDrained(0, 1);
            putValue(w, residual(p));
            st.lastRun = n;
        } else {
            putMode(w, kSingleLiteral, st.mode);
            putValue(w, residual(p));
            if (n > 0) {
                st.noteRun(n);
                putRunCount(w, n, p + 1 + n == width);
            }
        }
        st.noteValue(v);
        st.mode = 4;
        p += 1 + n;
    }
    out = w;
    state = st;
}

// One lane of a split pixel row into out from pos, bounded by limit: the
// first row predicts from the left, later rows from the mean with the row
// above. Gives false when the lane does not fit; pos moves past it.
inline bool codeSplitLane(uint8_t* out, size_t& pos, size_t limit, CoderState& state, const uint8_t* lane,
                          const uint8_t* laneAbove, size_t width, bool firstRow)
{
    LsbBitWriter bits(out, pos, limit);
    const ContiguousLine line{lane};
    const ContiguousLine up{laneAbove};
    if (firstRow) {
        codeLine<true, Prediction::Left, true>(bits, state, line, up, width);
    } else {
        codeLine<true, Prediction::MeanAbove, true>(bits, state, line, up, width);
    }
    bits.flush();
    if (bits.failed()) {
        return false;
    }
    pos = bits.position();
    return true;
}

inline size_t roundUp8(size_t n)
{
    return (n + 7) & ~static_cast<size_t>(7);
}

inline void putBigEndian16(uint8_t* at, size_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

}  // namespace codec::detail
