// The run-length bitmap coder, its sizing pass and its bounded decoder.

#include "render/image/run_length.h"

#include <bit>
#include <cstring>
#include <limits>

#include "render/core/memory.h"
#include "render/image/results.h"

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

inline uint64_t bigEndianWord(const uint8_t* bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    if constexpr (std::endian::native == std::endian::little) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// Runs end where a pixel differs from the one before it: the word XOR
// itself shifted by one pixel marks every change, so a row costs a step a
// 64 pixels plus one a run. The pixel before the row counts as 0, which
// gives the empty first run of a row starting with a 1. Counts only when
// kWrite is false; the cursor stays local so stores cannot alias it.
template <bool kWrite>
uint64_t codeRowAt(uint8_t* out, const uint8_t* row, uint32_t width)
{
    if (width == 0) {
        return 0;
    }
    constexpr uint64_t kTop = 1ull << 63;
    uint64_t n = 0;
    const auto put = [&](uint8_t b) {
        if constexpr (kWrite) {
            out[n] = b;
        }
        ++n;
    };
    // A run of length pixels; 0 only for that empty first run.
    const auto putRun = [&](uint32_t length) {
        while (length > 255)
            [[unlikely]]
            {
                put(255);
                put(0);
                length -= 255;
            }
        put(static_cast<uint8_t>(length));
    };
    uint32_t start = 0;
    uint64_t before = 0;
    const auto runsIn = [&](uint64_t bits, uint64_t keep, uint32_t base) {
        uint64_t change = (bits ^ (bits >> 1 | before << 63)) & keep;
        before = bits & 1;
        while (change != 0) {
            const auto z = static_cast<uint32_t>(std::countl_zero(change));
            putRun(base + z - start);
            start = base + z;
            change &= ~(kTop >> z);
        }
    };
    const uint32_t words = width / 64;
    for (uint32_t i = 0; i < words; ++i) {
        runsIn(bigEndianWord(row + 8 * static_cast<uint64_t>(i)), ~0ull, 64 * i);
    }
    if (const uint32_t rest = width % 64; rest != 0) {
        uint8_t tail[8] = {};
        std::memcpy(tail, row + 8 * static_cast<uint64_t>(words), (rest + 7) / 8);
        runsIn(bigEndianWord(tail), ~0ull << (64 - rest), 64 * words);
    }
    putRun(width - start);
    return n;
}

void codeRow(Sink& s, const uint8_t* row, uint32_t width)
{
    s.pos += s.out != nullptr ? codeRowAt<true>(s.out + s.pos, row, width) : codeRowAt<false>(nullptr, row, width);
}

void groupRows(Sink& s, uint32_t width, uint32_t rows, const uint8_t* bits)
{
    const uint64_t rowBytes = bitRowBytes(width);
    uint64_t header = 0;
    unsigned repeat = 0;
    unsigned literal = 0;
    bool prev = false;
    for (uint32_t i = 0; i < rows; ++i) {
        const uint8_t* row = bits + i * rowBytes;
        const bool next = i + 1 < rows && CmpScanline(row, row + rowBytes, rowBytes);
        if (prev) {
            if (repeat == 129) {
                header = s.pos;
                s.put(0);
                codeRow(s, row, width);
                repeat = 1;
            } else {
                s.patch(header, static_cast<uint8_t>(-static_cast<int>(repeat)));
                ++repeat;
            }
        } else if (next) {
            header = s.pos;
            s.put(0);
            codeRow(s, row, width);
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
            codeRow(s, row, width);
            ++literal;
        }
        prev = next;
    }
}

}  // namespace

uint64_t CountRunLength(const uint8_t* row, uint32_t width)
{
    Sink s{nullptr};
    codeRow(s, row, width);
    return s.pos;
}

uint64_t PutRunLength(const uint8_t* row, uint32_t width, uint8_t* out)
{
    Sink s{out};
    codeRow(s, row, width);
    return s.pos;
}

bool CmpScanline(const uint8_t* a, const uint8_t* b, uint64_t rowBytes)
{
    return std::memcmp(a, b, rowBytes) == 0;
}

uint64_t RunLengthSize(uint32_t width, uint32_t rows, const uint8_t* bits)
{
    Sink s{nullptr};
    groupRows(s, width, rows, bits);
    return s.pos;
}

uint64_t CreateRunLength(uint32_t width, uint32_t rows, const uint8_t* bits, uint8_t* out)
{
    Sink s{out};
    groupRows(s, width, rows, bits);
    return s.pos;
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
