// The image row samplers: one template a kind, instantiated for the
// general, Diagonal and REVDiagonal walks, in 16.16 and 28.4, one plane
// or two.
#include "render/mono/image_scan.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <type_traits>

namespace render::mono {

namespace {

// The general walk may step both coordinates on each pixel. Diagonal keeps the row and takes
// columns from a table; REVDiagonal keeps the column and takes row offsets from a table.
enum class Walk { kGeneral, kDiagonal, kREVDiagonal };

// Coordinates of the form: the fraction bits and the matrix steps.
template <bool FX4>
struct Form {
    // Start positions u and v arrive already in the form's own units; the matrix stays in 16.16
    // for both forms.
    static constexpr int kShift = FX4 ? 4 : 16;
    // Turns a 16.16 step into 28.4 by dropping 12 bits: 0x18000, which is 1.5, becomes 24, or 1.5
    // times 16.
    static int64_t step(int32_t s) { return FX4 ? int64_t{s >> 12} : int64_t{s}; }
};

// The whole part of a coordinate, held to the edges of the image so that samples outside repeat
// the border pixel. A size of 0 or less gives 0.
int32_t clampTo(int64_t at, int shift, int32_t size)
{
    return static_cast<int32_t>(std::clamp<int64_t>(at >> shift, 0, std::max(size - 1, 0)));
}

// Where the samples of a row come from: the row's address and column of
// pixel i, by walk.
template <Walk W, bool FX4>
struct Cursor {
    // Settles whatever stays fixed along the row before the first pixel is asked for: the column
    // for REVDiagonal, the row for Diagonal and for a general walk without a b step. The rest is
    // found by at().
    Cursor(const VORAImage& image, int64_t u, int64_t v, const GDMatrix& m, const ptrdiff_t* table)
        : image(image), u(u), v(v), du(Form<FX4>::step(m.a)), dv(Form<FX4>::step(m.b)), table(table)
    {
        if (W == Walk::kREVDiagonal) {
            column = clampTo(u, Form<FX4>::kShift, image.width);
        } else if (W == Walk::kDiagonal || dv == 0) {
            row = rowAt(v);
        }
    }
    const uint8_t* rowAt(int64_t at) const
    {
        // Widened before the multiply, so a tall image with long rows doesn't overflow 32 bits.
        return image.baseAddr + ptrdiff_t{clampTo(at, Form<FX4>::kShift, image.height)} * image.rowBytes;
    }
    // Moves to pixel i (in order from 0).
    void at(int32_t i)
    {
        if constexpr (W == Walk::kDiagonal) {
            column = static_cast<int32_t>(table[i]);
        } else if constexpr (W == Walk::kREVDiagonal) {
            row = image.baseAddr + table[i];
        } else {
            // The sample is taken before the step, so pixel 0 lies at u, v itself. Since the step
            // is added on each call, this walk must be called once for each pixel without gaps.
            column = clampTo(u, Form<FX4>::kShift, image.width);
            // Without a b step the row found by the constructor stays good and the clamp is saved.
            if (dv != 0) {
                row = rowAt(v);
            }
            u += du;
            v += dv;
        }
    }

    const VORAImage& image;
    int64_t u;
    int64_t v;
    int64_t du;
    int64_t dv;
    // Its entries are columns for Diagonal and byte offsets from the image base for REVDiagonal;
    // the general walk doesn't read it.
    const ptrdiff_t* table;
    const uint8_t* row = nullptr;
    int32_t column = 0;
};

// The leftmost pixel is the top bit: column 10 is in byte 1, shifted down by 5.
bool bitAt(const uint8_t* row, int32_t column)
{
    return ((row[column >> 3] >> (7 - (column & 7))) & 1) != 0;
}

// The kinds: the gray level of the sample at (row, column).
struct GrayKind {
    // A null tone table leaves the gray as it is.
    const uint8_t* tone;
    uint8_t level(const uint8_t* row, int32_t column) const
    {
        const uint8_t g = row[column];
        return tone != nullptr ? tone[g] : g;
    }
};

// Palette samples of 4 or 8 bits: the index goes through the image's table and then, if given,
// through the tone table.
struct IndexKind {
    const uint8_t* imageTable;
    const uint8_t* tone;
    uint8_t depth;
    uint8_t level(const uint8_t* row, int32_t column) const
    {
        uint8_t index = row[depth == 4 ? column >> 1 : column];
        if (depth == 4) {
            // The even column is the high half of the byte: column 5 is the low half of byte 2.
            index = (column & 1) != 0 ? index & 0x0F : index >> 4;
        }
        const uint8_t g = imageTable[index];
        return tone != nullptr ? tone[g] : g;
    }
};

// A 1-bit source whose two values stand for two fixed gray levels, which are then screened like
// the others.
struct OpaqueKind {
    uint8_t one;
    uint8_t zero;
    uint8_t level(const uint8_t* row, int32_t column) const { return bitAt(row, column) ? one : zero; }
};

// The output bit of pixel i: planes advance a byte after every eighth pixel.
void setBit(uint8_t* plane, int32_t i)
{
    plane[i >> 3] = static_cast<uint8_t>(plane[i >> 3] | (0x80 >> (i & 7)));
}

// Output bits most significant first, a byte or-ed in every eight.
class Bits {
public:
    // Collects bits and touches memory once for each full byte. The output is or-ed, so it should
    // start cleared, and flush must follow the last push or up to seven pixels are lost.
    explicit Bits(uint8_t* out) : out_(out) {}
    void push(bool bit)
    {
        byte_ = static_cast<uint8_t>(byte_ << 1 | uint8_t{bit});
        if (++count_ == 8) {
            *out_++ |= byte_;
            byte_ = 0;
            count_ = 0;
        }
    }
    // The last part byte, left-aligned.
    void flush()
    {
        // After a multiple of eight pixels nothing is pending, and the byte past the row isn't
        // touched. Three pending bits 101 become 0xA0.
        if (count_ != 0) {
            *out_ |= static_cast<uint8_t>(byte_ << (8 - count_));
        }
    }

private:
    uint8_t* out_;
    uint8_t byte_ = 0;
    int count_ = 0;
};

// A screen row held for whole-byte compares: thresholds held to 254, which
// makes "level <= threshold" the rule (0 always dots, 255 never), repeated
// sixteen past the row's end so that any phase reads sixteen on.
class HeldScreen {
public:
    // The held row is a member array of fixed size, so longer periods are turned away and take the
    // slower road in halftone.
    static constexpr ptrdiff_t kMaxPeriod = 1024;

    HeldScreen(const uint8_t* start, const uint8_t* t, const uint8_t* end) : period_(end - start), phase_(t - start)
    {
        // The array stays unfilled in this case, so callers must ask usable() before dots().
        if (!usable()) {
            return;
        }
        for (ptrdiff_t k = 0; k < period_; ++k) {
            // Holding changes no other result: level 254 against a threshold of 255 still passes
            // as 254 <= 254, while level 255 now fails against each threshold.
            held_[k] = std::min<uint8_t>(start[k], 254);
        }
        // Copying forward from one period back also works for periods under 16: with a period of
        // 5, entry 10 comes from entry 5, which came from entry 0.
        for (ptrdiff_t k = period_; k < period_ + 16; ++k) {
            held_[k] = held_[k - period_];
        }
    }
    bool usable() const { return period_ > 0 && period_ <= kMaxPeriod && phase_ >= 0 && phase_ < period_; }

    // Ors the dots of count levels into out from its first bit, the last
    // part byte left-aligned, and moves on as many thresholds.
    void dots(uint8_t* out, const uint8_t* levels, int32_t count)
    {
        int32_t i = 0;
#if defined(__SSE2__)
        // Reduced by the period first, because advance takes off one period at most and a period
        // can be shorter than 16.
        const ptrdiff_t advance16 = 16 % period_;
        for (; i + 16 <= count; i += 16) {
            const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i));
            const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(held_ + phase_));
            // SSE2 has no unsigned "less or equal" for bytes; the smaller of the two equals the
            // level exactly when the level doesn't pass the threshold.
            __m128i dots = _mm_cmpeq_epi8(_mm_min_epu8(g, h), g);
            // The first dot of each eight into the byte's top bit.
            dots = _mm_shufflehi_epi16(_mm_shufflelo_epi16(dots, 0x1B), 0x1B);
            // The mask puts the first byte in its lowest bit, but the output wants it in the
            // highest. Reversing the four words of each half and then the two bytes of each word
            // turns each eight around.
            dots = _mm_or_si128(_mm_slli_epi16(dots, 8), _mm_srli_epi16(dots, 8));
            const auto bits = static_cast<uint32_t>(_mm_movemask_epi8(dots));
            out[i >> 3] = static_cast<uint8_t>(out[i >> 3] | bits);
            out[(i >> 3) + 1] = static_cast<uint8_t>(out[(i >> 3) + 1] | (bits >> 8));
            advance(advance16);
        }
#endif
        // Finishes what the wide loop left, or does the whole run where SSE2 is absent. Since i is
        // a multiple of eight here, each step fills one output byte.
        for (; i < count; i += 8) {
            const int32_t k = std::min(count - i, 8);
            uint32_t byte = 0;
            for (int32_t j = 0; j < k; ++j) {
                // The phase plus j can pass the period by up to seven, which the repeated
                // thresholds at the end cover.
                byte = byte << 1 | uint32_t{levels[i + j] <= held_[phase_ + j]};
            }
            // A short last group is moved to the top of its byte: three dots shift up by 5.
            out[i >> 3] = static_cast<uint8_t>(out[i >> 3] | (byte << (8 - k)));
            advance(k % period_);
        }
    }

private:
    // Needs a step below the period, since a single subtraction has to bring the phase back in
    // range.
    void advance(ptrdiff_t by)
    {
        phase_ += by;
        if (phase_ >= period_) {
            phase_ -= period_;
        }
    }

    ptrdiff_t period_;
    ptrdiff_t phase_;
    uint8_t held_[kMaxPeriod + 16];
};

// The pixels [first, last) of a row stepping dx from x whose column
// x >> shift lies inside 0..width - 1 without holding: one run, since the
// columns move one way.
struct Inside {
    int32_t first;
    int32_t last;
};

// Rounds towards minus infinity where the language rounds towards zero: -7 by 2 gives -4, not -3.
// insideRun needs this for starts outside the image.
int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - int64_t{(a % b != 0) && ((a < 0) != (b < 0))};
}

// Solves for the pixel numbers instead of testing each pixel, so the loops can read the inner part
// without a clamp. The answer is half-open, and empty when no pixel falls inside.
Inside insideRun(int64_t x, int64_t dx, int32_t n, int shift, int32_t width)
{
    const int64_t limit = int64_t{width} << shift;  // x below it, at least 0
    const auto inside = [&](int64_t at) { return at >= 0 && at < limit; };
    if (dx == 0) {
        return inside(x) ? Inside{0, n} : Inside{0, 0};
    }
    // Pixel i is inside when lo <= x + i dx <= hi.
    int64_t from = 0;
    int64_t to = 0;  // last pixel inside
    if (dx > 0) {
        // The first pixel is a division rounded up. With x = -5 and dx = 3 it is floorDiv(7, 3) =
        // 2, and -5 + 2 * 3 = 1 is the first position not below 0.
        from = x >= 0 ? 0 : floorDiv(-x + dx - 1, dx);
        to = floorDiv(limit - 1 - x, dx);
    } else {
        // The mirror case, walking left from beyond the right edge. With limit 16, x = 20 and dx =
        // -3 it is floorDiv(7, 3) = 2, at position 14.
        from = x < limit ? 0 : floorDiv(x - (limit - 1) - dx - 1, -dx);
        // For a start already left of the image, rounding down gives a negative number and so an
        // empty run; rounding towards zero could let pixel 0 in.
        to = floorDiv(x, -dx);
    }
    from = std::clamp<int64_t>(from, 0, n);
    // The last pixel becomes an exclusive end, held to no less than the start so that the length
    // can't be negative.
    to = std::clamp<int64_t>(to + 1, from, n);
    return {static_cast<int32_t>(from), static_cast<int32_t>(to)};
}

// Whether a kind's sample is a whole byte of the row, and the table (null:
// none) that turns it into the level.
template <class Kind>
struct ByteSamples {
    // Kinds without a form of their own below, such as the opaque mask, are read through level()
    // on each pixel.
    explicit ByteSamples(const Kind& /*kind*/) {}
    static constexpr bool kBytes = false;
    const uint8_t* map = nullptr;
};
template <>
struct ByteSamples<GrayKind> {
    // A null map means the image bytes are the levels themselves and may be used in place.
    explicit ByteSamples(const GrayKind& kind) : map(kind.tone) {}
    static constexpr bool kBytes = true;
    const uint8_t* map;
};
template <>
struct ByteSamples<IndexKind> {
    // 4-bit images take the general road: map stays null and the kind
    // reads each pixel.
    explicit ByteSamples(const IndexKind& kind)
    {
        // Joins the two lookups of a palette image into one table of 256 levels. The entries come
        // from level() itself, so the fast road and the pixel road agree.
        if (kind.depth == 8) {
            for (int k = 0; k < 256; ++k) {
                const auto index = static_cast<uint8_t>(k);
                composed[k] = kind.level(&index, 0);
            }
            // The pointer leads into this very object, so a copy of it would still point at the
            // source's array.
            map = composed;
        }
    }
    static constexpr bool kBytes = true;
    const uint8_t* map = nullptr;
    uint8_t composed[256];
};

// Levels are made in runs of this many pixels (a multiple of sixteen).
constexpr int32_t kRun = 512;

// One-plane halftoning in whole bytes: each run's levels, then the
// compares. Answers false, doing nothing, where the screen is too long to
// hold.
template <Walk W, bool FX4, class Kind>
bool halftoneBytes(uint8_t* out, int32_t n, const VORAImage& image, int64_t u, int64_t v, const GDMatrix& m,
                   const uint8_t* start, const uint8_t* t, const uint8_t* end, const Kind& kind, const ptrdiff_t* table)
{
    // This is settled before anything is written, so on false the caller can start the row afresh.
    HeldScreen screen(start, t, end);
    if (!screen.usable()) {
        return false;
    }
    constexpr int kShift = Form<FX4>::kShift;
    constexpr int64_t kUnit = int64_t{1} << kShift;
    Cursor<W, FX4> c(image, u, v, m, table);
    const ByteSamples<Kind> samples(kind);
    // Whole bytes: plain gray only where no table maps them.
    const bool byteLevels = ByteSamples<Kind>::kBytes && (std::is_same_v<Kind, GrayKind> || samples.map != nullptr);
    // Turns raw samples into levels in place. It must run just once over a sample, as the result
    // of one lookup is not a valid input for another.
    const auto mapRun = [&](uint8_t* to, int32_t count) {
        if (samples.map != nullptr) {
            for (int32_t j = 0; j < count; ++j) {
                to[j] = samples.map[to[j]];
            }
        }
    };
    uint8_t levels[kRun];
    // A row walked with the image row fixed: inside the image the column is
    // x >> shift without holding; rows with a b step, and turned rows, go
    // pixel by pixel.
    const bool oneRow = W == Walk::kGeneral && c.dv == 0;
    // Found once for the whole row; each run below then cuts out its own share.
    const Inside run = oneRow ? insideRun(u, c.du, n, kShift, image.width) : Inside{0, 0};
    // A unit step reads consecutive columns: a Diagonal table that rises by
    // n - 1 (it rises by 0 where held, else by 1).
    const bool consecutive =
        c.du == kUnit && (W == Walk::kGeneral || (W == Walk::kDiagonal && n > 0 && table[n - 1] - table[0] == n - 1));
    // Runs start at multiples of 512, so each begins on a whole output byte, and the last run
    // alone may end within one.
    for (int32_t i = 0; i < n; i += kRun) {
        const int32_t count = std::min(kRun, n - i);
        const uint8_t* from = levels;
        if (W == Walk::kDiagonal) {
            if (byteLevels && samples.map == nullptr && consecutive) {
                // The image row serves as the level buffer, with no copy made.
                from = c.row + table[i];
            } else if (byteLevels) {
                // The table's columns are already held to the image, so no edge test is needed
                // here.
                for (int32_t j = 0; j < count; ++j) {
                    levels[j] = c.row[table[i + j]];
                }
                mapRun(levels, count);
            } else {
                for (int32_t j = 0; j < count; ++j) {
                    levels[j] = kind.level(c.row, static_cast<int32_t>(table[i + j]));
                }
            }
        } else if (oneRow) {
            // The inside range is shifted to this run. With 100 to 700 inside and i = 512, a full
            // run has first 0 and last 188, so its remaining 324 pixels repeat the edge.
            const int32_t first = std::clamp(run.first - i, 0, count);
            const int32_t last = std::clamp(run.last - i, first, count);
            // Worked out from the row's start, not carried over from the last run; c.u isn't moved
            // in this branch. The step is 64 bits wide, so the product is too.
            const int64_t x = u + (i + first) * c.du;
            // Reading in place needs the whole run inside, since held pixels don't lie in
            // consecutive bytes.
            if (byteLevels && samples.map == nullptr && consecutive && first == 0 && last == count) {
                from = c.row + (x >> kShift);
            } else {
                // Pixels before the image repeat its edge. They come out of level() already
                // mapped, which is why mapRun below covers just the inner part.
                for (int32_t j = 0; j < first; ++j) {
                    levels[j] = kind.level(c.row, clampTo(u + (i + j) * c.du, kShift, image.width));
                }
                if (byteLevels) {
                    int64_t at = x;
                    for (int32_t j = first; j < last; ++j, at += c.du) {
                        levels[j] = c.row[at >> kShift];
                    }
                    mapRun(levels + first, last - first);
                } else {
                    // The same inner walk for kinds that need more than one byte read, still
                    // without the clamp.
                    int64_t at = x;
                    for (int32_t j = first; j < last; ++j, at += c.du) {
                        levels[j] = kind.level(c.row, static_cast<int32_t>(at >> kShift));
                    }
                }
                for (int32_t j = last; j < count; ++j) {
                    levels[j] = kind.level(c.row, clampTo(u + (i + j) * c.du, kShift, image.width));
                }
            }
        } else {
            // The cursor carries the position here, so the pixels must be taken in order across
            // all runs.
            for (int32_t j = 0; j < count; ++j) {
                c.at(i + j);
                levels[j] = kind.level(c.row, c.column);
            }
        }
        // The screen keeps its phase from one run to the next, so the runs join without a break in
        // the pattern.
        screen.dots(out + (i >> 3), from, count);
    }
    return true;
}

template <Walk W, bool FX4, class Kind>
void halftone(uint8_t* out, int32_t n, const VORAImage& image, int64_t u, int64_t v, const GDMatrix& m,
              const uint8_t* start, const uint8_t* t, const uint8_t* end, const Kind& kind, const ptrdiff_t* table)
{
    // The fast road is tried first for each kind and walk; when it answers false, the output is
    // still untouched.
    if (halftoneBytes<W, FX4>(out, n, image, u, v, m, start, t, end, kind, table)) {
        return;
    }
    // A screen row too long to hold: pixel by pixel.
    Cursor<W, FX4> c(image, u, v, m, table);
    Bits bits(out);
    for (int32_t i = 0; i < n; ++i) {
        c.at(i);
        const uint8_t level = kind.level(c.row, c.column);
        // The same dot rule as the held screen, written out because these thresholds can still be
        // 255.
        bits.push(level == 0 || (level != 255 && *t >= level));
        // Starts again at the beginning of the screen row, not at the phase the row began with.
        if (++t >= end) {
            t = start;
        }
    }
    bits.flush();
}

// Two-plane halftoning, one pixel at a time. Each pixel is compared with three thresholds and the
// count of those that reach the level, 0 to 3, is split over the two planes.
template <Walk W, bool FX4, class Kind>
void halftonePGI(uint8_t* low, uint8_t* high, int32_t n, const VORAImage& image, int64_t u, int64_t v,
                 const GDMatrix& m, const uint8_t* start, const uint8_t* t, const uint8_t* end, const Kind& kind,
                 const ptrdiff_t* table)
{
    Cursor<W, FX4> c(image, u, v, m, table);
    Bits lowBits(low);
    Bits highBits(high);
    for (int32_t i = 0; i < n; ++i) {
        c.at(i);
        const uint8_t level = kind.level(c.row, c.column);
        // Thresholds 40, 120 and 200 against level 100 count 2, which puts a bit in the high plane
        // and none in the low one. The ends are fixed first, so 255 stays empty even at a
        // threshold of 255.
        const int dots = level == 0     ? 3
                         : level == 255 ? 0
                                        : int{t[0] >= level} + int{t[1] >= level} + int{t[2] >= level};
        lowBits.push((dots & 1) != 0);
        highBits.push((dots & 2) != 0);
        // The screen row must be a multiple of three long and t must start on a triple, or the
        // reads of t[1] and t[2] would pass its end.
        t += 3;
        if (t >= end) {
            t = start;
        }
    }
    // Both planes have received the same number of bits, so both need their last part byte
    // written.
    lowBits.flush();
    highBits.flush();
}

// Copies a 1-bit image through the walk without a screen: set samples become dots and clear ones
// leave the output as it was.
template <bool FX4>
uint8_t* maskRow(uint8_t* out, int32_t n, const VORAImage& image, int64_t u, int64_t v, const GDMatrix& m)
{
    Cursor<Walk::kGeneral, FX4> c(image, u, v, m, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        c.at(i);
        if (bitAt(c.row, c.column)) {
            setBit(out, i);
        }
    }
    // The end is that of the packed pixels, not of a padded row: 10 pixels move the pointer by 2
    // bytes.
    return out + (n + 7) / 8;
}

// The mask with two bits to a pixel side by side in one plane. A set sample sets both bits, the
// full level.
template <bool FX4>
uint8_t* maskRowPGI(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage& image, int64_t u, int64_t v,
                    const GDMatrix& m)
{
    Cursor<Walk::kGeneral, FX4> c(image, u, v, m, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        c.at(i);
        if (bitAt(c.row, c.column)) {
            // Four pixels share a byte, the first at the top: pixel 5 is in byte 1 with the mask
            // 0xC0 >> 2 = 0x30.
            out[i >> 2] = static_cast<uint8_t>(out[i >> 2] | (0xC0 >> (2 * (i & 3))));
        }
    }
    // Unlike maskRow, this steps by the caller's row size, whatever n is.
    return out + rowBytes;
}

// Fills the table the two diagonal walks read, n entries, each already held to the image. It
// depends on the matrix and the start, so a table fits just the rows that share them.
template <bool FX4>
void positions(const VORAImage& image, int32_t n, int64_t u, int64_t v, const GDMatrix& m, ptrdiff_t* table)
{
    constexpr int kShift = Form<FX4>::kShift;
    // A nonzero a step means the columns move, which gives the Diagonal table; otherwise the rows
    // move and the REVDiagonal table is made. The sampler used with it has to match.
    if (m.a != 0) {
        const int64_t du = Form<FX4>::step(m.a);
        for (int32_t i = 0; i < n; ++i, u += du) {
            table[i] = clampTo(u, kShift, image.width);
        }
        return;
    }
    const int64_t dv = Form<FX4>::step(m.b);
    for (int32_t i = 0; i < n; ++i, v += dv) {
        // Stored as a byte offset, so the walk needs no multiply: row 3 of an image with 100 bytes
        // a row is 300.
        table[i] = ptrdiff_t{clampTo(v, kShift, image.height)} * image.rowBytes;
    }
}

}  // namespace

// Each named sampler is its kind's template in one walk and form.
#define RENDER_MONO_DEFINE_FORMS(body, kindName, plane)                                                                \
    body(dScan##kindName##plane, Walk::kGeneral, false) body(dScan##kindName##plane##FX4, Walk::kGeneral, true)        \
        body(dScan##kindName##plane##Diagonal, Walk::kDiagonal, false)                                                 \
            body(dScan##kindName##plane##DiagonalFX4, Walk::kDiagonal, true)                                           \
                body(dScan##kindName##plane##REVDiagonal, Walk::kREVDiagonal, false)                                   \
                    body(dScan##kindName##plane##REVDiagonalFX4, Walk::kREVDiagonal, true)

// One-plane samplers return the start of the next row, using the caller's row size and not the
// bytes written. The pointers to image and matrix are followed without a test.
#define RENDER_MONO_GRAY_ONE_BODY(name, walk, fx4)                                                                     \
    uint8_t* name(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, int64_t u, int64_t v,             \
                  const GDMatrix* m, const uint8_t* screenStart, const uint8_t* first, const uint8_t* screenEnd,       \
                  const uint8_t* toneTable, const ptrdiff_t* table)                                                    \
    {                                                                                                                  \
        halftone<walk, fx4>(out, n, *image, u, v, *m, screenStart, first, screenEnd, GrayKind{toneTable}, table);      \
        return out + rowBytes;                                                                                         \
    }
// Two-plane samplers return nothing, so the caller moves both plane pointers itself.
#define RENDER_MONO_GRAY_PGI_BODY(name, walk, fx4)                                                                     \
    void name(uint8_t* low, uint8_t* high, int32_t n, const VORAImage* image, int64_t u, int64_t v, const GDMatrix* m, \
              const uint8_t* screenStart, const uint8_t* first, const uint8_t* screenEnd, const uint8_t* toneTable,    \
              const ptrdiff_t* table)                                                                                  \
    {                                                                                                                  \
        halftonePGI<walk, fx4>(low, high, n, *image, u, v, *m, screenStart, first, screenEnd, GrayKind{toneTable},     \
                               table);                                                                                 \
    }
// The image's depth goes into the kind: 4 reads half bytes, 8 gets the joined table, and other
// depths read whole bytes pixel by pixel.
#define RENDER_MONO_INDEX_ONE_BODY(name, walk, fx4)                                                                    \
    uint8_t* name(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, const uint8_t* imageTable,        \
                  int64_t u, int64_t v, const GDMatrix* m, const uint8_t* screenStart, const uint8_t* first,           \
                  const uint8_t* screenEnd, const uint8_t* toneTable, const ptrdiff_t* table)                          \
    {                                                                                                                  \
        halftone<walk, fx4>(out, n, *image, u, v, *m, screenStart, first, screenEnd,                                   \
                            IndexKind{imageTable, toneTable, image->depth}, table);                                    \
        return out + rowBytes;                                                                                         \
    }
// In two planes the palette is looked up on each pixel, as halftonePGI has no joined table.
#define RENDER_MONO_INDEX_PGI_BODY(name, walk, fx4)                                                                    \
    void name(uint8_t* low, uint8_t* high, int32_t n, const VORAImage* image, const uint8_t* imageTable, int64_t u,    \
              int64_t v, const GDMatrix* m, const uint8_t* screenStart, const uint8_t* first,                          \
              const uint8_t* screenEnd, const uint8_t* toneTable, const ptrdiff_t* table)                              \
    {                                                                                                                  \
        halftonePGI<walk, fx4>(low, high, n, *image, u, v, *m, screenStart, first, screenEnd,                          \
                               IndexKind{imageTable, toneTable, image->depth}, table);                                 \
    }
// Takes two levels in place of a tone table, so any toning must have been applied to them
// beforehand.
#define RENDER_MONO_OPAQUE_ONE_BODY(name, walk, fx4)                                                                   \
    uint8_t* name(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, int64_t u, int64_t v,             \
                  const GDMatrix* m, const uint8_t* screenStart, const uint8_t* first, const uint8_t* screenEnd,       \
                  uint8_t oneLevel, uint8_t zeroLevel, const ptrdiff_t* table)                                         \
    {                                                                                                                  \
        halftone<walk, fx4>(out, n, *image, u, v, *m, screenStart, first, screenEnd, OpaqueKind{oneLevel, zeroLevel},  \
                            table);                                                                                    \
        return out + rowBytes;                                                                                         \
    }
#define RENDER_MONO_OPAQUE_PGI_BODY(name, walk, fx4)                                                                   \
    void name(uint8_t* low, uint8_t* high, int32_t n, const VORAImage* image, int64_t u, int64_t v, const GDMatrix* m, \
              const uint8_t* screenStart, const uint8_t* first, const uint8_t* screenEnd, uint8_t oneLevel,            \
              uint8_t zeroLevel, const ptrdiff_t* table)                                                               \
    {                                                                                                                  \
        halftonePGI<walk, fx4>(low, high, n, *image, u, v, *m, screenStart, first, screenEnd,                          \
                               OpaqueKind{oneLevel, zeroLevel}, table);                                                \
    }

// Each line defines six functions, one for each walk and form. The empty last argument leaves the
// plane out of the name, giving dScanImage and dScanImageDiagonalFX4 where the next line gives
// dScanImagePGI and dScanImagePGIDiagonalFX4.
RENDER_MONO_DEFINE_FORMS(RENDER_MONO_GRAY_ONE_BODY, Image, )
RENDER_MONO_DEFINE_FORMS(RENDER_MONO_GRAY_PGI_BODY, Image, PGI)
RENDER_MONO_DEFINE_FORMS(RENDER_MONO_INDEX_ONE_BODY, IndexImage, )
RENDER_MONO_DEFINE_FORMS(RENDER_MONO_INDEX_PGI_BODY, IndexImage, PGI)
RENDER_MONO_DEFINE_FORMS(RENDER_MONO_OPAQUE_ONE_BODY, OpaqueMask, )
RENDER_MONO_DEFINE_FORMS(RENDER_MONO_OPAQUE_PGI_BODY, OpaqueMask, PGI)

uint8_t* dScanMaskImage(uint8_t* out, int32_t n, const VORAImage* image, int64_t u, int64_t v, const GDMatrix* m)
{
    return maskRow<false>(out, n, *image, u, v, *m);
}

uint8_t* dScanMaskImageFX4(uint8_t* out, int32_t n, const VORAImage* image, int64_t u, int64_t v, const GDMatrix* m)
{
    // Here u and v must be in 28.4 while the matrix stays in 16.16; passing 16.16 positions would
    // put the samples 4096 times too far out.
    return maskRow<true>(out, n, *image, u, v, *m);
}

uint8_t* dScanMaskImagePGI(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, int64_t u, int64_t v,
                           const GDMatrix* m)
{
    return maskRowPGI<false>(out, n, rowBytes, *image, u, v, *m);
}

uint8_t* dScanMaskImagePGIFX4(uint8_t* out, int32_t n, int32_t rowBytes, const VORAImage* image, int64_t u, int64_t v,
                              const GDMatrix* m)
{
    return maskRowPGI<true>(out, n, rowBytes, *image, u, v, *m);
}

// Call this before a Diagonal or REVDiagonal sampler and hand it the table, with room for at least
// n entries.
void dGetImagePosition(const VORAImage* image, int32_t n, int64_t u, int64_t v, const GDMatrix* m, ptrdiff_t* table)
{
    positions<false>(*image, n, u, v, *m, table);
}

void dGetImagePositionFX4(const VORAImage* image, int32_t n, int64_t u, int64_t v, const GDMatrix* m, ptrdiff_t* table)
{
    // The coarser step can give other entries than the 16.16 form: an a of 0x10800 drops to 16,
    // exactly one pixel, so the table should come from the same form as its sampler.
    positions<true>(*image, n, u, v, *m, table);
}

}  // namespace render::mono
