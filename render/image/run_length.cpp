// The run-length bitmap coder, its sizing pass and its bounded decoder.

#include "render/image/run_length.h"

#include <bit>
#include <cstring>
#include <limits>

#include "instruction_sets.h"
#include "render/core/memory.h"
#include "render/image/results.h"
#include "run_length_rows.h"

namespace render::image {
namespace {

// Counts bytes when out is null, else writes them too.
struct Sink {
    uint8_t* out;
    uint64_t pos = 0;
    void put(uint8_t b)
    {
        if (out != nullptr) {
            out[pos] = b;
        }
        ++pos;
    }
    void patch(uint64_t at, uint8_t b)
    {
        if (out != nullptr) {
            out[at] = b;
        }
    }
};

// 8 bytes of a row as a word: little-endian for the baseline path (whose
// pixels then go in bit order), big-endian for the path with count-leading-
// zeros, where pixel i is bit 63 - i.
template <bool kBigEndian>
inline uint64_t rowWord(const uint8_t* bytes)
{
    uint64_t w;
    std::memcpy(&w, bytes, 8);
    if constexpr ((std::endian::native == std::endian::big) != kBigEndian) {
        w = __builtin_bswap64(w);
    }
    return w;
}

// Each byte's bits reversed, so that pixel i is bit i (a row's first pixel
// is a byte's top bit).
inline uint64_t pixelOrder(uint64_t w)
{
    w = (w >> 1 & 0x5555555555555555ull) | (w & 0x5555555555555555ull) << 1;
    w = (w >> 2 & 0x3333333333333333ull) | (w & 0x3333333333333333ull) << 2;
    return (w >> 4 & 0x0F0F0F0F0F0F0F0Full) | (w & 0x0F0F0F0F0F0F0F0Full) << 4;
}

// The baseline build has no popcount instruction (the builtin is a library
// call), so there the bits are summed in place.
template <bool kFast>
inline uint32_t setBits(uint64_t x)
{
    if constexpr (kFast) {
        return static_cast<uint32_t>(std::popcount(x));
    } else {
        x -= x >> 1 & 0x5555555555555555ull;
        x = (x & 0x3333333333333333ull) + (x >> 2 & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
        return static_cast<uint32_t>(x * 0x0101010101010101ull >> 56);
    }
}

// Run bytes collect here and go out at the row's end or once past kStage;
// a word then writes at most 65 more (its first run, then steps of 4).
constexpr uint32_t kStage = 512;
constexpr uint32_t kStageRoom = kStage + 80;

// Runs end where a pixel differs from the one before it: the word XOR
// itself shifted by one pixel marks every change. The pixel before the row
// counts as 0, which gives the empty first run of a row starting with a 1.
// Only a word's first run can be longer than 63 pixels (and so need the
// 255, 0 extension); the others are the gaps between its changes, written
// four at a time whatever the count, so the loop exit seldom depends on the
// data; the bytes past the count are overwritten by the next word.
// kFast takes popcount, count-leading-zeros and BMI (chosen at run time);
// the baseline path finds changes from the low end instead, which costs a
// bit reversal a word but no zero tests. Counts only when kWrite is false.
template <bool kWrite, bool kFast>
[[gnu::always_inline]] inline uint64_t codeRowBody(uint8_t* out, const uint8_t* row, uint32_t width)
{
    if (width == 0) {
        return 0;
    }
    constexpr uint64_t kTop = 1ull << 63;
    uint8_t stage[kWrite ? kStageRoom : 1];
    uint64_t done = 0;
    uint32_t n = 0;
    uint32_t start = 0;
    uint64_t before = 0;
    const auto flush = [&] {
        if constexpr (kWrite) {
            std::memcpy(out + done, stage, n);
        }
        done += n;
        n = 0;
    };
    const auto longRun = [&](uint32_t length) {
        while (length > 255) {
            if constexpr (kWrite) {
                stage[n] = 255;
                stage[n + 1] = 0;
            }
            n += 2;
            length -= 255;
            if (n > kStage) {
                flush();
            }
        }
        return length;
    };
    // keep selects the word's pixels inside the width.
    const auto runsIn = [&](uint64_t word, uint64_t keep, uint32_t base) __attribute__((always_inline))
    {
        // One colour throughout, the same as the pixel before: no change.
        if (word == 0 - before) {
            return;
        }
        uint64_t change;
        uint32_t z0;
        if constexpr (kFast) {
            change = (word ^ (word >> 1 | before << 63)) & keep;
            before = word & 1;
            if (change == 0) {
                return;
            }
            z0 = static_cast<uint32_t>(std::countl_zero(change));
        } else {
            const uint64_t bits = pixelOrder(word);
            change = (bits ^ (bits << 1 | before)) & keep;
            before = bits >> 63;
            if (change == 0) {
                return;
            }
            z0 = static_cast<uint32_t>(__builtin_ctzll(change));
        }
        uint32_t first = base + z0 - start;
        if (first > 255) [[unlikely]] {
            first = longRun(first);
        }
        if constexpr (kWrite) {
            stage[n] = static_cast<uint8_t>(first);
            uint8_t* q = stage + n + 1;
            uint64_t m = kFast ? change & ~(kTop >> z0) : change & (change - 1);
            uint32_t prev = z0;
            do {
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) {
                    // Once m is spent the positions are 64 (fast) or 63
                    // (the top bit keeps the baseline count defined without
                    // a test); those bytes lie past the count.
                    uint32_t z;
                    if constexpr (kFast) {
                        z = static_cast<uint32_t>(std::countl_zero(m));
                        m &= ~(kTop >> (z & 63));
                    } else {
                        z = static_cast<uint32_t>(__builtin_ctzll(m | kTop));
                        m &= m - 1;
                    }
                    q[k] = static_cast<uint8_t>(z - prev);
                    prev = z;
                    // Hides m's value, else the compiler branches out of
                    // the steps once m is spent.
                    asm("" : "+r"(m));
                }
                q += 4;
            } while (m != 0);
        }
        n += setBits<kFast>(change);
        if constexpr (kFast) {
            start = base + 63 - static_cast<uint32_t>(std::countr_zero(change));
        } else {
            start = base + 63 - static_cast<uint32_t>(__builtin_clzll(change));
        }
        if (n > kStage) [[unlikely]] {
            flush();
        }
    };
    const uint32_t words = width / 64;
    uint32_t i = 0;
    // Two words a test across the blank stretches.
    for (; i + 2 <= words; i += 2) {
        const uint64_t a = rowWord<kFast>(row + 8 * static_cast<uint64_t>(i));
        const uint64_t b = rowWord<kFast>(row + 8 * static_cast<uint64_t>(i) + 8);
        if (((a ^ (0 - before)) | (b ^ (0 - before))) == 0) {
            continue;
        }
        runsIn(a, ~0ull, 64 * i);
        runsIn(b, ~0ull, 64 * i + 64);
    }
    if (i < words) {
        runsIn(rowWord<kFast>(row + 8 * static_cast<uint64_t>(i)), ~0ull, 64 * i);
    }
    if (const uint32_t rest = width % 64; rest != 0) {
        uint8_t tail[8] = {};
        std::memcpy(tail, row + 8 * static_cast<uint64_t>(words), (rest + 7) / 8);
        runsIn(rowWord<kFast>(tail), kFast ? ~0ull << (64 - rest) : ~0ull >> (64 - rest), 64 * words);
    }
    const uint32_t last = longRun(width - start);
    if constexpr (kWrite) {
        stage[n] = static_cast<uint8_t>(last);
        std::memcpy(out + done, stage, n + 1);
    }
    return done + n + 1;
}

template <bool kWrite>
uint64_t codeRowPlain(uint8_t* out, const uint8_t* row, uint32_t width)
{
    return codeRowBody<kWrite, false>(out, row, width);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VORNA_RUN_LENGTH_FAST 1
template <bool kWrite>
__attribute__((target("popcnt,lzcnt,bmi,bmi2"))) uint64_t codeRowFast(uint8_t* out, const uint8_t* row, uint32_t width)
{
    return codeRowBody<kWrite, true>(out, row, width);
}
#endif

using RowCoder = uint64_t (*)(uint8_t*, const uint8_t*, uint32_t);
struct RowCoders {
    RowCoder count;
    RowCoder write;
};

bool cpuHasFastRows()
{
#if defined(VORNA_RUN_LENGTH_FAST)
    return detail::cpuHasX86V3();
#else
    return false;
#endif
}

RowCoders rowCoders(bool fast)
{
#if defined(VORNA_RUN_LENGTH_FAST)
    if (fast && cpuHasFastRows()) {
        return {codeRowFast<false>, codeRowFast<true>};
    }
#endif
    (void)fast;
    return {codeRowPlain<false>, codeRowPlain<true>};
}

// Chosen once, on first use.
const RowCoders& chosenCoders()
{
    static const RowCoders coders = rowCoders(true);
    return coders;
}

uint64_t codeRowAt(uint8_t* out, const uint8_t* row, uint32_t width)
{
    const RowCoders& c = chosenCoders();
    return out != nullptr ? c.write(out, row, width) : c.count(nullptr, row, width);
}

}  // namespace

bool detail::runLengthFastRows()
{
    return cpuHasFastRows();
}

uint64_t detail::codeRunLengthRow(bool fast, uint8_t* out, const uint8_t* row, uint32_t width)
{
    const RowCoders c = rowCoders(fast);
    return out != nullptr ? c.write(out, row, width) : c.count(nullptr, row, width);
}

namespace {

// This library's rows: width pixels packed in bitRowBytes(width) bytes.
uint64_t codeImageRow(const uint8_t* row, uint8_t* out, const void* context)
{
    return codeRowAt(out, row, *static_cast<const uint32_t*>(context));
}

}  // namespace

uint64_t runLengthGroups(uint32_t rows, uint64_t rowBytes, const uint8_t* bits, uint8_t* out, RunLengthRowCoder code,
                         const void* context)
{
    Sink s{out};
    uint64_t header = 0;
    unsigned repeat = 0;
    unsigned literal = 0;
    bool prev = false;
    const auto codeRow = [&](const uint8_t* row) {
        s.pos += code(row, s.out != nullptr ? s.out + s.pos : nullptr, context);
    };
    for (uint32_t i = 0; i < rows; ++i) {
        const uint8_t* row = bits + i * rowBytes;
        const bool next = i + 1 < rows && CmpScanline(row, row + rowBytes, rowBytes);
        if (prev) {
            if (repeat == 129) {
                header = s.pos;
                s.put(0);
                codeRow(row);
                repeat = 1;
            } else {
                s.patch(header, static_cast<uint8_t>(-static_cast<int>(repeat)));
                ++repeat;
            }
        } else if (next) {
            header = s.pos;
            s.put(0);
            codeRow(row);
            repeat = 1;
            literal = 0;
        } else {
            if (literal == 0 || literal == 128) {
                literal = 0;
                header = s.pos;
                s.put(0);
            } else {
                s.patch(header, static_cast<uint8_t>(literal));
            }
            codeRow(row);
            ++literal;
        }
        prev = next;
    }
    return s.pos;
}

uint64_t CountRunLength(const uint8_t* row, uint32_t width)
{
    return codeRowAt(nullptr, row, width);
}

uint64_t PutRunLength(const uint8_t* row, uint32_t width, uint8_t* out)
{
    return codeRowAt(out, row, width);
}

bool CmpScanline(const uint8_t* a, const uint8_t* b, uint64_t rowBytes)
{
    return std::memcmp(a, b, rowBytes) == 0;
}

uint64_t RunLengthSize(uint32_t width, uint32_t rows, const uint8_t* bits)
{
    return runLengthGroups(rows, bitRowBytes(width), bits, nullptr, codeImageRow, &width);
}

uint64_t CreateRunLength(uint32_t width, uint32_t rows, const uint8_t* bits, uint8_t* out)
{
    return runLengthGroups(rows, bitRowBytes(width), bits, out, codeImageRow, &width);
}

uint8_t* pMakeRunLength(int32_t width, int32_t rows, const uint8_t* bits)
{
    if (width <= 0 || rows <= 0 || bits == nullptr) {
        return nullptr;
    }
    const auto w = static_cast<uint32_t>(width);
    const auto h = static_cast<uint32_t>(rows);
    const uint64_t size = RunLengthSize(w, h, bits) + 4;
    if (size >= h * bitRowBytes(w) || size > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    auto* record = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    if (record == nullptr) {
        return nullptr;
    }
    CreateRunLength(w, h, bits, record + 4);
    const auto length = static_cast<uint32_t>(size);
    std::memcpy(record, &length, 4);
    return record;
}

uint64_t RLSpread(const uint8_t* code, uint64_t codeBytes, uint32_t width, uint8_t* row)
{
    uint64_t read = 0;
    uint32_t p = 0;
    unsigned v = 0;
    while (p < width) {
        if (read == codeBytes) {
            return 0;
        }
        const uint32_t n = code[read++];
        if (n > width - p) {
            return 0;
        }
        if (v != 0) {
            for (uint32_t k = p; k < p + n; ++k) {
                row[k >> 3] = static_cast<uint8_t>(row[k >> 3] | (0x80u >> (k & 7)));
            }
        }
        p += n;
        v ^= 1u;
    }
    return read;
}

int32_t gMakeRLBitmap(int32_t width, int32_t rows, const uint8_t* groups, uint64_t groupBytes, uint8_t* out,
                      uint64_t outBytes)
{
    if (width < 0 || rows < 0) {
        return kImageCodeBad;
    }
    const auto w = static_cast<uint32_t>(width);
    const uint64_t rowBytes = bitRowBytes(w);
    if (static_cast<uint64_t>(rows) * rowBytes > outBytes) {
        return kImageCodeBad;
    }
    uint64_t at = 0;
    uint32_t done = 0;
    while (done < static_cast<uint32_t>(rows)) {
        if (at == groupBytes) {
            return kImageCodeBad;
        }
        const auto h = static_cast<int8_t>(groups[at++]);
        const uint32_t count = h >= 0 ? static_cast<uint32_t>(h) + 1 : static_cast<uint32_t>(1 - h);
        if (count > static_cast<uint32_t>(rows) - done) {
            return kImageCodeBad;
        }
        const uint32_t coded = h >= 0 ? count : 1;
        for (uint32_t k = 0; k < coded; ++k) {
            uint8_t* row = out + static_cast<uint64_t>(done + k) * rowBytes;
            const uint64_t used = RLSpread(groups + at, groupBytes - at, w, row);
            if (used == 0 && w > 0) {
                return kImageCodeBad;
            }
            at += used;
        }
        if (h < 0) {
            const uint8_t* first = out + static_cast<uint64_t>(done) * rowBytes;
            for (uint32_t k = 1; k < count; ++k) {
                std::memcpy(out + static_cast<uint64_t>(done + k) * rowBytes, first, rowBytes);
            }
        }
        done += count;
    }
    return kImageCodeOk;
}

}  // namespace render::image
