// The 1-bit turns: bit tables, the eight members eight rows by eight
// columns at a time, nearest scaling, glyph cells and the one-line forms.

#include <cstring>
#include <utility>

#include "render/image/rotate.h"
#include "rotate_map.h"

namespace render::image {

namespace {

// Turns, mirrors and scales 1-bit images whose rows are packed to whole bytes, with the leftmost
// pixel in the top bit. The quarter turns gather eight rows of one source byte through nibble
// tables, while the mirrors reverse bytes by table and shift out the spare bits. Above them, a
// matrix is matched to one of these members or sent through scaling and then a turn, with the
// result in a new block that passes to the caller. The image and glyph entry points wrap that
// path, and the last functions read single columns from rows of any length.
constexpr std::array<uint8_t, 256> makeRevTbl()
{
    std::array<uint8_t, 256> t{};
    for (int n = 0; n < 256; ++n) {
        int r = 0;
        for (int bit = 0; bit < 8; ++bit) {
            r |= ((n >> bit) & 1) << (7 - bit);
        }
        t[static_cast<size_t>(n)] = static_cast<uint8_t>(r);
    }
    return t;
}

// Spreads the four pixels of a nibble over four bytes, one pixel each, so that eight lookups
// combined by shifts transpose an 8 by 8 block. With rot270 byte k takes the k-th pixel from the
// left in its top bit, so 8 gives 0x00000080. Without it byte k takes the k-th from the right in
// its lowest bit, so 8 gives 0x01000000.
constexpr std::array<uint32_t, 16> makeNibbleTable(bool rot270)
{
    std::array<uint32_t, 16> t{};
    for (uint32_t n = 0; n < 16; ++n) {
        uint32_t v = 0;
        for (uint32_t k = 0; k < 4; ++k) {
            const bool set = rot270 ? ((n >> (3 - k)) & 1) != 0 : ((n >> k) & 1) != 0;
            if (set) {
                v |= (rot270 ? 0x80U : 0x01U) << (8 * k);
            }
        }
        t[n] = v;
    }
    return t;
}

inline size_t rowOf(int32_t width)
{
    return (static_cast<size_t>(width) + 7) / 8;
}

// Source bytes (eight result rows each) a quarter turn takes in one strip.
constexpr size_t kTurnStrip = 16;

// Widened to 64 bits first, so that adding 7 can't overflow near the top of int32_t.
inline int64_t roundUp8(int32_t v)
{
    return ((static_cast<int64_t>(v) + 7) / 8) * 8;
}

}  // namespace

const std::array<uint8_t, 256> RevTbl = makeRevTbl();
const std::array<uint32_t, 16> Rot270Tbl8x8 = makeNibbleTable(true);
const std::array<uint32_t, 16> Rot90Tbl8x8 = makeNibbleTable(false);

// Turns clockwise: source column c becomes result row c, and the bottom source row becomes the
// leftmost result column. The result needs width rows of rowOf(height) bytes and must not overlap
// the source.
void Rotate90(int32_t width, int32_t height, const uint8_t* source, uint8_t* result)
{
    const size_t sourceRow = rowOf(width);
    const size_t resultRow = rowOf(height);
    // A strip of source columns at a time, over every row group: the strip's
    // result rows are written front to back while they stay in the cache.
    for (size_t g0 = 0; g0 < sourceRow; g0 += kTurnStrip) {
        const size_t gEnd = std::min(sourceRow, g0 + kTurnStrip);
        // Groups of eight rows run from the bottom up, so a partial group falls at the top of the
        // source and ends up in the last result byte. With height 10, top is 2 for byte 0 and then
        // -6 for byte 1, where only rows 0 and 1 exist.
        for (int32_t top = height - 8; top > -8; top -= 8) {
            const size_t b = static_cast<size_t>((height - top - 8) / 8);
            for (size_t g = g0; g < gEnd; ++g) {
                uint32_t hi = 0;
                uint32_t lo = 0;
                for (int32_t r = 0; r < 8; ++r) {
                    const int32_t y = top + r;
                    const uint8_t byte = y >= 0 ? source[static_cast<size_t>(y) * sourceRow + g] : 0;
                    // Each row enters at the top bit of its byte and moves right as later rows
                    // come in, so the lowest row ends leftmost. The first of eight rows moves
                    // seven places and so stays inside its own byte. Rows above the image enter
                    // first as zeros and become the spare bits.
                    hi = (hi >> 1) | Rot270Tbl8x8[byte >> 4];
                    lo = (lo >> 1) | Rot270Tbl8x8[byte & 0x0F];
                }
                for (uint32_t k = 0; k < 4; ++k) {
                    const size_t column = 8 * g + k;
                    // The last source byte may hold columns past width. They have no result row,
                    // and writing them would run past the result.
                    if (column < static_cast<size_t>(width)) {
                        result[column * resultRow + b] = static_cast<uint8_t>(hi >> (8 * k));
                    }
                    if (column + 4 < static_cast<size_t>(width)) {
                        result[(column + 4) * resultRow + b] = static_cast<uint8_t>(lo >> (8 * k));
                    }
                }
            }
        }
    }
}

// Turns counterclockwise: the rightmost source column becomes result row 0, and the top source row
// becomes the leftmost result column. The buffer needs are those of Rotate90.
void Rotate270(int32_t width, int32_t height, const uint8_t* source, uint8_t* result)
{
    const size_t sourceRow = rowOf(width);
    const size_t resultRow = rowOf(height);
    for (size_t g0 = 0; g0 < sourceRow; g0 += kTurnStrip) {
        const size_t gEnd = std::min(sourceRow, g0 + kTurnStrip);
        for (int32_t top = 0; top < height; top += 8) {
            const size_t b = static_cast<size_t>(top / 8);
            for (size_t g = g0; g < gEnd; ++g) {
                uint32_t hi = 0;
                uint32_t lo = 0;
                for (int32_t r = 0; r < 8; ++r) {
                    const int32_t y = top + r;
                    // Here the first row of a group ends in the top bit, so the rows missing below
                    // the image enter last and leave zeros in the low spare bits.
                    const uint8_t byte = y < height ? source[static_cast<size_t>(y) * sourceRow + g] : 0;
                    hi = (hi << 1) | Rot90Tbl8x8[byte >> 4];
                    lo = (lo << 1) | Rot90Tbl8x8[byte & 0x0F];
                }
                for (uint32_t k = 0; k < 4; ++k) {
                    // Byte k holds column 3 - k of the nibble.
                    const int64_t hiColumn = static_cast<int64_t>(8 * g) + 3 - k;
                    const int64_t loColumn = hiColumn + 4;
                    if (hiColumn < width) {
                        // Columns count back from the right edge: with width 10, column 9 goes to
                        // result row 0 and column 0 to row 9. Columns at or past width are
                        // skipped, as they would give a negative row.
                        result[static_cast<size_t>(width - 1 - hiColumn) * resultRow + b] =
                            static_cast<uint8_t>(hi >> (8 * k));
                    }
                    if (loColumn < width) {
                        result[static_cast<size_t>(width - 1 - loColumn) * resultRow + b] =
                            static_cast<uint8_t>(lo >> (8 * k));
                    }
                }
            }
        }
    }
}

namespace {

// One row mirrored: reversed bytes shifted left by the spare bits, so the
// mirrored row stays left-aligned and its spare bits are 0.
void mirrorRow(const uint8_t* source, uint8_t* out, size_t n, int spare)
{
    for (size_t i = 0; i < n; ++i) {
        const uint8_t r = RevTbl[source[n - 1 - i]];
        if (spare == 0) {
            out[i] = r;
            continue;
        }
        // With 10 pixels in two bytes, spare is 6: the first reversed byte has its two pixels in
        // the low bits and moves them to the top, and the next byte fills the six bits below.
        // Stray source bits past the last pixel are shifted out. The source is read from its end
        // while out is filled from its start, so the two must be different buffers.
        out[i] = static_cast<uint8_t>(r << spare);
        if (i > 0) {
            out[i - 1] = static_cast<uint8_t>(out[i - 1] | (r >> (8 - spare)));
        }
    }
}

// Unused bits in the last byte of a row, 0 to 7: a width of 10 takes 16 bits and leaves 6.
inline int spareOf(int32_t width)
{
    return static_cast<int>(8 * rowOf(width) - static_cast<size_t>(width));
}

}  // namespace

// A half turn is each row mirrored with the row order reversed, so source and result must not
// overlap.
void Rotate180(int32_t width, int32_t height, const uint8_t* source, uint8_t* result)
{
    const size_t n = rowOf(width);
    for (int32_t y = 0; y < height; ++y) {
        mirrorRow(source + static_cast<size_t>(height - 1 - y) * n, result + static_cast<size_t>(y) * n, n,
                  spareOf(width));
    }
}

void ReflectiveRotate0(int32_t width, int32_t height, const uint8_t* source, uint8_t* result)
{
    const size_t n = rowOf(width);
    for (int32_t y = 0; y < height; ++y) {
        mirrorRow(source + static_cast<size_t>(y) * n, result + static_cast<size_t>(y) * n, n, spareOf(width));
    }
}

void Rotate0(int32_t width, int32_t height, const uint8_t* source, uint8_t* result)
{
    const size_t n = rowOf(width);
    std::memcpy(result, source, n * static_cast<size_t>(height));
    // The copy keeps no stray bits past the last pixel, as the other members.
    const auto keep = static_cast<uint8_t>(0xFF << spareOf(width));
    for (int32_t y = 0; y < height; ++y) {
        result[static_cast<size_t>(y) * n + n - 1] &= keep;
    }
}

// Flips top to bottom: whole rows are copied in reverse order, and pixels keep their places within
// a row.
void ReflectiveRotate180(int32_t width, int32_t height, const uint8_t* source, uint8_t* result)
{
    const size_t n = rowOf(width);
    // For width 10 the mask is 0xC0, which keeps the two pixels of the last byte and clears the
    // six spare bits.
    const auto keep = static_cast<uint8_t>(0xFF << spareOf(width));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = result + static_cast<size_t>(y) * n;
        std::memcpy(out, source + static_cast<size_t>(height - 1 - y) * n, n);
        out[n - 1] &= keep;
    }
}

// Mirrors each row in place, which is why reflectThenTurn gives it a copy. It works in two passes:
// the bytes are swapped and reversed, then the row is shifted left to close the gap the spare bits
// leave at its front.
void ReflectiveBitmap(int32_t width, int32_t height, uint8_t* bytes)
{
    const size_t n = rowOf(width);
    const int spare = spareOf(width);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = bytes + static_cast<size_t>(y) * n;
        // A middle byte meets itself when i equals j and is simply reversed. The indexes are
        // unsigned, so a one-byte row has to leave at j == 0 before the decrement wraps.
        for (size_t i = 0, j = n - 1; i <= j && j < n; ++i, --j) {
            const uint8_t left = RevTbl[row[j]];
            row[j] = RevTbl[row[i]];
            row[i] = left;
            if (j == 0) {
                break;
            }
        }
        if (spare != 0) {
            // Going front to back, row[i + 1] is still unshifted when its top bits are borrowed.
            // The last byte has no neighbour and takes zeros.
            for (size_t i = 0; i + 1 < n; ++i) {
                row[i] = static_cast<uint8_t>((row[i] << spare) | (row[i + 1] >> (8 - spare)));
            }
            row[n - 1] = static_cast<uint8_t>(row[n - 1] << spare);
        }
    }
}

namespace {

// Mirrors a scratch copy left to right and then turns it, so the source stays unchanged. With
// Rotate270 this comes to a plain transpose, with Rotate90 to a transpose over the other diagonal.
// False means the scratch block could not be had and nothing was written to result.
bool reflectThenTurn(int32_t width, int32_t height, const uint8_t* source, uint8_t* result,
                     void (*turn)(int32_t, int32_t, const uint8_t*, uint8_t*))
{
    const size_t bytes = rowOf(width) * static_cast<size_t>(height);
    uint8_t* scratch = allocImageBlock(rowOf(width), static_cast<uint64_t>(height), false);
    if (scratch == nullptr) {
        return false;
    }
    std::memcpy(scratch, source, bytes);
    ReflectiveBitmap(width, height, scratch);
    turn(width, height, scratch, result);
    VORAMem_Free(scratch);
    return true;
}

}  // namespace

bool ReflectiveRotate90(int32_t width, int32_t height, const uint8_t* source, uint8_t* result)
{
    return reflectThenTurn(width, height, source, result, Rotate90);
}

bool ReflectiveRotate270(int32_t width, int32_t height, const uint8_t* source, uint8_t* result)
{
    return reflectThenTurn(width, height, source, result, Rotate270);
}

void ScaleBitmap(int32_t width, int32_t height, const uint8_t* source, float s, VORAImage* result, bool scale,
                 bool /*ignored*/)
{
    // A null baseAddr is how failure is reported. It is set before anything can fail and replaced
    // only once all pixels are written, so callers test it and not the sizes, which may be filled
    // in even when the block is missing.
    result->baseAddr = nullptr;
    const auto grid = scaleGrid(width, height, s, scale);
    if (!grid) {
        return;
    }
    const size_t row = rowOf(grid->width);
    // The block has to start as zeros, because the loop below sets 1 pixels and never writes a 0.
    uint8_t* block = allocImageBlock(row, static_cast<uint64_t>(grid->height), true);
    result->width = grid->width;
    result->height = grid->height;
    result->rowBytes = static_cast<int32_t>(row);
    result->depth = 1;
    if (block == nullptr) {
        return;
    }
    const size_t sourceRow = rowOf(width);
    for (int32_t j = 0; j < grid->height; ++j) {
        // step is the source distance per result pixel in 16.16 fixed point. A step of 0x8000 maps
        // result rows 0, 1, 2, 3 to source rows 0, 0, 1, 1, doubling the size. The product is
        // taken in 64 bits, and rounding that would pass the last row is held to it.
        int64_t sy = (static_cast<int64_t>(j) * grid->step) >> 16;
        sy = sy < height ? sy : height - 1;
        const uint8_t* in = source + static_cast<size_t>(sy) * sourceRow;
        uint8_t* out = block + static_cast<size_t>(j) * row;
        for (int32_t i = 0; i < grid->width; ++i) {
            int64_t sx = (static_cast<int64_t>(i) * grid->step) >> 16;
            sx = sx < width ? sx : width - 1;
            if (((in[sx >> 3] >> (7 - (sx & 7))) & 1) != 0) {
                out[i >> 3] = static_cast<uint8_t>(out[i >> 3] | (0x80 >> (i & 7)));
            }
        }
    }
    result->baseAddr = block;
}

namespace {

// Which 1-bit member a matrix asks for, by exact comparison of its entries.
Member chooseBitMember(const GMatrix& m)
{
    // No tolerance is applied: an entry of 0.9999 in place of 1 matches nothing and leads to
    // kScaling. A negative zero still equals 0.
    const auto is = [&](float a, float b, float c, float d) { return m.a == a && m.b == b && m.c == c && m.d == d; };
    if (is(0, 1, -1, 0)) {
        return Member::kRotate90;
    }
    if (is(-1, 0, 0, -1)) {
        return Member::kRotate180;
    }
    if (is(0, -1, 1, 0)) {
        return Member::kRotate270;
    }
    if (is(1, 0, 0, 1)) {
        return Member::kRotate0;
    }
    if (is(0, -1, -1, 0)) {
        return Member::kReflective90;
    }
    if (is(1, 0, 0, -1)) {
        return Member::kReflective180;
    }
    if (is(0, 1, 1, 0)) {
        return Member::kReflective270;
    }
    if (is(-1, 0, 0, 1)) {
        return Member::kReflective0;
    }
    return Member::kScaling;
}

// A turned 1-bit block: its reported size and its bytes (caller's).
struct BitTurn {
    int32_t width;
    int32_t height;
    uint8_t* data;
};

// Runs one unscaled member on source into a new zero-filled block; the
// source stays. Sizes as the family reports them (the transposing
// reflections report the padded height).
std::optional<BitTurn> turnBits(Member member, int32_t w, int32_t h, const uint8_t* source)
{
    const bool swap = detail::transposes(member);
    // A transposed result has one row per source column, rounded up to a multiple of 8. The turns
    // write only w rows, so the added ones keep the block's zeros. A source of 10 by 20 gets 16
    // rows of 3 bytes.
    const uint64_t rows = swap ? static_cast<uint64_t>(roundUp8(w)) : static_cast<uint64_t>(h);
    uint8_t* block = allocImageBlock(swap ? rowOf(h) : rowOf(w), rows, true);
    if (block == nullptr) {
        return std::nullopt;
    }
    bool done = true;
    switch (member) {
    case Member::kRotate90:
        Rotate90(w, h, source, block);
        break;
    case Member::kRotate180:
        Rotate180(w, h, source, block);
        break;
    case Member::kRotate270:
        Rotate270(w, h, source, block);
        break;
    case Member::kRotate0:
        Rotate0(w, h, source, block);
        break;
    case Member::kReflective90:
        done = ReflectiveRotate90(w, h, source, block);
        break;
    case Member::kReflective180:
        ReflectiveRotate180(w, h, source, block);
        break;
    case Member::kReflective270:
        done = ReflectiveRotate270(w, h, source, block);
        break;
    case Member::kReflective0:
        ReflectiveRotate0(w, h, source, block);
        break;
    // Scaling has no unscaled turn to run, so it takes the same way out as a failed reflection and
    // the block is released.
    case Member::kScaling:
        done = false;
        break;
    }
    if (!done) {
        // A blank result is never handed out as a turned image.
        VORAMem_Free(block);
        return std::nullopt;
    }
    const bool padded = member == Member::kReflective90 || member == Member::kReflective270;
    // For that 10 by 20 source, kRotate90 reports 20 by 10 while kReflective90 reports 20 by 16,
    // though both blocks have 16 rows.
    const int32_t reportedHeight = padded ? static_cast<int32_t>(rows) : (swap ? w : h);
    return BitTurn{swap ? h : w, reportedHeight, block};
}

// The turn of a scaled 1-bit block for m times s: kScaling when none fits.
Member scaledBitTurn(const GMatrix& m, float s)
{
    // kRotate0 comes only from this exact test and tells the caller that the scaled block needs no
    // turn. The same answer from scaledTurn is changed to kScaling, meaning no fit, so that it
    // can't be taken for an exact match.
    if (m.a == s && m.b == 0 && m.c == 0 && m.d == s) {
        return Member::kRotate0;
    }
    const Member turn = detail::scaledTurn(m, s);
    return turn == Member::kRotate0 ? Member::kScaling : turn;
}

// Scales (or not) then turns; the scaled block is released here, except
// when it is itself the result. The source stays.
std::optional<BitTurn> scaleAndTurnBits(const GMatrix& m, int32_t w, int32_t h, const uint8_t* source, bool scale)
{
    VORAImage scaled{};
    ScaleBitmap(w, h, source, m.scale, &scaled, scale);
    if (scaled.baseAddr == nullptr) {
        return std::nullopt;
    }
    const Member turn = scaledBitTurn(m, m.scale);
    if (turn == Member::kRotate0) {
        // The scaled block itself becomes the result here, so it must not reach the release below.
        return BitTurn{scaled.width, scaled.height, scaled.baseAddr};
    }
    std::optional<BitTurn> result;
    if (turn != Member::kScaling) {
        result = turnBits(turn, scaled.width, scaled.height, scaled.baseAddr);
        if (result && turn == Member::kRotate90) {
            // After scaling, kRotate90 reports the padded height, unlike the unscaled turn: a
            // scaled width of 10 gives 16. turnBits allocated that many rows, so the extra ones
            // are there and blank.
            result->height = static_cast<int32_t>(roundUp8(scaled.width));
        }
    }
    VORAMem_Free(scaled.baseAddr);
    return result;
}

}  // namespace

// Rows are read as packed whatever rowBytes says, so callers with longer rows must pack them
// first. With kTake the source is released whether or not the turn succeeded; an empty result
// means no block was made.
Rotated Rotate1bitImage(VORAImage* image, const GMatrix* m, Consume consume, int32_t /*ignored*/)
{
    const int32_t w = image->width;
    const int32_t h = image->height;
    const Member member = chooseBitMember(*m);
    std::optional<BitTurn> turned;
    if (member == Member::kRotate0 && consume == Consume::kTake) {
        // An identity matrix on a taken image moves the pixels without a copy. The pointer is
        // cleared in the image so that releaseSource, which runs next, does not find the block
        // that is now the result.
        turned = BitTurn{w, h, std::exchange(image->baseAddr, nullptr)};
    } else if (member == Member::kScaling) {
        // The consume mode also decides the flag that ScaleBitmap passes to scaleGrid.
        turned = scaleAndTurnBits(*m, w, h, image->baseAddr, consume == Consume::kTake);
    } else {
        turned = turnBits(member, w, h, image->baseAddr);
    }
    if (consume == Consume::kTake) {
        detail::releaseSource(image);
    }
    if (!turned) {
        return std::nullopt;
    }
    return VORAImage{turned->data, turned->width, turned->height, static_cast<int32_t>(rowOf(turned->width)),
                     image->depth};
}

// Turns a glyph and records the offset that brings it back to the origin. A clockwise turn sends y
// to -y along the x axis, so the pixels span -h to 0 and need h added: a 10 by 20 glyph gets {20,
// 0}.
Owned<CImageCell> RotateImageCache(int16_t width, int16_t height, const uint8_t* glyph, const GMatrix* m, uint8_t scale)
{
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    const Member member = chooseBitMember(*m);
    const float w = width;
    const float h = height;
    std::optional<BitTurn> turned;
    DRPoint offset{0, 0};
    if (member == Member::kScaling) {
        turned = scaleAndTurnBits(*m, width, height, glyph, scale != 0);
        if (turned) {
            // These are sizes after the turn, so for a quarter turn ws is the scaled height. The
            // padded height that kRotate90 reports does no harm, since its offset uses the width
            // alone.
            const auto ws = static_cast<float>(turned->width);
            const auto hs = static_cast<float>(turned->height);
            switch (scaledBitTurn(*m, m->scale)) {
            case Member::kRotate90:
                offset = {ws, 0};
                break;
            case Member::kRotate180:
                offset = {ws, hs};
                break;
            case Member::kRotate270:
                offset = {0, hs};
                break;
            default:
                break;
            }
        }
    } else {
        turned = turnBits(member, width, height, glyph);
        switch (member) {
        case Member::kRotate90:
            // Unscaled offsets come from the glyph's own size and not from the turned block, whose
            // height may be padded to a multiple of 8.
            offset = {h, 0};
            break;
        case Member::kRotate180:
            offset = {w, h};
            break;
        case Member::kRotate270:
            offset = {0, w};
            break;
        case Member::kReflective90:
            offset = {h, w};
            break;
        case Member::kReflective180:
            offset = {0, h};
            break;
        case Member::kReflective0:
            offset = {w, 0};
            break;
        default:
            break;
        }
    }
    if (!turned) {
        return nullptr;
    }
    // The cell stores its size as int16_t. Scaling or padding can exceed that, and the cast below
    // would then change the value, so the block is released and no cell is made.
    if (turned->width > 0x7FFF || turned->height > 0x7FFF) {
        VORAMem_Free(turned->data);
        return nullptr;
    }
    const float offsets[2] = {offset.x, offset.y};
    auto cell = makeOwned<CImageCell>(static_cast<int16_t>(turned->width), static_cast<int16_t>(turned->height),
                                      turned->data, offsets, 0);
    // The pixel block passes to the cell only if the cell was made; otherwise it is still held
    // here and has to be released.
    if (!cell) {
        VORAMem_Free(turned->data);
    }
    return cell;
}

CImageCell* serviceRotateImageCache(int16_t width, int16_t height, const uint8_t* data, const GMatrix* matrix,
                                    uint8_t flag)
{
    // The matrix is tested first because RotateImageCache dereferences it. The caller takes over
    // the raw pointer and with it the cell.
    return matrix == nullptr ? nullptr : RotateImageCache(width, height, data, matrix, flag).release();
}

VORAImage* serviceRotate1bitImage(const VORAImage* image, const GMatrix* matrix, uint8_t share, uint8_t /*flag*/)
{
    if (image == nullptr || matrix == nullptr) {
        return nullptr;
    }
    auto* record = static_cast<VORAImage*>(VORAMem_Alloc(sizeof(VORAImage), 1));
    if (record == nullptr) {
        return nullptr;
    }
    // With share set and an identity matrix the new record points at the caller's own pixels, so
    // the two records must not both release them. With share 0 the identity goes through the turn
    // below and gets its own copy.
    if (share != 0 && chooseBitMember(*matrix) == Member::kRotate0) {
        *record = *image;
        return record;
    }
    // The family reads packed rows: other row lengths are packed first.
    VORAImage source = *image;
    const size_t packedRow = rowOf(image->width);
    // The sign is tested before the cast, since a negative length would become a huge size_t and
    // pass. Rows shorter than the width needs are refused because reading them would run into the
    // next row.
    if (image->rowBytes < 0 || static_cast<size_t>(image->rowBytes) < packedRow) {
        VORAMem_Free(record);
        return nullptr;
    }
    const bool repack = static_cast<size_t>(image->rowBytes) != packedRow;
    if (repack) {
        // Width 10 with 4 bytes a row is packed to 2, dropping the padding. Only the local record
        // is pointed at the copy, so the caller's image stays as it was.
        source.baseAddr = allocImageBlock(packedRow, static_cast<uint64_t>(image->height), false);
        if (source.baseAddr == nullptr) {
            VORAMem_Free(record);
            return nullptr;
        }
        for (int32_t y = 0; y < image->height; ++y) {
            std::memcpy(source.baseAddr + static_cast<size_t>(y) * packedRow,
                        image->baseAddr + static_cast<size_t>(y) * static_cast<size_t>(image->rowBytes), packedRow);
        }
        source.rowBytes = static_cast<int32_t>(packedRow);
    }
    // kKeep is required: unless the rows were repacked, source still points at the caller's
    // pixels. The packed copy is released below on success and failure alike.
    Rotated turned = Rotate1bitImage(&source, matrix, Consume::kKeep);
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

// The angle runs the other way from Rotate90: this turns counterclockwise. The destination must
// already have a block of width rows of rowOf(height) bytes. Its size fields are not updated, and
// the source rows are taken as packed.
void RotateImage90(const VORAImage* source, VORAImage* destination)
{
    Rotate270(source->width, source->height, source->baseAddr, destination->baseAddr);
}

void RotateImage180(const VORAImage* source, VORAImage* destination)
{
    Rotate180(source->width, source->height, source->baseAddr, destination->baseAddr);
}

// The clockwise counterpart of RotateImage90, with the same demands on the destination.
void RotateImage270(const VORAImage* source, VORAImage* destination)
{
    Rotate90(source->width, source->height, source->baseAddr, destination->baseAddr);
}

namespace {

// Steps by rowBytes, so unlike the whole-image turns the column readers accept padded rows. Pixel
// 10 is in byte 1 at bit 5. Coordinates are not checked against the image.
inline bool bitAt(const VORAImage* image, int32_t x, int32_t y)
{
    const uint8_t byte =
        image->baseAddr[static_cast<size_t>(y) * static_cast<size_t>(image->rowBytes) + static_cast<size_t>(x >> 3)];
    return ((byte >> (7 - (x & 7))) & 1) != 0;
}

// Reads count pixels of column x, one row up or down at a time, and packs them from the top bit.
// The output is cleared first because only 1 pixels are written; it needs count / 8 bytes, rounded
// up.
void packColumn(const VORAImage* image, int32_t x, int32_t count, int32_t firstRow, int32_t direction, uint8_t* out)
{
    std::memset(out, 0, static_cast<size_t>(count + 7) / 8);
    for (int32_t i = 0; i < count; ++i) {
        if (bitAt(image, x, firstRow + direction * i)) {
            out[i >> 3] = static_cast<uint8_t>(out[i >> 3] | (0x80 >> (i & 7)));
        }
    }
}

}  // namespace

// Both end rows are included, so y0 = 4 and y1 = 11 give 8 pixels in one byte. The top pixel comes
// first, the same order as in a result row of RotateImage90.
void RotateRaster90(const VORAImage* image, int32_t x, int32_t y0, int32_t y1, uint8_t* out)
{
    packColumn(image, x, y1 - y0 + 1, y0, 1, out);
}

// The same span read from y1 upwards, so the bottom pixel comes first, as in a result row of
// RotateImage270.
void RotateRaster270(const VORAImage* image, int32_t x, int32_t y0, int32_t y1, uint8_t* out)
{
    packColumn(image, x, y1 - y0 + 1, y1, -1, out);
}

}  // namespace render::image
