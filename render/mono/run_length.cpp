// The mono run-length record: its row coder and reader, over the image
// library's group layer.

#include "render/mono/run_length.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "render/core/memory.h"
#include "render/image/run_length.h"

namespace render::mono {
namespace {

struct RowShape {
    uint32_t width;
    uint64_t rowBytes;
};

bool validShape(int32_t width, int32_t rowBytes)
{
    return width >= 1 && rowBytes >= 1 && (static_cast<int64_t>(width) + 7) / 8 <= rowBytes;
}

// Bytes row[at] .. row[at + count - 1] (count 1..8) as the top of a word.
uint64_t wordAt(const uint8_t* row, uint64_t count)
{
    uint64_t word = 0;
    if (count == 8) {
        std::memcpy(&word, row, 8);
        return __builtin_bswap64(word);
    }
    // Byte by byte: a short copy read back as a word would stall the load.
    for (uint64_t i = 0; i < count; ++i) {
        word |= uint64_t{row[i]} << (56 - 8 * i);
    }
    return word;
}

// Counts the bytes when out is null, else writes them too. Runs are found
// 64 dots at a time from the leading zeros of the words' colour changes.
template <bool Write>
uint64_t codeRow(const uint8_t* row, uint32_t width, uint64_t rowBytes, uint8_t* out)
{
    uint64_t n = 0;
    const auto put = [&](uint64_t b) {
        if constexpr (Write) {
            out[n] = static_cast<uint8_t>(b);
        }
        ++n;
    };
    // A run past 255 goes on after an empty run of the other colour.
    const auto putRun = [&](uint64_t length) {
        while (length > 255) {
            put(255);
            put(0);
            length -= 255;
        }
        put(length);
    };
    uint64_t before = 0;  // the dot before the word, in the top bit
    uint64_t start = 0;
    uint64_t length = 0;
    for (uint64_t c = 0; c < width; c += 64) {
        const uint64_t word = wordAt(row + c / 8, std::min<uint64_t>(8, rowBytes - c / 8));
        const auto bits = static_cast<unsigned>(std::min<uint64_t>(64, width - c));
        // A set bit where a dot differs from the one before it: a run ends.
        uint64_t changes = word ^ (word >> 1 | before);
        if (bits < 64) {
            changes &= ~(~uint64_t{0} >> bits);
        }
        unsigned at = 0;
        while (changes != 0) {
            const auto p = static_cast<unsigned>(__builtin_clzll(changes));
            putRun(length + p - at);
            length = 0;
            at = p;
            start = c + p;
            changes ^= (uint64_t{1} << 63) >> p;
        }
        length += bits - at;
        before = word << (bits - 1) & (uint64_t{1} << 63);
    }
    // A whole white or black last byte that is not the row's last byte
    // counts its padding dots, as the byte steps of the form do.
    if (width % 8 != 0) {
        const uint64_t last = (width - 1) / 8;
        if (last + 1 < rowBytes && (row[last] == 0x00 || row[last] == 0xFF)) {
            length += 8 - width % 8;
        }
    }
    // The last run may count padding dots. The reader stops at the width,
    // so once 255 dots reach it the row ends there: a 0 and a rest written
    // after them would be read as the next row's runs.
    uint64_t reach = width - start;
    while (length > 255) {
        put(255);
        if (reach <= 255) {
            return n;
        }
        put(0);
        length -= 255;
        reach -= 255;
    }
    put(length);
    return n;
}

uint64_t codeShapedRow(const uint8_t* row, uint8_t* out, const void* context)
{
    const auto* shape = static_cast<const RowShape*>(context);
    return out != nullptr ? codeRow<true>(row, shape->width, shape->rowBytes, out)
                          : codeRow<false>(row, shape->width, shape->rowBytes, nullptr);
}

// The most bytes codeRow writes for a row: a run a dot, the padding the
// last run may count, and a 255, 0 pair for every 255 dots of a run.
uint64_t rowBound(uint32_t width)
{
    return uint64_t{width} + 2 + 2 * ((uint64_t{width} + 7) / 255 + 1);
}

// A raster coded into a buffer that stops taking rows once the groups
// reach the limit; headers still go in, one a row at most.
struct BoundedRows {
    RowShape shape;
    const uint8_t* start;
    uint64_t limit;
    mutable bool over;
};

uint64_t codeBoundedRow(const uint8_t* row, uint8_t* out, const void* context)
{
    const auto* bounded = static_cast<const BoundedRows*>(context);
    if (bounded->over || static_cast<uint64_t>(out - bounded->start) > bounded->limit) {
        bounded->over = true;
        return 0;
    }
    return codeRow<true>(row, bounded->shape.width, bounded->shape.rowBytes, out);
}

// Small rasters (glyphs) are coded once into this much stack and copied
// out; larger ones are counted first, then written into their record.
constexpr uint64_t kScratchBytes = 4096;

// Sets count dots from dot from on.
void setDots(uint8_t* row, uint64_t from, uint64_t count)
{
    while (count > 0 && from % 8 != 0) {
        row[from / 8] = static_cast<uint8_t>(row[from / 8] | (0x80u >> (from % 8)));
        ++from;
        --count;
    }
    std::memset(row + from / 8, 0xFF, count / 8);
    from += count / 8 * 8;
    for (uint64_t k = 0; k < count % 8; ++k, ++from) {
        row[from / 8] = static_cast<uint8_t>(row[from / 8] | (0x80u >> (from % 8)));
    }
}

}  // namespace

uint64_t CountRunLength(const uint8_t* row, int32_t width, int32_t rowBytes)
{
    return validShape(width, rowBytes)
               ? codeRow<false>(row, static_cast<uint32_t>(width), static_cast<uint64_t>(rowBytes), nullptr)
               : 0;
}

uint64_t PutRunLength(const uint8_t* row, int32_t width, int32_t rowBytes, uint8_t* out)
{
    return validShape(width, rowBytes) && out != nullptr
               ? codeRow<true>(row, static_cast<uint32_t>(width), static_cast<uint64_t>(rowBytes), out)
               : 0;
}

int32_t CmpScanline(const uint8_t* row, const uint8_t* other, int32_t bytes)
{
    return bytes <= 0 || image::CmpScanline(row, other, static_cast<uint64_t>(bytes)) ? 1 : 0;
}

uint64_t RunLengthSize(const uint8_t* raster, int32_t rowBytes, int32_t width, int32_t rows)
{
    if (raster == nullptr || rows < 1 || !validShape(width, rowBytes)) {
        return 0;
    }
    const RowShape shape{static_cast<uint32_t>(width), static_cast<uint64_t>(rowBytes)};
    return image::runLengthGroups(static_cast<uint32_t>(rows), shape.rowBytes, raster, nullptr, codeShapedRow, &shape);
}

void CreateRunLength(const uint8_t* raster, int32_t rowBytes, int32_t width, int32_t rows, uint8_t* record)
{
    if (raster == nullptr || record == nullptr || rows < 1 || !validShape(width, rowBytes)) {
        return;
    }
    const RowShape shape{static_cast<uint32_t>(width), static_cast<uint64_t>(rowBytes)};
    image::runLengthGroups(static_cast<uint32_t>(rows), shape.rowBytes, raster, record + 4, codeShapedRow, &shape);
}

uint8_t* RunLength_compress(int32_t width, int32_t rows, int32_t rowBytes, const uint8_t* raster)
{
    if (raster == nullptr || rows < 1 || !validShape(width, rowBytes)) {
        return nullptr;
    }
    uint64_t raw = 0;
    if (__builtin_mul_overflow(static_cast<uint64_t>(rowBytes), static_cast<uint64_t>(rows), &raw)) {
        return nullptr;
    }
    // A record is kept only when it is smaller than the rows: the groups
    // must stay below raw - 4 bytes.
    if (raw <= 4) {
        return nullptr;
    }
    const RowShape shape{static_cast<uint32_t>(width), static_cast<uint64_t>(rowBytes)};
    const uint64_t bound = rowBound(shape.width);
    uint8_t scratch[kScratchBytes];
    const bool once = raw + bound + static_cast<uint64_t>(rows) <= kScratchBytes;
    uint64_t size = 0;
    if (once) {
        BoundedRows bounded{shape, scratch, raw - 5, false};
        size = image::runLengthGroups(static_cast<uint32_t>(rows), shape.rowBytes, raster, scratch, codeBoundedRow,
                                      &bounded) +
               4;
        if (bounded.over) {
            return nullptr;
        }
    } else {
        size = RunLengthSize(raster, rowBytes, width, rows) + 4;
    }
    if (size >= raw || size > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    auto* record = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    if (record == nullptr) {
        return nullptr;
    }
    if (once) {
        std::memcpy(record + 4, scratch, size - 4);
    } else {
        CreateRunLength(raster, rowBytes, width, rows, record);
    }
    const auto length = static_cast<uint32_t>(size);
    std::memcpy(record, &length, 4);
    return record;
}

uint64_t RLSpread(const uint8_t* runs, uint64_t available, int32_t width, uint8_t* row, bool* cut)
{
    uint64_t read = 0;
    uint64_t p = 0;
    unsigned colour = 0;
    const auto w = static_cast<uint64_t>(std::max(width, 0));
    while (p < w) {
        if (read == available) {
            if (cut != nullptr) {
                *cut = true;
            }
            return read;
        }
        const uint64_t n = std::min<uint64_t>(runs[read++], w - p);
        if (colour != 0) {
            setDots(row, p, n);
        }
        p += n;
        colour ^= 1u;
    }
    return read;
}

Decoded Runlength_decompress(int32_t width, int32_t rows, int32_t rowBytes, const uint8_t* groups, size_t size,
                             uint8_t* output, size_t capacity)
{
    size_t area = 0;
    if ((groups == nullptr && size > 0) || output == nullptr || rows < 0 || !validShape(width, rowBytes) ||
        __builtin_mul_overflow(static_cast<size_t>(rowBytes), static_cast<size_t>(rows), &area) || area > capacity) {
        return Decoded::refused;
    }
    const auto pitch = static_cast<size_t>(rowBytes);
    const auto total = static_cast<uint32_t>(rows);
    Decoded status = Decoded::complete;
    size_t at = 0;
    uint32_t done = 0;
    // One row's runs; false when the groups end first.
    const auto spread = [&](uint32_t r) {
        bool cut = false;
        at += RLSpread(groups + at, size - at, width, output + r * pitch, &cut);
        return !cut;
    };
    while (done < total) {
        if (at == size) {
            return worse(status, Decoded::truncated);
        }
        const auto h = static_cast<int8_t>(groups[at++]);
        const uint32_t left = total - done;
        if (h >= 0) {
            const auto coded = static_cast<uint32_t>(h) + 1;
            if (coded > left) {
                status = Decoded::clamped;
            }
            for (uint32_t k = 0; k < std::min(coded, left); ++k, ++done) {
                if (!spread(done)) {
                    return worse(status, Decoded::truncated);
                }
            }
            continue;
        }
        if (!spread(done)) {
            return worse(status, Decoded::truncated);
        }
        const auto copies = static_cast<uint32_t>(-h);
        if (copies > left - 1) {
            status = Decoded::clamped;
        }
        const uint8_t* first = output + done * pitch;
        for (uint32_t k = 1; k <= std::min(copies, left - 1); ++k) {
            std::memcpy(output + (done + k) * pitch, first, pitch);
        }
        done += 1 + std::min(copies, left - 1);
    }
    return at != size ? worse(status, Decoded::overlong) : status;
}

}  // namespace render::mono
