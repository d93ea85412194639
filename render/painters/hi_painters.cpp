// High-quality scaled-image painters: every source pixel covers a block of
// band pixels; neighbours whose luminance differs by more than 25 levels
// ramp towards each other across and down, the others are replicated.

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "area_painting.h"
#include "hi_painters.h"
#include "hi_rows.h"
#include "render/painters/magnification.h"

namespace render::painters {

using namespace detail;

namespace {

// The top byte is ignored, and pairs of equal colour are settled before hiRamps is called at all.
inline bool similar(uint32_t a, uint32_t b)
{
    return ((a ^ b) & kColourBits) == 0 || !hiRamps(a, b);
}

// A difference of exactly 25 still counts as similar: 100 beside 125 is replicated, 100 beside 126
// ramps.
inline bool similar(uint8_t a, uint8_t b)
{
    return std::abs(int{a} - int{b}) <= 25;
}

// Truncating division by a block's size n as a multiply. A mix's sums stay
// below 2^24 while n is below 65536 (n x 255); then with l = ceil(log2 n)
// and m = floor(2^(24 + l) / n) + 1, (x m) >> (24 + l) equals x / n for
// every x below 2^24. Larger n divide.
struct Divider {
    uint64_t n;
    // Zero means that no multiplier was made, which sends operator() to the real division.
    uint64_t multiplier = 0;
    int shift = 0;
    // The count must be at least 1, because the constructor itself divides by it. For n = 3, l is
    // 2, shift is 26 and the multiplier is 22369622; a sum of 765 then gives 17112760830 >> 26 =
    // 255, as 765 / 3 does.
    explicit Divider(int64_t count) : n(static_cast<uint64_t>(count))
    {
        if (n < 65536) {
            int l = 0;
            while ((uint64_t{1} << l) < n) {
                ++l;
            }
            shift = 24 + l;
            multiplier = (uint64_t{1} << shift) / n + 1;
        }
    }
    uint32_t operator()(uint64_t x) const
    {
        // With x below 2^24 and a multiplier of at most about 2^25 the product stays far inside 64
        // bits.
        return static_cast<uint32_t>(multiplier != 0 ? (x * multiplier) >> shift : x / n);
    }
};

// (wa x a + wb x b) / n per channel, truncated; n = wa + wb.
inline uint32_t mix(uint32_t a, uint32_t b, int64_t wa, int64_t wb, const Divider& n)
{
    // Only the three colour bytes are mixed, so the top byte of the result is zero and whoever
    // stores the value has to supply the attribute.
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const auto channel = static_cast<uint64_t>(wa * ((a >> shift) & 0xFF) + wb * ((b >> shift) & 0xFF));
        out |= n(channel) << shift;
    }
    return out;
}

// With a = 200, b = 100 and a block of 4, the weights 4/0, 3/1, 2/2 and 1/3 give 200, 175, 150 and
// 125. The ramp stops short of b, which starts the next block.
inline uint8_t mix(uint8_t a, uint8_t b, int64_t wa, int64_t wb, const Divider& n)
{
    return static_cast<uint8_t>(n(static_cast<uint64_t>(wa * a + wb * b)));
}

// The source forms: a row of units and the value one of them gives.
struct WordSource {
    using Unit = uint32_t;
    using Value = uint32_t;
    static Value get(const Unit* row, int64_t q, const IMRgbColor*) { return row[q]; }
};
struct ByteSource {
    using Unit = uint8_t;
    using Value = uint8_t;
    static Value get(const Unit* row, int64_t q, const IMRgbColor*) { return row[q]; }
};
// Palette indices become words with red in the lowest byte and a zero top byte, the layout that
// mix and the colour operations work on.
struct EntrySource {
    using Unit = uint8_t;
    using Value = uint32_t;
    static Value get(const Unit* row, int64_t q, const IMRgbColor* palette)
    {
        const IMRgbColor& c = palette[row[q]];
        return uint32_t{c.red} | uint32_t{c.green} << 8 | uint32_t{c.blue} << 16;
    }
};
// Only the red of the palette entry is read, and it stands for the gray value; green and blue have
// no effect.
struct EntryRedSource {
    using Unit = uint8_t;
    using Value = uint8_t;
    static Value get(const Unit* row, int64_t q, const IMRgbColor* palette) { return palette[row[q]].red; }
};

// How a scaled value S meets the band pixel D, chosen once per piece.
template <class Value>
struct Put {
    // putOf narrows this to SourceCopy, SourceXor or None, and None means that the raster
    // operation below is called.
    Shortcut code;
    uint32_t attribute;
    Value pattern;
    // putOf sets only the operation that matches the environment. The other stays null, which is
    // harmless because the size of Value selects the branch that calls it.
    ColourRop colourRop;
    GrayRop grayRop;
    void operator()(Value* d, Value s) const
    {
        // Four-byte values carry an attribute in the top byte: a copy replaces it, an XOR keeps
        // the one in the band, and a general operation is handed it as an argument.
        if constexpr (sizeof(Value) == 4) {
            if (code == Shortcut::SourceCopy) {
                *d = attribute | (s & kColourBits);
            } else if (code == Shortcut::SourceXor) {
                *d = (*d & kAttributeBits) | ((*d ^ s) & kColourBits);
            } else {
                *d = colourRop(s, pattern, *d, attribute);
            }
        } else {
            if (code == Shortcut::SourceCopy) {
                *d = s;
            } else if (code == Shortcut::SourceXor) {
                *d = static_cast<uint8_t>(*d ^ s);
            } else {
                *d = grayRop(s, pattern, *d);
            }
        }
    }
};

struct Piece {
    // Untyped here; paintPiece casts it to the Unit of its Source, so the piece and the Source
    // have to be chosen together.
    const void* data;
    int32_t rows;     // source rows
    // The last usable pixel is columns - 1: it has no right neighbour to ramp to, and it is
    // repeated when the source runs out before the band width is filled.
    int32_t columns;  // where a row ends
    // Counted in source units, not bytes, since it is added to a typed pointer.
    int32_t pitch;
    int32_t x, y, width, height;
    // The source pixel and row where the walks begin. The left and top masks shorten only this
    // first column's and first row's span.
    int32_t startColumn, startRow;
};

// The column table of a piece: step 4's walk done once, since the spans
// depend only on the column and the scale. False when a block is wider
// than the lanes' divisor allows.
bool buildColumns(const HiColumns& table, const Piece& piece, int64_t leftMask, uint32_t mx)
{
    const int64_t width = piece.width;
    const int64_t n = piece.columns;
    int64_t q = piece.startColumn;
    int64_t e = 0;
    // Band pixels to drop from the first span; it is cleared after one source pixel, so later
    // spans keep their full length.
    int64_t cut = leftMask;
    while (e < width) {
        // A count of zero means that this source pixel covers no band pixel, as can happen when
        // scaling down or when the mask takes the whole first span; the walk then just moves on.
        int64_t k = forwardCount(q, mx) - cut;
        if (k != 0) {
            // The clipped length is also the divisor of the ramp. A span of 4 with 1 cut off ramps
            // over 3 pixels with weights 3/0, 2/1 and 1/2, not over the tail of a four-step ramp.
            k = std::min(k, width - e);
            // The table is left half filled here, so the caller must not use it after false;
            // paintPiece falls back to the pixel-by-pixel walk, which has no such limit.
            if (k > kHiMaxAcross) {
                return false;
            }
            // The last source pixel is its own neighbour, so its span comes out flat and no read
            // passes the row end.
            const auto neighbour = static_cast<int32_t>(q < n - 1 ? q + 1 : q);
            for (int64_t j = 0; j < k; ++j) {
                setHiColumn(table, e + j, static_cast<int32_t>(q), neighbour, k - j, j);
            }
            e += k;
        }
        ++q;
        cut = 0;
        // The source has ended before the band width is full: the rest takes the last pixel, with
        // all the weight on it. This fills e up to width and so also ends the outer loop.
        if (q >= n && e < width) {
            for (; e < width; ++e) {
                setHiColumn(table, e, static_cast<int32_t>(n - 1), static_cast<int32_t>(n - 1), 1, 0);
            }
        }
    }
    return true;
}

// One ramped row of a block onto the band: stored on the copy path, else
// made in slices and combined.
void rampDown(const Put<uint32_t>& put, const uint32_t* a, const uint32_t* b, int64_t width, int64_t wa, int64_t wb,
              const HiDivisor& divisor, uint32_t* d)
{
    // hiRampRow can write the finished pixels itself here: it keeps the colour bits and adds the
    // attribute, so the band is never read.
    if (put.code == Shortcut::SourceCopy) {
        hiRampRow(a, b, width, wa, wb, divisor, put.attribute, kColourBits, put.attribute, d);
        return;
    }
    // The slice bounds the stack buffer whatever the width is; 600 pixels go through as 256, 256
    // and 88.
    constexpr int64_t kSlice = 256;
    uint32_t values[kSlice];
    for (int64_t c = 0; c < width; c += kSlice) {
        const int64_t count = std::min(kSlice, width - c);
        // Keeping all bits and adding nothing leaves the values as they were made, since put still
        // has to combine them with the band.
        hiRampRow(a + c, b + c, count, wa, wb, divisor, put.attribute, 0xFFFFFFFFu, 0, values);
        for (int64_t i = 0; i < count; ++i) {
            put(d + c + i, values[i]);
        }
    }
}

// Walks the source rows and paints each block's first row at once. The other rows of a block wait
// until the next block's first row is known, because they ramp towards it. The caller must have
// checked the piece, the masks and the work buffer, since nothing is validated here.
template <class Source>
void paintPiece(const IMImage& view, const CEnvironment* env, const Piece& piece,
                const Put<typename Source::Value>& put, const IMRgbColor* palette, unsigned char* work)
{
    using Value = typename Source::Value;
    const auto mx = static_cast<uint32_t>(env->GetXMagnify());
    const auto my = static_cast<uint32_t>(env->GetYMagnify());
    const int64_t width = piece.width;
    const int64_t height = piece.height;
    const int64_t n = piece.columns;
    // Two rows suffice because a ramp needs only the first rows of the previous and the current
    // block; they are used in turn.
    Value* buffers[2] = {reinterpret_cast<Value*>(work), reinterpret_cast<Value*>(work) + width};
    const auto* data = static_cast<const typename Source::Unit*>(piece.data);

    // RGBX images take packed lanes through a column table made once per
    // piece; it lies behind the two row buffers (the work buffer holds three
    // band rows of eight bytes a pixel, and the piece is no wider than a row).
    constexpr bool kPacked = std::is_same_v<Source, WordSource>;
    bool packedAcross = false;
    HiColumns table{};
    if constexpr (kPacked) {
        // For a width of 100 the row buffers start at words 0 and 100 and the four tables at 200,
        // 300, 400 and 500. That ends at word 600, or 2400 bytes, exactly three rows of 100 pixels
        // at eight bytes.
        auto* words = reinterpret_cast<uint32_t*>(work) + 2 * width;
        table = HiColumns{reinterpret_cast<int32_t*>(words), reinterpret_cast<int32_t*>(words + width),
                          words + 2 * width, words + 3 * width};
        packedAcross = buildColumns(table, piece, env->GetLeftMask(), mx);
    }
    // Copies then scale straight into the band, whose rows serve as the
    // blocks' first rows (their attribute bytes take no part in a ramp).
    const bool inBand = packedAcross && put.code == Shortcut::SourceCopy;

    // Scales one source row to the full band width. Without the column table it makes the same
    // walk as buildColumns, mixing as it goes, so a change to the spans has to be made in both
    // places.
    const auto scaleRow = [&](int64_t r, Value* out) {
        const typename Source::Unit* row = data + r * piece.pitch;
        if constexpr (kPacked) {
            if (packedAcross) {
                // A row made in the band must be final, so it gets its attribute now. A buffered
                // row keeps all its bits for putRow and the ramps.
                hiScaleRow(row, table, width, put.attribute, inBand ? kColourBits : 0xFFFFFFFFu,
                           inBand ? put.attribute : 0, out);
                return;
            }
        }
        int64_t q = piece.startColumn;
        Value p = Source::get(row, q, palette);
        Value s = q < n - 1 ? Source::get(row, q + 1, palette) : p;
        int64_t e = 0;
        int64_t cut = env->GetLeftMask();
        while (e < width) {
            int64_t k = forwardCount(q, mx) - cut;
            if (k != 0) {
                k = std::min(k, width - e);
                if (similar(p, s)) {
                    std::fill_n(out + e, k, p);
                } else {
                    // Built once a span, as k changes from one source pixel to the next; k is at
                    // least 1 here.
                    const Divider byK(k);
                    for (int64_t j = 0; j < k; ++j) {
                        out[e + j] = mix(p, s, k - j, j, byK);
                    }
                }
                e += k;
            }
            ++q;
            cut = 0;
            if (q >= n && e < width) {
                std::fill_n(out + e, width - e, Source::get(row, n - 1, palette));
                break;
            }
            // Once the row is full, q may already equal n, so the next pixel is read only while
            // there is still room to fill.
            if (e < width) {
                p = Source::get(row, q, palette);
                s = q < n - 1 ? Source::get(row, q + 1, palette) : p;
            }
        }
    };
    // Combines one buffered row with band row i of the piece. The copy test sits outside the
    // loops, so the common case has no branch per pixel.
    const auto putRow = [&](int64_t i, const Value* values) {
        Value* d = bandRow<Value>(view, static_cast<int32_t>(piece.y + i)) + piece.x;
        if (put.code == Shortcut::SourceCopy) {
            if constexpr (sizeof(Value) == 4) {
                for (int64_t c = 0; c < width; ++c) {
                    d[c] = put.attribute | (values[c] & kColourBits);
                }
            } else {
                std::copy_n(values, width, d);
            }
            return;
        }
        for (int64_t c = 0; c < width; ++c) {
            put(d + c, values[c]);
        }
    };

    int64_t done = 0;
    int64_t r = piece.startRow;
    int64_t cut = env->GetTopMask();
    int64_t blocks = 0;
    int64_t previousStart = -1;
    int64_t previousCount = 0;
    const Value* previous = nullptr;
    while (done < height) {
        int64_t count = forwardCount(r, my) - cut;
        // When the last source row would cover nothing and exactly one band row is still open, it
        // gets that row: with height 10 and 9 rows done, a count of 0 becomes 1. Otherwise the
        // final band row would repeat the block above.
        if (count == 0 && r == piece.rows - 1 && height - done == 1) {
            count = 1;
        }
        if (count != 0) {
            // As across, the clipped count becomes the divisor of the downward ramp.
            count = std::min(count, height - done);
            const int64_t start = done;
            done += count;
            // On the direct path the row is scaled in place and later read back from the band as
            // the ramp's end point, so it must not be altered before the next block is done.
            Value* current =
                inBand ? bandRow<Value>(view, static_cast<int32_t>(piece.y + start)) + piece.x : buffers[blocks % 2];
            scaleRow(r, current);
            if (!inBand) {
                putRow(start, current);
            }
            if (previous != nullptr) {
                // The rows of the previous block ramp towards this block's first row.
                const Divider byCount(previousCount);
                HiDivisor lanes;
                // Heights below 2 or above 128 are refused, as are those whose multiplier does not
                // fit 16 bits; the per-pixel mix below then does the work. A height of 1 has no
                // further rows anyway.
                const bool packedDown = kPacked && hiDivisorOf(previousCount, lanes);
                // Row 0 of the block is already painted, so j starts at 1. A block of 4 gets the
                // weights 3/1, 2/2 and 1/3, and the next block's first row completes the ramp.
                for (int64_t j = 1; j < previousCount; ++j) {
                    Value* d = bandRow<Value>(view, static_cast<int32_t>(piece.y + previousStart + j)) + piece.x;
                    if constexpr (kPacked) {
                        if (packedDown) {
                            rampDown(put, previous, current, width, previousCount - j, j, lanes, d);
                            continue;
                        }
                    }
                    // Similarity is judged column by column, so one band row can hold both
                    // replicated and ramped pixels.
                    const auto value = [&](int64_t c) {
                        const Value a = previous[c];
                        const Value b = current[c];
                        return similar(a, b) ? a : mix(a, b, previousCount - j, j, byCount);
                    };
                    if (put.code == Shortcut::SourceCopy) {
                        for (int64_t c = 0; c < width; ++c) {
                            if constexpr (sizeof(Value) == 4) {
                                d[c] = put.attribute | (value(c) & kColourBits);
                            } else {
                                d[c] = value(c);
                            }
                        }
                    } else {
                        for (int64_t c = 0; c < width; ++c) {
                            put(d + c, value(c));
                        }
                    }
                }
            }
            // The pointer stays valid for one more block: the next one writes to the other buffer,
            // or to a lower band row.
            previous = current;
            previousStart = start;
            previousCount = count;
            // Counted only for blocks that painted something. Counting skipped source rows too
            // could give two successive blocks the same buffer and overwrite the row the ramp
            // starts from.
            ++blocks;
        }
        ++r;
        cut = 0;
        // The source may end before the height is reached; the loop after this one fills what is
        // left.
        if (done == height || r >= piece.rows) {
            break;
        }
    }
    // The last block, and any rows the source no longer reaches, repeat the
    // last painted row.
    if (previous != nullptr) {
        // Starts just below the last block's first row, because that block was never ramped. If no
        // block was painted, previous is still null and the band stays as it was.
        for (int64_t i = previousStart + 1; i < height; ++i) {
            // The row in the band already carries the attribute and can be copied as it is; a
            // buffered row must be combined afresh with each band row.
            if (inBand) {
                std::copy_n(previous, width, bandRow<Value>(view, static_cast<int32_t>(piece.y + i)) + piece.x);
            } else {
                putRow(i, previous);
            }
        }
    }
}

// Value must match the environment: words for RGBX and bytes for gray, since Put picks its
// operation by the size of Value.
template <class Value, class Env>
Put<Value> putOf(const Env* env)
{
    Put<Value> put{};
    Shortcut code = shortcutOf(env);
    // Other shortcuts have no branch of their own in Put, so they are folded into None and go
    // through the logical function, which gives the general result.
    put.code = code == Shortcut::SourceCopy || code == Shortcut::SourceXor ? code : Shortcut::None;
    if constexpr (std::is_same_v<Env, CRGBXEnvironment>) {
        put.attribute = env->GetAttribute(kAttrImage);
        put.pattern = env->GetPatFGColorPack();
        put.colourRop = env->GetLogicalFunc();
    } else {
        put.pattern = env->GetPatFGColor();
        put.grayRop = env->GetLogicalFunc();
    }
    return put;
}

// For images the row length is both the pitch and the column limit, so the right edge is where the
// stored row ends, whatever the image's width field says.
Piece pieceOf(const IMImage* source, const IMSetBBA* at, const IMSetRect* size, int32_t startColumn, int32_t startRow)
{
    return Piece{source->data, source->height, source->rowLength, source->rowLength, at->x,
                 at->y,        size->width,    size->height,      startColumn,       startRow};
}

// Indexed sources end at srcWidth while rows are srcPitch apart, so padding at the end of a row is
// never taken for a pixel.
Piece pieceOf(const SPImage* p)
{
    return Piece{p->data, p->srcHeight, p->srcWidth, p->srcPitch, p->x, p->row, p->width, p->height, p->srcX, p->srcY};
}

// The masks cut only into the first span, and the start lies inside the
// source; the rest is the image guard.
bool pieceUsable(const IMImage& view, const CEnvironment* env, const SPImage* p, int32_t columns, const void* work)
{
    // Pointers and sizes come first because the range checks read through p. Those ranges are
    // computed in 64 bits, so x + width - 1 cannot wrap, and the last column and row are
    // inclusive.
    if (work == nullptr || p == nullptr || p->data == nullptr || p->srcHeight <= 0 || columns <= 0 ||
        p->srcPitch < columns || p->width <= 0 || p->height <= 0 ||
        !columnsInside(view, p->x, int64_t{p->x} + p->width - 1) ||
        !rowsInside(view, p->row, int64_t{p->row} + p->height - 1)) {
        return false;
    }
    if (env->GetXMagnify() <= 0 || env->GetYMagnify() <= 0 || p->srcX < 0 || p->srcX >= columns || p->srcY < 0 ||
        p->srcY >= p->srcHeight) {
        return false;
    }
    // Converted only after the test for positive scales, as a negative one would turn into a huge
    // unsigned value.
    const auto mx = static_cast<uint32_t>(env->GetXMagnify());
    const auto my = static_cast<uint32_t>(env->GetYMagnify());
    // A mask no longer than the first span keeps forwardCount minus cut from going negative in the
    // walks. An equal mask is allowed and merely skips the first source pixel or row.
    return env->GetLeftMask() >= 0 && env->GetTopMask() >= 0 && env->GetLeftMask() <= forwardCount(p->srcX, mx) &&
           env->GetTopMask() <= forwardCount(p->srcY, my);
}

// When this bit is set in the caller's capabilities, the image box grows instead of the general
// one.
constexpr uint32_t kImageBoxCapability = 0x20000;

// Both ends are inclusive: x = 10 with a width of 5 grows the box to columns 10 through 14.
void growBox(CEnvironment* env, const SPImage* p, bool imageBox)
{
    (imageBox ? env->GetImageBBox() : env->GetBBox())->Grow(p->x, p->x + p->width - 1, p->row, p->row + p->height - 1);
}

// Checks, then grows the box, then paints, so a rejected image leaves the band and its box
// untouched. Both outcomes return the same value; a rejection is reported only through reject.
template <class Env, class Painter>
int32_t dispatch(const PainterContext& context, CGBand* band, Env* env, SPImage* p, void* work, bool imageBox,
                 bool index, Painter paint)
{
    constexpr bool kColour = std::is_same_v<Env, CRGBXEnvironment>;
    const IMImage view = bandView(band, kColour);
    // The same limit that pieceOf later uses: srcWidth for indexed sources, srcPitch for the
    // others. A null p gives 0 and is turned down by pieceUsable.
    const int32_t columns = p == nullptr ? 0 : index ? p->srcWidth : p->srcPitch;
    // Indexed sources look up every pixel in the palette, so a missing one is rejected before
    // painting starts.
    if (!pieceUsable(view, env, p, columns, work) || (index && env->GetColorPalette() == nullptr)) {
        reject(context, band);
        return kImageResult;
    }
    growBox(env, p, imageBox);
    paint(view, static_cast<unsigned char*>(work));
    return kImageResult;
}

template <class Env>
IMImage sourceOf(const SPImage* p)
{
    IMImage source{};
    source.data = p->data;
    source.width = p->srcWidth;
    source.height = p->srcHeight;
    source.rowLength = p->srcPitch;
    source.depth = 32;
    return source;
}

}  // namespace

// Does no checking of its own; pointers, ranges and masks must already hold, as they do when
// dispatch has accepted the piece. The palette is null because WordSource never reads it.
void HIImageWithSolidPatternEXP(const IMImage* view, CRGBXEnvironment* env, const IMImage* source, const IMSetBBA* at,
                                const IMSetRect* size, int32_t startColumn, int32_t startRow, unsigned char* work)
{
    paintPiece<WordSource>(*view, env, pieceOf(source, at, size, startColumn, startRow), putOf<uint32_t>(env), nullptr,
                           work);
}

void GrayHIImageWithSolidPatternEXP(const IMImage* view, CGrayEnvironment* env, const IMImage* source,
                                    const IMSetBBA* at, const IMSetRect* size, int32_t startColumn, int32_t startRow,
                                    unsigned char* work)
{
    paintPiece<ByteSource>(*view, env, pieceOf(source, at, size, startColumn, startRow), putOf<uint8_t>(env), nullptr,
                           work);
}

void HIIndexWithSolidPatternEXP(const IMImage* view, CRGBXEnvironment* env, const SPImage* p, unsigned char* work)
{
    paintPiece<EntrySource>(*view, env, pieceOf(p), putOf<uint32_t>(env), env->GetColorPalette(), work);
}

void GrayHIIndexWithSolidPatternEXP(const IMImage* view, CGrayEnvironment* env, const SPImage* p, unsigned char* work)
{
    paintPiece<EntryRedSource>(*view, env, pieceOf(p), putOf<uint8_t>(env), env->GetColorPalette(), work);
}

// Repacks the SPImage into the image, position and size that the painter takes. The lambda runs
// only after dispatch has accepted p, so p can be dereferenced there without a test.
int32_t imHIImageSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, SPImage* p, void* work,
                        uint32_t capabilities)
{
    return dispatch(context, band, env, p, work, (capabilities & kImageBoxCapability) != 0, false,
                    [&](const IMImage& view, unsigned char* w) {
                        const IMImage source = sourceOf<CRGBXEnvironment>(p);
                        const IMSetBBA at{p->x, p->row, 0, 0, 0, 0};
                        const IMSetRect size{p->width, p->height};
                        HIImageWithSolidPatternEXP(&view, env, &source, &at, &size, p->srcX, p->srcY, w);
                    });
}

int32_t imHIImageSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, SPImage* p, void* work,
                            uint32_t capabilities)
{
    return dispatch(context, band, env, p, work, (capabilities & kImageBoxCapability) != 0, false,
                    [&](const IMImage& view, unsigned char* w) {
                        const IMImage source = sourceOf<CGrayEnvironment>(p);
                        const IMSetBBA at{p->x, p->row, 0, 0, 0, 0};
                        const IMSetRect size{p->width, p->height};
                        GrayHIImageWithSolidPatternEXP(&view, env, &source, &at, &size, p->srcX, p->srcY, w);
                    });
}

// Takes no capabilities: indexed images grow the image box in every case, and they need a palette.
int32_t imIndexImageHISpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, SPImage* p, void* work)
{
    return dispatch(context, band, env, p, work, true, true,
                    [&](const IMImage& view, unsigned char* w) { HIIndexWithSolidPatternEXP(&view, env, p, w); });
}

int32_t imIndexImageHISpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, SPImage* p,
                                 void* work)
{
    return dispatch(context, band, env, p, work, true, true,
                    [&](const IMImage& view, unsigned char* w) { GrayHIIndexWithSolidPatternEXP(&view, env, p, w); });
}

// The overloads without a context forward to those above with the default one, so both forms share
// the same checks and painting.
int32_t imHIImageSpread(CGBand* band, CRGBXEnvironment* env, SPImage* p, void* work, uint32_t capabilities)
{
    return imHIImageSpread(defaultContext(), band, env, p, work, capabilities);
}

int32_t imHIImageSpreadGray(CGBand* band, CGrayEnvironment* env, SPImage* p, void* work, uint32_t capabilities)
{
    return imHIImageSpreadGray(defaultContext(), band, env, p, work, capabilities);
}

int32_t imIndexImageHISpread(CGBand* band, CRGBXEnvironment* env, SPImage* p, void* work)
{
    return imIndexImageHISpread(defaultContext(), band, env, p, work);
}

int32_t imIndexImageHISpreadGray(CGBand* band, CGrayEnvironment* env, SPImage* p, void* work)
{
    return imIndexImageHISpreadGray(defaultContext(), band, env, p, work);
}

}  // namespace render::painters
