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

inline unsigned bitAt(const uint8_t* row, uint32_t p)
{
    return (row[p >> 3] >> (7 - (p & 7))) & 1u;
}

// First pixel at or after p whose bit is not v, or width.
uint32_t nextChange(const uint8_t* row, uint32_t width, uint32_t p, unsigned v)
{
    const uint8_t same = v != 0 ? 0xFF : 0x00;
    while (p < width) {
        if ((p & 7) == 0 && p + 8 <= width) {
            // Blank stretches go eight bytes a step.
            while (p + 64 <= width) {
                uint64_t word;
                std::memcpy(&word, row + (p >> 3), 8);
                if (word != 0x0101010101010101ull * same) {
                    break;
                }
                p += 64;
            }
            while (p + 8 <= width) {
                const uint8_t diff = static_cast<uint8_t>(row[p >> 3] ^ same);
                if (diff != 0) {
                    return p + static_cast<uint32_t>(std::countl_zero(diff));
                }
                p += 8;
            }
            continue;
        }
        if (bitAt(row, p) != v) {
            return p;
        }
        ++p;
    }
    return width;
}

// A run of n pixels; n is 0 only for the empty first run of a row that
// starts with a 1.
void putRun(Sink& s, uint32_t n)
{
    while (n > 255) {
        s.put(255);
        s.put(0);
        n -= 255;
    }
    s.put(static_cast<uint8_t>(n));
}

void codeRow(Sink& s, const uint8_t* row, uint32_t width)
{
    uint32_t p = 0;
    unsigned v = 0;
    if (width > 0 && bitAt(row, 0) != 0) {
        s.put(0);
        v = 1;
    }
    while (p < width) {
        const uint32_t q = nextChange(row, width, p, v);
        putRun(s, q - p);
        p = q;
        v ^= 1u;
    }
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
