// The byte families of the image turns: 32-bit, 8-bit, 2-byte and 4-bit
// pixels, with their nearest scaling.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>
#include <limits>

#include "render/image/rotate.h"
#include "rotate_map.h"

namespace render::image {

using detail::releaseSource;

// Turns, mirrors and nearest-scales images of 1, 2 or 4 bytes a pixel, and expands packed 4-bit
// images to one byte a pixel on the way. chooseMember sorts the matrix: an exact turn or mirror
// goes straight to rotateBytes, while any other matrix goes through scaleBytes, which samples into
// a new block and hands that to rotateBytes for the turn that is left. Pixel blocks come from
// allocImageBlock, and a failure travels up as an empty Rotated. Under Consume::kTake the source
// is given up on success and failure alike; under kKeep it stays with the caller, which is how the
// service entry points run.
uint64_t packedRowBytes(uint8_t depth, int32_t width)
{
    // A negative width counts as zero, so the cast cannot turn it into a huge row.
    const auto w = static_cast<uint64_t>(std::max(width, 0));
    switch (depth) {
    case 1:
        // Partial bytes round up: ten 1-bit pixels take (10 + 7) / 8 = 2 bytes, and five 4-bit
        // pixels take (5 + 1) / 2 = 3.
        return (w + 7) / 8;
    case 4:
    case 104:
        return (w + 1) / 2;
    case 8:
    case 108:
    case 255:
        return w;
    case 254:
        return 2 * w;
    case 24:
    case 124:
        return 4 * w;
    default:
        // A depth outside the list yields 0, which callers must not mistake for a usable row size.
        return 0;
    }
}

// Returns null both when the size passes kMaxImageBytes and when the allocation fails. Memory is
// zeroed only if clear is set, so other callers must write every byte they later read.
uint8_t* allocImageBlock(uint64_t rowBytes, uint64_t rows, bool clear)
{
    // The limit is tested by division because the product could wrap: 2^40 bytes a row times 2^30
    // rows would come out as 0 in 64 bits.
    if (rowBytes != 0 && rows > kMaxImageBytes / rowBytes) {
        return nullptr;
    }
    const uint64_t bytes = rowBytes * rows;
    if (bytes > kMaxImageBytes) {
        return nullptr;
    }
    return static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes), clear ? 1 : 0));
}

// Judges by the matrix type alone. kScaling doubles as the answer for "not a unit turn", which
// chooseMember relies on to go on looking.
Member unitMember(const GMatrix& m)
{
    switch (m.type) {
    case GMat_RevsUnit:
        return Member::kRotate90;
    case GMat_Unit180:
        return Member::kRotate180;
    case GMat_RevsUnit270:
        return Member::kRotate270;
    case GMat_Unit:
        return Member::kRotate0;
    default:
        return Member::kScaling;
    }
}

// The type decides first, then the coefficients are compared exactly. A mirror with any other
// factor, such as a = 2 and d = -2, therefore ends as kScaling and gets its turn from scaledTurn
// after sampling.
Member chooseMember(const GMatrix& m)
{
    if (const Member unit = unitMember(m); unit != Member::kScaling) {
        return unit;
    }
    if (m.a == 0 && m.b == -1 && m.c == -1 && m.d == 0) {
        return Member::kReflective90;
    }
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == -1) {
        return Member::kReflective180;
    }
    if (m.a == 0 && m.b == 1 && m.c == 1 && m.d == 0) {
        return Member::kReflective270;
    }
    if (m.a == -1 && m.b == 0 && m.c == 0 && m.d == 1) {
        return Member::kReflective0;
    }
    return Member::kScaling;
}

// Result size plus the source step per result pixel in 16.16 fixed point. Halving a 100-pixel
// width gives 50 columns and a step of 131072, which is two source pixels.
std::optional<ScaleGrid> scaleGrid(int32_t width, int32_t height, float s, bool scale)
{
    // Without scaling the grid keeps the source size, and 65536 is a step of exactly one pixel.
    if (!scale) {
        return ScaleGrid{width, height, 65536};
    }
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones.
    if (!(s > 0.0F) || !std::isfinite(s)) {
        return std::nullopt;
    }
    // Sizes round up, so a fraction of a pixel still gets a column: 3 pixels at 0.5 make 1.5 and
    // become 2.
    const double ws = std::ceil(static_cast<double>(static_cast<float>(width) * s));
    const double hs = std::ceil(static_cast<double>(static_cast<float>(height) * s));
    const double step = std::trunc(static_cast<double>((1.0F / s) * 65536.0F));
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // The range test comes before the integer casts, which are undefined for values that do not
    // fit. A tiny scale whose reciprocal overflows to infinity is refused here too; a step of 0 is
    // allowed and makes every position read source pixel 0.
    if (!(ws >= 1 && ws <= kMax && hs >= 1 && hs <= kMax && step >= 0 && step < 9.0e15)) {
        return std::nullopt;
    }
    return ScaleGrid{static_cast<int32_t>(ws), static_cast<int32_t>(hs), static_cast<int64_t>(step)};
}

namespace {

// Source index of result position i: never past the last source pixel,
// whatever rounding the float size took.
inline int32_t sampleOf(int64_t i, int64_t step, int32_t size)
{
    // The product is taken in 64 bits. At a scale of 3 the step is truncated to 21845, so
    // positions 0 to 3 read pixel 0 (3 * 21845 = 65535, just short of one pixel) and position 4
    // reads pixel 1.
    const int64_t at = (i * step) >> 16;
    return at < size ? static_cast<int32_t>(at) : size - 1;
}

// Common exit for failures: a taken source is released even though no result was made, so callers
// of the kTake paths must not use its data afterwards.
Rotated fail(VORAImage* image, Consume consume)
{
    if (consume == Consume::kTake) {
        releaseSource(image);
    }
    return std::nullopt;
}

// Every member is affine: the source byte of result pixel (x', y') lies at
// origin + x' * alongRow + y' * acrossRows.
struct Walk {
    ptrdiff_t origin;
    // Both strides are signed byte counts; a negative one walks the source backward from origin.
    ptrdiff_t alongRow;
    ptrdiff_t acrossRows;
};

// Needs w and h of at least 1. For kRotate90 with w = 3, h = 2, one-byte pixels and row = 3 it
// gives origin 3, alongRow -3 and acrossRows 1: the first result row reads bytes 3 and 0, the next
// 4 and 1, the last 5 and 2.
Walk walkOf(Member member, int32_t w, int32_t h, ptrdiff_t pixel, ptrdiff_t row)
{
    const ptrdiff_t lastRow = static_cast<ptrdiff_t>(h - 1) * row;
    const ptrdiff_t lastColumn = static_cast<ptrdiff_t>(w - 1) * pixel;
    switch (member) {
    case Member::kRotate90:
        return {lastRow, -row, pixel};
    case Member::kRotate180:
        return {lastRow + lastColumn, -pixel, -row};
    case Member::kRotate270:
        return {lastColumn, row, -pixel};
    case Member::kReflective90:
        return {lastRow + lastColumn, -row, -pixel};
    case Member::kReflective180:
        return {lastRow, pixel, -row};
    case Member::kReflective270:
        return {0, row, pixel};
    case Member::kReflective0:
        return {lastColumn, -pixel, row};
    default:
        return {0, pixel, row};
    }
}

// Results past this many bytes are written past the caches: they will not
// be read again before they leave them.
constexpr size_t kStreamedResult = size_t{8} << 20;

void store16(uint8_t* out, __m128i v, bool stream)
{
    // The streamed store faults unless out is 16-aligned, so callers set stream only where they
    // have arranged that. It is also weakly ordered, hence the fence in walkMember once all rows
    // are written.
    if (stream) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), v);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    }
}

// count pixels from last (the first one read) backward, in forward order
// into out; 2- and 4-byte pixels go sixteen bytes a step (streamed stores
// need out's steps 16-aligned, which the scalar head sees to).
template <class Word>
void reverseRow(const uint8_t* last, int32_t count, uint8_t* out, bool stream)
{
    // Goes through memcpy because neither pointer need be aligned for Word.
    const auto scalar = [&](int32_t i) {
        Word v;
        std::memcpy(&v, last - static_cast<ptrdiff_t>(i) * static_cast<ptrdiff_t>(sizeof(Word)), sizeof v);
        std::memcpy(out + static_cast<size_t>(i) * sizeof(Word), &v, sizeof v);
    };
    int32_t i = 0;
    // One-byte pixels skip the vector part and are reversed wholly by the last loop.
    if constexpr (sizeof(Word) == 4 || sizeof(Word) == 2) {
        constexpr int32_t kStep = 16 / static_cast<int32_t>(sizeof(Word));
        // If out is not aligned to the pixel size, no number of whole pixels reaches a 16-byte
        // boundary, and this loop then finishes the row by itself.
        for (; i < count && (reinterpret_cast<uintptr_t>(out + static_cast<size_t>(i) * sizeof(Word)) & 15) != 0; ++i) {
            scalar(i);
        }
        for (; i + kStep <= count; i += kStep) {
            // The load starts at the lowest address of the group: for 4-byte pixels and i = 0 that
            // is last - 12, so the sixteen bytes end with the pixel at last.
            const auto* at = last - static_cast<ptrdiff_t>(i + kStep - 1) * static_cast<ptrdiff_t>(sizeof(Word));
            // 0x1B reverses the order of the four 32-bit lanes.
            __m128i v = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), 0x1B);
            if constexpr (sizeof(Word) == 2) {
                // With 2-byte pixels the lane reversal leaves each pair in source order, 6 7 4 5 2
                // 3 0 1; swapping within the pairs gives 7 6 5 4 3 2 1 0.
                v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
            }
            store16(out + static_cast<size_t>(i) * sizeof(Word), v, stream);
        }
    }
    for (; i < count; ++i) {
        scalar(i);
    }
}

// bytes from in to out, past the caches when stream is set.
void copyRow(const uint8_t* in, size_t bytes, uint8_t* out, bool stream)
{
    if (!stream) {
        std::memcpy(out, in, bytes);
        return;
    }
    size_t i = 0;
    // Single bytes up to the first 16-byte boundary of out, as the streamed stores below need. The
    // source may stay unaligned.
    for (; i < bytes && (reinterpret_cast<uintptr_t>(out + i) & 15) != 0; ++i) {
        out[i] = in[i];
    }
    for (; i + 16 <= bytes; i += 16) {
        store16(out + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)), true);
    }
    // At most fifteen bytes are left, possibly none.
    std::memcpy(out + i, in + i, bytes - i);
}

// Rows y to y + 3 of a strip of count result pixels from tx, for 4-byte
// pixels of a transposing member: four source runs of four pixels (forward
// or backward along a source row) are loaded and transposed in registers,
// the columns past the last whole four one at a time.
void transposeFourRows(const uint8_t* source, const Walk& walk, int32_t tx, int32_t count, int32_t y, uint8_t* result,
                       size_t resultRow, bool stream)
{
    // For transposing members acrossRows is one pixel forward or backward, so its sign tells which
    // way the source runs go.
    const bool forward = walk.acrossRows > 0;
    const ptrdiff_t first = walk.origin + walk.acrossRows * y + walk.alongRow * tx;
    uint8_t* out = result + static_cast<size_t>(y) * resultRow + static_cast<size_t>(tx) * 4;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i v[4];
        // v[k] collects result column i + k over rows y to y + 3. A backward run ends at its first
        // pixel, so it is loaded from 12 bytes earlier and reversed.
        for (int k = 0; k < 4; ++k) {
            const uint8_t* at = source + first + walk.alongRow * (i + k);
            v[k] = forward ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(at))
                           : _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 12)), 0x1B);
        }
        // The 32-bit unpacks pair up columns 0 with 1 and 2 with 3; the 64-bit unpacks then join
        // the pairs, so the first store holds lane 0 of v[0], v[1], v[2] and v[3], which is row y.
        const __m128i lo01 = _mm_unpacklo_epi32(v[0], v[1]);
        const __m128i lo23 = _mm_unpacklo_epi32(v[2], v[3]);
        const __m128i hi01 = _mm_unpackhi_epi32(v[0], v[1]);
        const __m128i hi23 = _mm_unpackhi_epi32(v[2], v[3]);
        uint8_t* at = out + static_cast<size_t>(i) * 4;
        store16(at, _mm_unpacklo_epi64(lo01, lo23), stream);
        store16(at + resultRow, _mm_unpackhi_epi64(lo01, lo23), stream);
        store16(at + 2 * resultRow, _mm_unpacklo_epi64(hi01, hi23), stream);
        store16(at + 3 * resultRow, _mm_unpackhi_epi64(hi01, hi23), stream);
    }
    for (; i < count; ++i) {
        for (int32_t j = 0; j < 4; ++j) {
            std::memcpy(out + static_cast<size_t>(j) * resultRow + static_cast<size_t>(i) * 4,
                        source + first + walk.alongRow * i + walk.acrossRows * j, 4);
        }
    }
}

// Fills the result of a member, in square tiles for the transposing ones so
// that the rows they read stay in the cache.
template <class Word>
void walkMember(Member member, int32_t w, int32_t h, const uint8_t* source, size_t sourceRow, uint8_t* result,
                size_t resultRow)
{
    // Transposing members swap the sides: the result is h wide and w high.
    const bool swap = detail::transposes(member);
    const int32_t rw = swap ? h : w;
    const int32_t rh = swap ? w : h;
    const Walk walk = walkOf(member, w, h, sizeof(Word), static_cast<ptrdiff_t>(sourceRow));
    if (!swap) {
        // Whole rows, forward or backward: copied or reversed a row at a time.
        const bool stream = resultRow * static_cast<size_t>(rh) > kStreamedResult;
        for (int32_t y = 0; y < rh; ++y) {
            const uint8_t* in = source + walk.origin + walk.acrossRows * y;
            uint8_t* out = result + static_cast<size_t>(y) * resultRow;
            if (walk.alongRow > 0) {
                copyRow(in, static_cast<size_t>(rw) * sizeof(Word), out, stream);
            } else {
                reverseRow<Word>(in, rw, out, stream);
            }
        }
        // Streamed stores may still sit in write buffers; the fence orders them before any later
        // store that could publish the block.
        if (stream) {
            _mm_sfence();
        }
        return;
    }
    const int32_t tile = 64;
    if constexpr (sizeof(Word) == 4) {
        // Square tiles: a tile's result rows and source rows stay few enough
        // for the caches and the address translation.
        // A large result goes past the caches when its rows allow aligned stores.
        const bool stream = resultRow * static_cast<size_t>(rh) > kStreamedResult && resultRow % 16 == 0 &&
                            (reinterpret_cast<uintptr_t>(result) & 15) == 0;
        constexpr int32_t kSquare = 128;
        // Only whole groups of four rows go through transposeFourRows. With rh = 10 that covers
        // rows 0 to 7, and the loop at the end fills rows 8 and 9.
        const int32_t whole = rh - rh % 4;
        for (int32_t ty = 0; ty < whole; ty += kSquare) {
            const int32_t yEnd = std::min(whole, ty + kSquare);
            for (int32_t tx = 0; tx < rw; tx += kSquare) {
                for (int32_t y = ty; y < yEnd; y += 4) {
                    // Tiles start at multiples of 128 pixels, so with an aligned block and row
                    // size each store stays 16-aligned.
                    transposeFourRows(source, walk, tx, std::min(kSquare, rw - tx), y, result, resultRow, stream);
                }
            }
        }
        if (stream) {
            _mm_sfence();
        }
    }
    // Strips of 64 result columns, so each strip reads from at most 64 source rows. One- and
    // two-byte pixels are done entirely here; four-byte ones only need the rows left over above.
    for (int32_t tx = 0; tx < rw; tx += tile) {
        const int32_t count = std::min(tile, rw - tx);
        int32_t y = sizeof(Word) == 4 ? rh - rh % 4 : 0;
        for (; y < rh; ++y) {
            ptrdiff_t at = walk.origin + walk.acrossRows * y + walk.alongRow * tx;
            auto* out = reinterpret_cast<Word*>(result + static_cast<size_t>(y) * resultRow) + tx;
            for (int32_t i = 0; i < count; ++i, at += walk.alongRow) {
                Word v;
                std::memcpy(&v, source + at, sizeof v);
                out[i] = v;
            }
        }
    }
}

// Nearest sampling of rows by the column table, one result row at a time.
template <class Word>
void sampleRows(const uint8_t* source, size_t sourceRow, int32_t sourceHeight, const int32_t* columns,
                const ScaleGrid& grid, uint8_t* result, size_t resultRow)
{
    // No sampled index is negative, so the first row is always gathered.
    int32_t previous = -1;
    for (int32_t j = 0; j < grid.height; ++j) {
        const int32_t sy = sampleOf(j, grid.step, sourceHeight);
        auto* out = reinterpret_cast<Word*>(result + static_cast<size_t>(j) * resultRow);
        // Source rows never go backward as j grows, so equal ones are neighbours and comparing
        // with the previous row is enough.
        if (sy == previous) {
            // Enlarged rows repeat: copy the row just made.
            std::memcpy(out, result + static_cast<size_t>(j - 1) * resultRow, resultRow);
            continue;
        }
        previous = sy;
        const uint8_t* row = source + static_cast<size_t>(sy) * sourceRow;
        detail::gatherRow(row, columns, grid.width, out);
    }
}

}  // namespace

// Except for kRotate0, source rows are read width * pixelBytes apart whatever rowBytes says, so
// the caller must pass packed data. The result is packed as well and carries the given depth.
Rotated rotateBytes(Member member, int pixelBytes, VORAImage* image, Consume consume, uint8_t depth)
{
    const int32_t w = image->width;
    const int32_t h = image->height;
    if (member == Member::kRotate0) {
        VORAImage result = *image;
        result.depth = depth;
        // Nothing moves, so a taken block simply changes owner. Clearing baseAddr keeps the source
        // record from releasing memory the result now holds.
        if (consume == Consume::kTake) {
            image->baseAddr = nullptr;
            return result;
        }
        result.baseAddr = allocImageBlock(static_cast<uint64_t>(image->rowBytes), static_cast<uint64_t>(h), false);
        if (result.baseAddr == nullptr) {
            return std::nullopt;
        }
        // The copy keeps rowBytes, padding included, unlike the turned results.
        std::memcpy(result.baseAddr, image->baseAddr, static_cast<size_t>(image->rowBytes) * static_cast<size_t>(h));
        return result;
    }
    const bool swap = detail::transposes(member);
    const int32_t rw = swap ? h : w;
    const int32_t rh = swap ? w : h;
    const size_t p = static_cast<size_t>(pixelBytes);
    const size_t sourceRow = static_cast<size_t>(w) * p;
    const size_t resultRow = static_cast<size_t>(rw) * p;
    uint8_t* block = allocImageBlock(resultRow, static_cast<uint64_t>(rh), false);
    if (block == nullptr) {
        return fail(image, consume);
    }
    if (pixelBytes == 4) {
        walkMember<uint32_t>(member, w, h, image->baseAddr, sourceRow, block, resultRow);
    } else if (pixelBytes == 2) {
        walkMember<uint16_t>(member, w, h, image->baseAddr, sourceRow, block, resultRow);
    } else {
        walkMember<uint8_t>(member, w, h, image->baseAddr, sourceRow, block, resultRow);
    }
    // Only now, after the walk has read the last source pixel, may the source go.
    if (consume == Consume::kTake) {
        releaseSource(image);
    }
    return VORAImage{block, rw, rh, static_cast<int32_t>(resultRow), depth};
}

// Samples first and turns second. With scale false the sampling is one to one, and only the turn
// that scaledTurn finds changes the picture.
Rotated scaleBytes(int pixelBytes, VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth, bool scale)
{
    const float s = m->scale;
    const auto grid = scaleGrid(image->width, image->height, s, scale);
    if (!grid) {
        return fail(image, consume);
    }
    const size_t p = static_cast<size_t>(pixelBytes);
    const size_t resultRow = static_cast<size_t>(grid->width) * p;
    // Every pixel is written: the block needs no clearing.
    uint8_t* block = allocImageBlock(resultRow, static_cast<uint64_t>(grid->height), false);
    if (block == nullptr) {
        return fail(image, consume);
    }
    // One source column index per result column, worked out once and shared by all rows.
    auto* columns = reinterpret_cast<int32_t*>(allocImageBlock(4, static_cast<uint64_t>(grid->width), false));
    if (columns == nullptr) {
        // The result block is not yet owned by any record, so it has to be freed by hand before
        // failing.
        VORAMem_Free(block);
        return fail(image, consume);
    }
    for (int32_t i = 0; i < grid->width; ++i) {
        columns[i] = sampleOf(i, grid->step, image->width);
    }
    // 32-bit and 8-bit sources are packed; 2-byte ones keep their rowBytes.
    const size_t sourceRow =
        pixelBytes == 2 ? static_cast<size_t>(image->rowBytes) : static_cast<size_t>(image->width) * p;
    if (pixelBytes == 4) {
        sampleRows<uint32_t>(image->baseAddr, sourceRow, image->height, columns, *grid, block, resultRow);
    } else if (pixelBytes == 2) {
        sampleRows<uint16_t>(image->baseAddr, sourceRow, image->height, columns, *grid, block, resultRow);
    } else {
        sampleRows<uint8_t>(image->baseAddr, sourceRow, image->height, columns, *grid, block, resultRow);
    }
    VORAMem_Free(columns);
    // A taken source is released before the turn allocates its own block, so source, scaled and
    // turned pixels are not all held at once.
    if (consume == Consume::kTake) {
        releaseSource(image);
    }
    VORAImage scaled{block, grid->width, grid->height, static_cast<int32_t>(resultRow), depth};
    const Member turn = detail::scaledTurn(*m, s);
    if (turn == Member::kRotate0) {
        return scaled;
    }
    // The scaled image is a packed intermediate. Passing kTake makes rotateBytes release its block
    // on success and on failure.
    return rotateBytes(turn, pixelBytes, &scaled, Consume::kTake, depth);
}

namespace {

Rotated rotateFamily(int pixelBytes, VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth)
{
    const Member member = chooseMember(*m);
    if (member == Member::kScaling) {
        // Only a taken source is resized; a kept one comes back at its own size, turned if the
        // matrix asks for it.
        return scaleBytes(pixelBytes, image, m, consume, depth, consume == Consume::kTake);
    }
    return rotateBytes(member, pixelBytes, image, consume, depth);
}

inline uint8_t nibbleAt(const uint8_t* data, size_t rowBytes, int32_t x, int32_t y)
{
    // Even x sits in the high half of the byte: x = 5 is the low half of byte 2 of its row.
    const uint8_t byte = data[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 2];
    return (x & 1) == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
}

// One byte a pixel from packed nibbles, under member (kRotate0 expands
// unturned). The source stays as it is.
Rotated expandNibbles(Member member, const VORAImage& source, uint8_t depth)
{
    const bool swap = detail::transposes(member);
    const int32_t rw = swap ? source.height : source.width;
    const int32_t rh = swap ? source.width : source.height;
    uint8_t* block = allocImageBlock(static_cast<uint64_t>(rw), static_cast<uint64_t>(rh), false);
    if (block == nullptr) {
        return std::nullopt;
    }
    const size_t rowBytes = static_cast<size_t>(source.rowBytes);
    detail::visit(member, source.width, source.height, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
        // The result is packed, rw bytes a row, and the nibble is stored as it is, so values stay
        // within 0 to 15.
        block[static_cast<size_t>(y) * static_cast<size_t>(rw) + static_cast<size_t>(x)] =
            nibbleAt(source.baseAddr, rowBytes, sx, sy);
    });
    return VORAImage{block, rw, rh, rw, depth};
}

// Nearest scaling of packed nibbles into a new packed block.
Rotated ScalefourbitImage(const VORAImage& source, float s, bool scale)
{
    const auto grid = scaleGrid(source.width, source.height, s, scale);
    if (!grid) {
        return std::nullopt;
    }
    const uint64_t row = (static_cast<uint64_t>(grid->width) + 1) / 2;
    // The block must start cleared because the nibbles are ORed in below. With an odd width this
    // also leaves the unused low half of each last byte at zero.
    uint8_t* block = allocImageBlock(row, static_cast<uint64_t>(grid->height), true);
    if (block == nullptr) {
        return std::nullopt;
    }
    const size_t rowBytes = static_cast<size_t>(source.rowBytes);
    for (int32_t j = 0; j < grid->height; ++j) {
        const int32_t sy = sampleOf(j, grid->step, source.height);
        uint8_t* out = block + static_cast<size_t>(j) * row;
        for (int32_t i = 0; i < grid->width; ++i) {
            const uint8_t v = nibbleAt(source.baseAddr, rowBytes, sampleOf(i, grid->step, source.width), sy);
            out[i / 2] |= (i & 1) == 0 ? static_cast<uint8_t>(v << 4) : v;
        }
    }
    // The pixels are still packed nibbles, so the source depth is kept; Rotate4bitImage sets the
    // new one when it expands them.
    return VORAImage{block, grid->width, grid->height, static_cast<int32_t>(row), source.depth};
}

}  // namespace

Rotated RotateRGBImage(VORAImage* image, const GMatrix* m, Consume consume, int32_t /*ignored*/)
{
    return rotateFamily(4, image, m, consume, image->depth);
}

// The result is stamped with the depth argument, not with that of the image.
Rotated Rotate8bitImage(VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth, int32_t /*ignored*/)
{
    return rotateFamily(1, image, m, consume, depth);
}

Rotated RotateGrayImage(VORAImage* image, const GMatrix* m, Consume consume)
{
    return Rotate8bitImage(image, m, consume, image->depth, 0);
}

Rotated Rotate2bitImage(VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth, int32_t /*ignored*/)
{
    return rotateFamily(2, image, m, consume, depth);
}

Rotated RotateGrayplusImage(VORAImage* image, const GMatrix* m, Consume consume)
{
    return Rotate2bitImage(image, m, consume, image->depth, 0);
}

// The source is released on every path, failures included. The take argument only decides whether
// a scaling matrix really resizes.
Rotated Rotate4bitImage(VORAImage* image, const GMatrix* m, FourBitTake take, int32_t /*ignored*/)
{
    // The result has one byte a pixel, so depth 4 becomes 8 and depth 104 becomes 108.
    const uint8_t depth = image->depth <= 100 ? 8 : 108;
    const Member member = chooseMember(*m);
    Rotated result;
    if (member != Member::kScaling) {
        result = expandNibbles(member, *image, depth);
    } else {
        Rotated scaled = ScalefourbitImage(*image, m->scale, take == FourBitTake::kScaled);
        if (scaled) {
            result = expandNibbles(detail::scaledTurn(*m, m->scale), *scaled, depth);
            // The packed intermediate belongs to this function and is freed whether or not the
            // expansion got its block.
            VORAMem_Free(scaled->baseAddr);
        }
    }
    releaseSource(image);
    return result;
}

namespace {

// The services' byte turns: the caller keeps its data and gets a new record
// with new data. Depth-24 and 124 rows lie 4 x width apart whatever rowBytes
// says; other rows are packed first when rowBytes is wider than the pixels.
VORAImage* serviceTurn(const VORAImage* image, const GMatrix* matrix, int pixelBytes)
{
    if (image == nullptr || matrix == nullptr || image->baseAddr == nullptr || image->width <= 0 ||
        image->height <= 0) {
        return nullptr;
    }
    // Even the largest positive 32-bit sides at 4 bytes a pixel stay below 2^64, so this product
    // cannot wrap before the comparison.
    const uint64_t packedRow = static_cast<uint64_t>(image->width) * static_cast<uint64_t>(pixelBytes);
    if (packedRow * static_cast<uint64_t>(image->height) > kMaxImageBytes) {
        return nullptr;
    }
    const bool repack = pixelBytes != 4 && static_cast<uint64_t>(image->rowBytes) != packedRow;
    // A row narrower than its pixels would be read past its end, so it is refused; a wider one is
    // packed. Four-byte images skip both steps.
    if (pixelBytes != 4 && (image->rowBytes < 0 || static_cast<uint64_t>(image->rowBytes) < packedRow)) {
        return nullptr;
    }
    auto* record = static_cast<VORAImage*>(VORAMem_Alloc(sizeof(VORAImage), 1));
    if (record == nullptr) {
        return nullptr;
    }
    // Works on a local copy of the record, so the caller's rowBytes and baseAddr stay as they
    // were.
    VORAImage source = *image;
    source.rowBytes = static_cast<int32_t>(packedRow);
    if (repack) {
        source.baseAddr = allocImageBlock(packedRow, static_cast<uint64_t>(image->height), false);
        if (source.baseAddr == nullptr) {
            VORAMem_Free(record);
            return nullptr;
        }
        for (int32_t y = 0; y < image->height; ++y) {
            std::memcpy(source.baseAddr + static_cast<size_t>(y) * packedRow,
                        image->baseAddr + static_cast<size_t>(y) * static_cast<size_t>(image->rowBytes), packedRow);
        }
    }
    // kKeep ensures the result has a block of its own even for kRotate0, so freeing the packed
    // copy next cannot hurt it. It also means a scaling matrix does not resize here.
    Rotated turned = rotateFamily(pixelBytes, &source, matrix, Consume::kKeep, image->depth);
    if (repack) {
        VORAMem_Free(source.baseAddr);
    }
    if (!turned) {
        VORAMem_Free(record);
        return nullptr;
    }
    *record = *turned;
    return record;
}

}  // namespace

// Returns null on failure. On success the record and its pixels are two separate allocations, and
// the caller has to free both; the same holds for the two services below.
VORAImage* serviceRotateGrayImage(const VORAImage* image, const GMatrix* matrix, uint8_t /*flag*/)
{
    return serviceTurn(image, matrix, 1);
}

VORAImage* serviceRotateRGBImage(const VORAImage* image, const GMatrix* matrix, uint8_t /*flag*/, uint8_t /*flag2*/)
{
    return serviceTurn(image, matrix, 4);
}

VORAImage* serviceRotateGrayplusImage(const VORAImage* image, const GMatrix* matrix, uint8_t /*flag*/)
{
    return serviceTurn(image, matrix, 2);
}

}  // namespace render::image
