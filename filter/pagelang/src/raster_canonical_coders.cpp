// The canonical-code coders of gray and colour rows: the gray difference
// coder, the four-row colour block coder and the 4x4 transform coder.

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "codec/bit_writer.h"
#include "filter/pagelang/raster_coders.h"

namespace klxpage {
namespace {

// Turns 8-bit gray and colour rows into compressed data with two fixed prefix codes, each built
// once from a list of how many codes have each length. The coders send wrapped byte differences or
// transform coefficients through one symbol writer; HUF and DST2 make a single continuous bit
// stream, while HUFCL builds each plane in a scratch block and emits it coded or raw. The room
// functions give the worst output size, which the caller should have ready before coding. A coder
// returns the end of its output, the unchanged destination for an empty image, or null on failure.
constexpr uint64_t kTooLarge = std::numeric_limits<uint64_t>::max();

// Saturates at kTooLarge, so a huge image cannot wrap round to a small byte count.
uint64_t product(uint64_t a, uint64_t b)
{
    uint64_t r = 0;
    return __builtin_mul_overflow(a, b, &r) ? kTooLarge : r;
}

uint64_t sum(uint64_t a, uint64_t b)
{
    uint64_t r = 0;
    return __builtin_add_overflow(a, b, &r) ? kTooLarge : r;
}

// A negative dimension counts as zero; a plain cast would turn -1 into an enormous size.
uint64_t nonNegative(int64_t v)
{
    return v < 0 ? 0 : static_cast<uint64_t>(v);
}

// The stored codes are already bit-reversed, so the LSB-first writer sends the top bit of the
// canonical code first.
inline void putSymbol(codec::LsbBitWriter& w, const CanonicalCode& table, uint8_t symbol)
{
    w.put(table.code[symbol], table.length[symbol]);
}

// Work rows that never throw: empty on short memory.
std::unique_ptr<uint8_t[]> tryAllocate(uint64_t bytes)
{
    // Where size_t is narrower than 64 bits, the cast below would cut the count and yield too
    // small a buffer.
    if (bytes > std::numeric_limits<size_t>::max()) {
        return nullptr;
    }
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]());
}

void putBigEndian32(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

constexpr size_t kHufclBlockBytes = 131072;
constexpr size_t kHufclHeaderBytes = 6;

}  // namespace

// Ranks symbols by their distance from zero and hands out codes in that order, shortest first, so
// small differences of either sign are cheap. The counts should add up to 256; a symbol that gets
// no rank is never assigned a code here.
CanonicalCode makeCanonicalCode(const std::array<uint8_t, 12>& counts)
{
    CanonicalCode t;
    uint32_t value = 0;
    unsigned rank = 0;
    for (unsigned length = 1; length <= 12; ++length) {
        // Appending a zero bit when the length grows keeps the code prefix-free. With the HUF
        // counts, length 2 takes 00 and 01, the value becomes 2, and length 3 starts at 100.
        value <<= 1;
        for (unsigned c = 0; c < counts[length - 1] && rank < 256; ++c, ++rank) {
            // Ranks 0, 1, 2, 3, 4 map to symbols 0, 1, 255, 2, 254, that is 0, +1, -1, +2, -2
            // modulo 256; rank 255 ends at 128.
            const unsigned symbol = rank == 0 ? 0 : (rank & 1) ? (rank + 1) / 2 : 256 - rank / 2;
            uint32_t reversed = 0;
            for (unsigned b = 0; b < length; ++b) {
                // Mirrors the code within its length: 100 is stored as 001.
                reversed |= ((value >> (length - 1 - b)) & 1u) << b;
            }
            t.code[symbol] = static_cast<uint16_t>(reversed);
            t.length[symbol] = static_cast<uint8_t>(length);
            ++value;
        }
    }
    return t;
}

const CanonicalCode& hufCode()
{
    static const CanonicalCode table = makeCanonicalCode({0, 2, 1, 1, 3, 4, 5, 6, 12, 14, 24, 184});
    return table;
}

const CanonicalCode& hufclCode()
{
    // One code of length 2 makes a zero difference the single cheapest symbol, where the HUF table
    // gives two symbols 2 bits each.
    static const CanonicalCode table = makeCanonicalCode({0, 1, 2, 2, 4, 4, 7, 9, 14, 17, 24, 172});
    return table;
}

// Ten pixels on one line give 120 / 8 + 2 = 17 bytes.
uint64_t hufRoom(int64_t width, int64_t lines)
{
    // 12 bits a pixel at most, plus the partial byte.
    return sum(product(product(nonNegative(width), nonNegative(lines)), 12) / 8, 2);
}

uint64_t hufclRoom(int64_t width, int64_t lines)
{
    const uint64_t groups = (nonNegative(lines) + 3) / 4;
    // Raw planes are the worst case: the pixels themselves plus 10 leading bytes for each of the
    // three planes in a group. A coded plane is only used when it comes out smaller.
    return sum(product(product(nonNegative(width), nonNegative(lines)), 3), product(groups, 30));
}

uint64_t dst2Room(int64_t width, int64_t lines)
{
    const uint64_t blocks = product((nonNegative(width) + 3) / 4, (nonNegative(lines) + 3) / 4);
    // A block sends at most 17 symbols, one count and 16 coefficients, so 17 * 12 = 204 bits,
    // rounded up to 26 bytes. The extra byte covers the final flush.
    return sum(product(blocks, 26), 1);
}

uint8_t* compressHUF(const uint8_t* source, uint8_t* destination, size_t capacity, int32_t width, int32_t lines)
{
    if (destination == nullptr) {
        return nullptr;
    }
    if (lines < 1 || width < 1) {
        return destination;
    }
    if (source == nullptr) {
        return nullptr;
    }
    const CanonicalCode& table = hufCode();
    codec::LsbBitWriter w(destination, 0, capacity);
    const size_t rowBytes = static_cast<size_t>(width);
    for (size_t r = 0; r < static_cast<size_t>(lines); ++r) {
        const uint8_t* row = source + r * rowBytes;
        uint8_t prev = 0;
        for (size_t i = 0; i < rowBytes; ++i) {
            // Samples are inverted before the difference is taken, and the predictor restarts at
            // zero on each row. A row starting 255, 250 therefore sends 0, then 5.
            const uint8_t v = static_cast<uint8_t>(255 - row[i]);
            putSymbol(w, table, static_cast<uint8_t>(v - prev));
            prev = v;
        }
        if (w.failed()) {
            return nullptr;
        }
    }
    // Rows are not byte-aligned, so the partial byte is written out just once, and the position is
    // read only after that.
    w.flush();
    return w.failed() ? nullptr : destination + w.position();
}

uint8_t* compressHUFCL(const uint8_t* source, uint8_t* destination, size_t capacity, int32_t width, int32_t lines)
{
    if (destination == nullptr || width > kHufclMaxWidth || width < 0) {
        return nullptr;
    }
    if (lines < 1 || width == 0) {
        return destination;
    }
    if (source == nullptr) {
        return nullptr;
    }
    const size_t w = static_cast<size_t>(width);
    // Source rows are padded to a multiple of 4 bytes, unlike the packed rows of compressHUF: a
    // width of 5 takes 16 bytes, not 15.
    const size_t stride = (3 * w + 3) & ~static_cast<size_t>(3);
    auto block = tryAllocate(kHufclBlockBytes);
    if (!block) {
        return nullptr;
    }
    const CanonicalCode& table = hufclCode();
    const size_t limit = kHufclBlockBytes - ((12 * w + 14) >> 8);
    size_t pos = 0;
    for (size_t top = 0; top < static_cast<size_t>(lines); top += 4) {
        const size_t n = std::min<size_t>(4, static_cast<size_t>(lines) - top);
        const uint8_t* group = source + top * stride;
        for (size_t p = 0; p < 3; ++p) {
            uint8_t* b = block.get();
            // Width and row count are stored high byte first; the last group may hold fewer than 4
            // rows, and this count says so.
            b[0] = static_cast<uint8_t>(w >> 8);
            b[1] = static_cast<uint8_t>(w & 0xFF);
            b[2] = static_cast<uint8_t>(n >> 8);
            b[3] = static_cast<uint8_t>(n & 0xFF);
            b[4] = 0;
            b[5] = static_cast<uint8_t>(0x20 + p);
            // The block buffer bounds the writer: a plane that would pass it
            // goes out raw.
            codec::LsbBitWriter bits(b, kHufclHeaderBytes, kHufclBlockBytes);
            bool overflow = false;
            uint8_t left = 0;
            for (size_t i = 0; i < w; ++i) {
                // The first row has none above it inside the group, so it is predicted from the
                // left pixel alone and each group stands by itself.
                const uint8_t v = group[3 * i + p];
                putSymbol(bits, table, static_cast<uint8_t>(v - left));
                left = v;
            }
            for (size_t r = 1; r < n && !overflow; ++r) {
                if (bits.position() >= limit) {
                    overflow = true;
                    break;
                }
                const uint8_t* row = group + r * stride;
                const uint8_t* above = row - stride;
                unsigned prev = 0;
                for (size_t i = 0; i < w; ++i) {
                    const uint8_t v = row[3 * i + p];
                    // Later rows use the rounded-down mean of the left and upper samples, with 0
                    // as left at the row start. Left 10 and above 13 predict 11.
                    const unsigned predictor = (prev + above[3 * i + p]) >> 1;
                    putSymbol(bits, table, static_cast<uint8_t>(v - predictor));
                    prev = v;
                }
            }
            bits.flush();
            overflow = overflow || bits.failed();
            const size_t coded = bits.position();
            // The coded size already includes the 6 header bytes, so a plane is sent coded only if
            // header and bits together beat the bare pixels.
            if (!overflow && coded < n * w) {
                if (capacity - pos < coded + 4 || pos > capacity) {
                    return nullptr;
                }
                // The length word counts its own 4 bytes as well.
                putBigEndian32(destination + pos, static_cast<uint32_t>(coded + 4));
                std::memcpy(destination + pos + 4, b, coded);
                pos += coded + 4;
                continue;
            }
            // Length word, 6 header bytes and pixels: 4 rows of 100 pixels make 410.
            const size_t raw = n * w + 10;
            if (pos > capacity || capacity - pos < raw) {
                return nullptr;
            }
            uint8_t* out = destination + pos;
            putBigEndian32(out, static_cast<uint32_t>(raw));
            std::memcpy(out + 4, b, 5);
            // The last header byte is the bare plane number here, without the 0x20 that marks a
            // coded plane.
            out[9] = static_cast<uint8_t>(p);
            out += 10;
            for (size_t r = 0; r < n; ++r) {
                const uint8_t* row = group + r * stride;
                for (size_t i = 0; i < w; ++i) {
                    *out++ = row[3 * i + p];
                }
            }
            pos += raw;
        }
    }
    return destination + pos;
}

uint8_t* compressDST2(const uint8_t* source, uint8_t* destination, size_t capacity, int32_t width, int32_t lines,
                      int16_t level)
{
    if (destination == nullptr) {
        return nullptr;
    }
    if (lines < 1 || width < 1) {
        return destination;
    }
    if (source == nullptr) {
        return nullptr;
    }
    static constexpr int kShift1[16] = {4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7};
    static constexpr int kShift2[16] = {4, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8};
    // Orders coefficients by rising horizontal plus vertical frequency, so the ones likely to be
    // zero gather at the end, where they can be dropped.
    static constexpr int kSlot[4][4] = {{0, 2, 4, 7}, {1, 5, 8, 11}, {3, 9, 12, 14}, {6, 10, 13, 15}};
    const int* shift = level == 1 ? kShift1 : kShift2;
    const size_t w = static_cast<size_t>(width);
    const size_t padded = (w + 3) & ~static_cast<size_t>(3);
    // Rows sized from the width, so any width fits.
    auto rows = tryAllocate(product(padded, 4));
    if (!rows) {
        return nullptr;
    }
    const CanonicalCode& table = hufCode();
    codec::LsbBitWriter bits(destination, 0, capacity);
    for (size_t top = 0; top < static_cast<size_t>(lines); top += 4) {
        for (size_t r = 0; r < 4; ++r) {
            uint8_t* row = rows.get() + r * padded;
            if (top + r < static_cast<size_t>(lines)) {
                const uint8_t* src = source + (top + r) * w;
                for (size_t i = 0; i < w; ++i) {
                    row[i] = static_cast<uint8_t>(255 - src[i]);
                }
                // Repeating the last pixel, and below it the last row, fills partial blocks
                // without adding a false edge.
                std::fill(row + w, row + padded, row[w - 1]);
            } else {
                std::memcpy(row, row - padded, padded);
            }
        }
        // Both predictors restart with every row of blocks.
        int previousDC = 0;
        int previousCount = 0;
        for (size_t x = 0; x < w; x += 4) {
            int t[4][4];  // t[row][m]
            for (size_t r = 0; r < 4; ++r) {
                const uint8_t* a = rows.get() + r * padded + x;
                // The four sums have 0, 1, 2 and 3 sign changes, so the index m rises with
                // horizontal frequency; the next loop does the same down the columns.
                t[r][0] = a[0] + a[1] + a[2] + a[3];
                t[r][1] = (a[0] + a[1]) - (a[2] + a[3]);
                t[r][2] = (a[0] - a[1]) - (a[2] - a[3]);
                t[r][3] = (a[0] - a[1]) + (a[2] - a[3]);
            }
            int c[16];
            for (int m = 0; m < 4; ++m) {
                const int y[4] = {t[0][m] + t[1][m] + t[2][m] + t[3][m], (t[0][m] + t[1][m]) - (t[2][m] + t[3][m]),
                                  (t[0][m] - t[1][m]) - (t[2][m] - t[3][m]), (t[0][m] - t[1][m]) + (t[2][m] - t[3][m])};
                for (int k = 0; k < 4; ++k) {
                    const int s = kSlot[m][k];
                    // Adding half the divisor rounds to nearest. A flat block of 255 sums to 4080,
                    // and (4080 + 8) >> 4 gives 255 again.
                    c[s] = (y[k] + (1 << (shift[s] - 1))) >> shift[s];
                }
            }
            const int dc = c[0];
            // The difference is wrapped into a signed byte so the clamp below leaves it intact;
            // the predictor keeps the unwrapped value.
            c[0] = static_cast<int8_t>(static_cast<uint8_t>(dc - previousDC));
            previousDC = dc;
            int n = 1;
            // Finds the last non-zero coefficient. The count stays at least 1, so the DC term is
            // sent even for a flat block.
            for (int s = 15; s >= 1; --s) {
                if (c[s] != 0) {
                    n = s + 1;
                    break;
                }
            }
            putSymbol(bits, table, static_cast<uint8_t>(n - previousCount));
            for (int s = 0; s < n; ++s) {
                // The clamp matters at the edge: with a shift of 4, an AC sum of 2040 rounds to
                // 128, which as a byte would read as -128.
                putSymbol(bits, table, static_cast<uint8_t>(std::clamp(c[s], -128, 127)));
            }
            previousCount = n;
        }
        if (bits.failed()) {
            return nullptr;
        }
    }
    bits.flush();
    return bits.failed() ? nullptr : destination + bits.position();
}

}  // namespace klxpage
