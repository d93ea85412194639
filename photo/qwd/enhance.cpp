// The enhancement record applied to lines: integer look-ups and blends per
// pixel, floating point only in the luster pass.
#include "photo/qwd/enhance.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace photo::qwd {

namespace {

// Runs lines of pixels through per-channel tables, memory-colour blends and saturation, and
// gathers histograms and curves for display. SetPixelFormat has to fill the channel offsets and
// pixel size in the record first, because the enhancement loops step by them. 8-bit lines go
// through ByteLine, which works in blocks and falls back to enhancePixel; 16-bit lines use
// enhancePixel throughout. If the luster table asks for it, a second pass then rewrites the output
// line in place. The 8-bit path also advances a line counter in the record, whose parity selects
// the dither.
constexpr std::array<int32_t, 4> DitherTbl4 = {0, 2, 3, 1};
// Indexed by the sum of two remainders of 4, so the index runs from 0 to 6.
constexpr std::array<int32_t, 7> DitherTbl256 = {0, 128, 32, 160, 192, 64, 224};

// Offsets of the channels and size of a pixel, counted in samples; SetPixelFormat doubles the
// size, not the offsets, for 16-bit data.
struct Layout {
    int32_t r, g, b, bytes;
};
// The index is the bitmap's pixelFormat. In the four-sample layouts one sample belongs to no
// channel, and the loops here do not write it.
constexpr std::array<Layout, 5> kLayouts = {{{0, 1, 2, 3}, {2, 1, 0, 3}, {1, 2, 3, 4}, {2, 1, 0, 4}, {3, 2, 1, 4}}};

struct Rgb {
    int32_t r, g, b;
};

// Takes 64 bits so that an oversized value is clamped before it is narrowed, not wrapped.
int32_t clampTo(int64_t v, int32_t high)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, high));
}

// Samples of one depth: 8-bit bytes over 10-bit tables, or 16-bit words
// over the widened tables.
template <typename Sample>
struct Depth;
template <>
struct Depth<uint8_t> {
    static constexpr int32_t kMax = 255;
    static constexpr int32_t kShift = 0;  // to the 8-bit level of the weights
    // Four times 255: with the largest dither of 3, (1020 + 3) >> 2 is still 255, so the result
    // fits a byte.
    static constexpr int32_t kTableMax = 1020;
};
template <>
struct Depth<uint16_t> {
    static constexpr int32_t kMax = 65535;
    static constexpr int32_t kShift = 8;
    static constexpr int32_t kTableMax = 65535;
};

// Walks the whole pixels of a line: sample index of each pixel's start.
template <typename Sample, typename Visit>
void forEachPixel(const B_PARAM* b, const E_PARAM* e, Visit visit)
{
    const int32_t step = e->pixelBytes / int32_t{sizeof(Sample)};
    // A pixel size of zero would keep the loop below from advancing.
    if (step < 1) {
        return;
    }
    const int64_t samples = std::max(b->rowBytes, 0) / int32_t{sizeof(Sample)};
    // A partial pixel at the end is skipped: 10 bytes of 3-byte pixels visit 0, 3 and 6 and leave
    // byte 9 alone.
    for (int64_t i = 0; i + step <= samples; i += step) {
        visit(i);
    }
}

// Base tables, memory colours and saturation for the sample values (r, g,
// b), which index the tables; the weights use the 8-bit levels.
template <typename Sample>
Rgb correct(const E_PARAM* e, int32_t r, int32_t g, int32_t b)
{
    using D = Depth<Sample>;
    // Entry 0 of a group is the luminance table, which only the display curves read; the channels
    // use 1 to 3.
    const Rgb v{e->baseLut.lut[1][r], e->baseLut.lut[2][g], e->baseLut.lut[3][b]};
    Rgb out = v;
    if (e->memoryColors != 0) {
        const int32_t wr = r >> D::kShift;
        const int32_t wg = g >> D::kShift;
        const int32_t wb = b >> D::kShift;
        Rgb change{0, 0, 0};
        // Every blend starts from the base value v, not from the previous blend's result, and adds
        // its difference. The order of the colours therefore does not matter, and overlapping ones
        // add up.
        const auto blend = [&](const LUT_GROUP& group, auto mix) {
            change.r += mix(v.r, group.lut[1][r]) - v.r;
            change.g += mix(v.g, group.lut[2][g]) - v.g;
            change.b += mix(v.b, group.lut[3][b]) - v.b;
        };
        const int32_t memory = e->memoryColors;
        if ((memory & kMemoryColorGreen) != 0) {
            // How far green exceeds the mean of the other two, doubled and capped at 256. Levels
            // (100, 150, 100) give 300 - 200 = 100, so the green table gets 100/256 of the result.
            const int32_t w = wg != 0 ? std::min(2 * wg - wb - wr, 256) : 0;
            if (w > 0) {
                blend(e->greenLut, [w](int64_t v0, int64_t t) { return int32_t((v0 * (256 - w) + t * w) >> 8); });
            }
        }
        if ((memory & kMemoryColorSky) != 0) {
            const int32_t w = wb != 0 ? std::min(2 * wb - wr - wg, 256) : 0;
            if (w > 0) {
                blend(e->skyLut, [w](int64_t v0, int64_t t) { return int32_t((v0 * (256 - w) + t * w) >> 8); });
            }
        }
        if ((memory & kMemoryColorSkin) != 0) {
            const int32_t w = 2 * wr - wg - wb;
            if (w > 0 && w < 256) {
                // The skin table's share is (128 - a) / 128, a peak at w = 128 that fades to
                // nothing towards 0 and 256. Levels (200, 150, 130) give w = 120 and a = 8, a
                // share of 120/128.
                const int32_t a = std::abs(128 - w);
                blend(e->skinLut, [a](int64_t v0, int64_t t) { return int32_t((v0 * a + t * (128 - a)) >> 7); });
            }
        }
        if ((memory & kMemoryColorRed) != 0) {
            // Not capped, unlike green and sky: 8-bit levels reach at most 510, which stays below
            // the divisor of 512.
            const int32_t w = wr != 0 ? 2 * wr - wg - wb : 0;
            if (w > 0) {
                blend(e->redLut, [w](int64_t v0, int64_t t) { return int32_t((v0 * (512 - w) + t * w) >> 9); });
            }
        }
        out = {v.r + change.r, v.g + change.g, v.b + change.b};
    }
    // Saturation moves each channel away from this mean by a percentage: value 600, mean 500 and
    // gain 20 give 620, and gain -100 gives grey.
    const int64_t m = (int64_t{out.r} + out.g + out.b) / 3;
    const auto saturate = [&](int32_t c, int32_t gain) {
        if (gain == 0) {
            return clampTo(c, D::kTableMax);
        }
        // 32-bit arithmetic while the product fits: the common case, and faster.
        const int64_t spread = int64_t{c} - m;
        // A spread below 2^20 times a gain below 2^10 stays below 2^30.
        if (spread > -(1 << 20) && spread < (1 << 20) && gain > -(1 << 10) && gain < (1 << 10)) {
            return clampTo(c + int32_t(spread) * gain / 100, D::kTableMax);
        }
        return clampTo(c + spread * gain / 100, D::kTableMax);
    };
    return {saturate(out.r, e->saturationGain[1]), saturate(out.g, e->saturationGain[2]),
            saturate(out.b, e->saturationGain[3])};
}

// One pixel at sample index x: grey mix, corrections, dither.
template <typename Sample>
void enhancePixel(const E_PARAM* e, bool mono, const Sample* src, Sample* dst, int64_t x, int32_t row)
{
    using D = Depth<Sample>;
    int32_t r = src[x + e->rOffset];
    int32_t g = src[x + e->gOffset];
    int32_t bl = src[x + e->bOffset];
    if (mono) {
        const int64_t y =
            (int64_t{r} * e->greyWeight[0] + int64_t{g} * e->greyWeight[1] + int64_t{bl} * e->greyWeight[2]) >> 7;
        // Equal channels make all memory-colour weights zero, so a grey pixel passes only through
        // the base tables and saturation.
        r = g = bl = clampTo(y, D::kMax);
    }
    const Rgb v = correct<Sample>(e, r, g, bl);
    if constexpr (sizeof(Sample) == 1) {
        // A sum of the row's and the byte offset's parities, not a 2 x 2 index.
        const int32_t d = DitherTbl4[size_t((row & 1) + (x & 1))];
        // The table's two extra bits decide with the dither whether to round up: 401 gives 100
        // with a dither of 0 or 2, and 101 with 3.
        dst[x + e->rOffset] = Sample((v.r + d) >> 2);
        dst[x + e->gOffset] = Sample((v.g + d) >> 2);
        dst[x + e->bOffset] = Sample((v.b + d) >> 2);
    } else {
        dst[x + e->rOffset] = Sample(v.r);
        dst[x + e->gOffset] = Sample(v.g);
        dst[x + e->bOffset] = Sample(v.b);
    }
}

template <typename Sample>
void enhanceLine(const B_PARAM* b, const P_PARAM* p, const E_PARAM* e, const Sample* src, Sample* dst, int32_t row)
{
    // A missing P_PARAM means colour.
    const bool mono = p != nullptr && (p->monoFlag & 1) != 0;
    forEachPixel<Sample>(b, e, [&](int64_t x) { enhancePixel<Sample>(e, mono, src, dst, x, row); });
}

// The 8-bit line in blocks of pixels held as separate channel arrays: the
// table look-ups gather, then the blends, saturation and dither run as one
// branch-free loop of 32-bit arithmetic that the compiler vectorises. A
// block whose table values could overflow that arithmetic takes the
// per-pixel road, which gives the same bytes.
class ByteLine {
public:
    // Copies the table pointers and gains out of the record once per line. A memory colour that is
    // off gets null tables, so look-ups must test on_ first; the base group is on regardless of
    // the flags.
    ByteLine(const B_PARAM* b, const P_PARAM* p, const E_PARAM* e, int32_t row)
        : e_(e), mono_(p != nullptr && (p->monoFlag & 1) != 0), row_(row)
    {
        step_ = e->pixelBytes;
        pixels_ = step_ < 1 ? 0 : std::max(b->rowBytes, 0) / step_;
        const int32_t memory = e->memoryColors;
        const LUT_GROUP* groups[kGroups] = {&e->baseLut, &e->greenLut, &e->skyLut, &e->skinLut, &e->redLut};
        const int32_t bits[kGroups] = {0, kMemoryColorGreen, kMemoryColorSky, kMemoryColorSkin, kMemoryColorRed};
        for (size_t i = 0; i < kGroups; ++i) {
            on_[i] = i == 0 || (memory & bits[i]) != 0;
            for (size_t c = 0; c < 3; ++c) {
                tables_[i][c] = on_[i] ? groups[i]->lut[c + 1] : nullptr;
            }
        }
        for (size_t c = 0; c < 3; ++c) {
            gain_[c] = e->saturationGain[c + 1];
        }
    }

    void run(const uint8_t* src, uint8_t* dst)
    {
        // The same gain limits as the 32-bit branch in correct(); a larger gain sends the whole
        // line through enhancePixel.
        const bool narrowGains =
            std::all_of(gain_.begin(), gain_.end(), [](int32_t g) { return g > -(1 << 10) && g < (1 << 10); });
        for (int64_t first = 0; first < pixels_; first += kBlock) {
            const int32_t count = int32_t(std::min<int64_t>(kBlock, pixels_ - first));
            // The whole block is read before any of it is written, so src and dst may be the same
            // line.
            gather(src, first, count);
            if (narrowGains && blendBlock()) {
                scatter(dst, first, count);
            } else {
                // blendBlock gives up before anything reaches dst, so the block can simply be
                // redone from src.
                for (int64_t k = first; k < first + count; ++k) {
                    enhancePixel<uint8_t>(e_, mono_, src, dst, k * step_, row_);
                }
            }
        }
    }

private:
    // Must stay a multiple of 8, because lookUpAvx2 steps through a lane eight values at a time.
    static constexpr int32_t kBlock = 256;
    // on_, tables_ and table_ share this order, and blend relies on the base group being index 0.
    static constexpr size_t kGroups = 5;  // base, green, sky, skin, red
    using Lane = std::array<int32_t, kBlock>;

    // Locals, not members, inside the loops: the byte stores could alias
    // the record and this object.
    void gather(const uint8_t* src, int64_t first, int32_t count)
    {
        const int64_t step = step_;
        const int64_t ro = e_->rOffset, go = e_->gOffset, bo = e_->bOffset;
        // The row is fixed within a line, so only two dither values occur: 0 and 2 on even rows, 2
        // and 3 on odd ones, for even and odd byte offsets.
        const int32_t even = DitherTbl4[size_t(row_ & 1)], odd = DitherTbl4[size_t((row_ & 1) + 1)];
        int32_t* r = in_[0].data();
        int32_t* g = in_[1].data();
        int32_t* b = in_[2].data();
        int32_t* dither = dither_.data();
        const uint8_t* at = src + first * step;
        const bool oddStart = ((first * step) & 1) != 0;
        for (int32_t k = 0; k < count; ++k, at += step) {
            r[k] = at[ro];
            g[k] = at[go];
            b[k] = at[bo];
            // A sum of the row's and the byte offset's parities, not a 2 x 2 index.
            dither[k] = ((step & k & 1) != 0) != oddStart ? odd : even;
        }
        if (mono_) {
            const int64_t wr = e_->greyWeight[0], wg = e_->greyWeight[1], wb = e_->greyWeight[2];
            for (int32_t k = 0; k < count; ++k) {
                r[k] = g[k] = b[k] = clampTo((r[k] * wr + g[k] * wg + b[k] * wb) >> 7, 255);
            }
        }
    }

    // Look-ups and blends over whole blocks every time, so the loops have a
    // fixed count (the tail's stale samples are still bytes); false when a
    // table value is too wide for the 32-bit arithmetic.
    template <typename LookUp>
    [[gnu::always_inline]] bool blend(LookUp lookUp)
    {
        uint32_t wide = 0;
        for (size_t i = 0; i < kGroups; ++i) {
            // A group that is off keeps the zeros its lanes were created with; its weight below is
            // zero too, so they do not affect the result.
            if (!on_[i]) {
                continue;
            }
            for (size_t c = 0; c < 3; ++c) {
                wide |= lookUp(tables_[i][c], in_[c], table_[i][c]);
            }
        }
        // After the offset, values from -65536 to 65535 lie below 2^17. Any other value sets a
        // higher bit: 65536 becomes 131072, and -65537 wraps to all ones. As the limit is a power
        // of two, testing the OR tests every value.
        if (wide >= uint32_t(2 * kNarrow)) {
            return false;
        }
        // These act as 0 or 1 factors in the weights, which keeps branches out of the pixel loop.
        const int32_t green = on_[1] ? 1 : 0;
        const int32_t sky = on_[2] ? 1 : 0;
        const int32_t skin = on_[3] ? 1 : 0;
        const int32_t red = on_[4] ? 1 : 0;
        const int32_t gr = gain_[0], gg = gain_[1], gb = gain_[2];
        // Has to match saturate() and the dither of enhancePixel bit for bit, since neighbouring
        // blocks of one line may take either road. A channel sum is at most 7 * 2^16 in size, so a
        // difference stays below 2^20 and its product with the gain below 2^30.
        const auto finish = [&](size_t k, int32_t outR, int32_t outG, int32_t outB) {
            const int32_t m = (outR + outG + outB) / 3;
            const int32_t d = dither_[k];
            out_[0][k] = uint8_t((std::clamp(outR + (outR - m) * gr / 100, 0, 1020) + d) >> 2);
            out_[1][k] = uint8_t((std::clamp(outG + (outG - m) * gg / 100, 0, 1020) + d) >> 2);
            out_[2][k] = uint8_t((std::clamp(outB + (outB - m) * gb / 100, 0, 1020) + d) >> 2);
        };
        // With all weights zero each of the four blends returns v, and 4v - 3v = v, so the base
        // values can go straight to finish.
        if (green + sky + skin + red == 0) {
            for (size_t k = 0; k < size_t(kBlock); ++k) {
                finish(k, table_[0][0][k], table_[0][1][k], table_[0][2][k]);
            }
            return true;
        }
        for (size_t k = 0; k < size_t(kBlock); ++k) {
            const int32_t r = in_[0][k], g = in_[1][k], b = in_[2][k];
            // A weight of 0 (or a skin share of 128) leaves the value as it is.
            const int32_t wGreen = green * std::clamp(2 * g - b - r, 0, 256);
            const int32_t wSky = sky * std::clamp(2 * b - r - g, 0, 256);
            const int32_t wRed = red * std::max(2 * r - g - b, 0);
            // Skin: a share of |128 - s| inside 0 < s < 256, else 128.
            const int32_t s = 2 * r - g - b;
            const int32_t inSkin = skin & int32_t(s > 0) & int32_t(s < 256);
            // A share of 128 gives (t * 128 + (v - t) * 128) >> 7 = v, which stands for the
            // skipped branch in correct().
            const int32_t aSkin = inSkin * std::abs(128 - s) + (1 - inSkin) * 128;
            // The base value plus the four differences, written as four blends less 3v. With v =
            // 400, a green table value of 500 and weight 128, the green blend is 450 and the sum
            // 450 + 3 * 400 - 1200 = 450.
            const auto channel = [&](size_t c) {
                const int32_t v = table_[0][c][k];
                const int32_t tGreen = table_[1][c][k], tSky = table_[2][c][k];
                const int32_t tSkin = table_[3][c][k], tRed = table_[4][c][k];
                // v (256 - w) + t w written with one product, and so on.
                return ((v * 256 + (tGreen - v) * wGreen) >> 8) + ((v * 256 + (tSky - v) * wSky) >> 8) +
                       ((tSkin * 128 + (v - tSkin) * aSkin) >> 7) + ((v * 512 + (tRed - v) * wRed) >> 9) - 3 * v;
            };
            finish(k, channel(0), channel(1), channel(2));
        }
        return true;
    }

    // A lane's table values; the OR of the values offset by kNarrow, whose
    // high bits show a value too wide.
    static uint32_t lookUpPlain(const int32_t* table, const Lane& in, Lane& out)
    {
        uint32_t wide = 0;
        for (size_t k = 0; k < size_t(kBlock); ++k) {
            out[k] = table[in[k]];
            wide |= uint32_t(out[k] + kNarrow);
        }
        return wide;
    }

    bool blendBlock()
    {
#if defined(__x86_64__)
        // The processor is asked once, at the first block; the generic blend serves those without
        // AVX2.
        static const bool wideVectors = __builtin_cpu_supports("avx2");
        if (wideVectors) {
            return blendAvx2();
        }
#endif
        return blend(lookUpPlain);
    }

#if defined(__x86_64__)
    [[gnu::target("avx2")]] static uint32_t lookUpAvx2(const int32_t* table, const Lane& in, Lane& out)
    {
        const __m256i narrow = _mm256_set1_epi32(kNarrow);
        __m256i wide = _mm256_setzero_si256();
        for (size_t k = 0; k < size_t(kBlock); k += 8) {
            const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.data() + k));
            // Reads eight table entries at once; the scale of 4 is the size of an int32_t entry.
            // The indices are byte samples, so a table needs 256 entries.
            const __m256i values = _mm256_i32gather_epi32(table, at, 4);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out.data() + k), values);
            wide = _mm256_or_si256(wide, _mm256_add_epi32(values, narrow));
        }
        // Folds the eight lanes into one word, so blend sees the same kind of mask as from
        // lookUpPlain.
        std::array<uint32_t, 8> lanes{};
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lanes.data()), wide);
        uint32_t any = 0;
        for (const uint32_t lane : lanes) {
            any |= lane;
        }
        return any;
    }

    // blend is forced inline so that its loops, too, are compiled for AVX2 in here. Call it only
    // after the processor check.
    [[gnu::target("avx2")]] bool blendAvx2()
    {
        return blend(lookUpAvx2);
    }
#endif

    // Writes count pixels, not the whole block, so the stale tail of a short last block never
    // reaches dst.
    void scatter(uint8_t* dst, int64_t first, int32_t count) const
    {
        const int64_t step = step_;
        const int64_t ro = e_->rOffset, go = e_->gOffset, bo = e_->bOffset;
        const uint8_t* r = out_[0].data();
        const uint8_t* g = out_[1].data();
        const uint8_t* b = out_[2].data();
        uint8_t* at = dst + first * step;
        for (int32_t k = 0; k < count; ++k, at += step) {
            at[ro] = r[k];
            at[go] = g[k];
            at[bo] = b[k];
        }
    }

    // Table values within +-2^16 keep every sum and product below 2^31.
    static constexpr int32_t kNarrow = 1 << 16;

    // Borrowed, not copied: the record must outlive this object, which is built anew for each
    // line.
    const E_PARAM* e_;
    bool mono_;
    int32_t row_;
    int32_t step_ = 0;
    int64_t pixels_ = 0;
    std::array<bool, kGroups> on_{};
    std::array<std::array<const int32_t*, 3>, kGroups> tables_{};
    std::array<int32_t, 3> gain_{};
    std::array<Lane, 3> in_{};
    std::array<std::array<Lane, 3>, kGroups> table_{};
    Lane dither_{};
    std::array<std::array<uint8_t, kBlock>, 3> out_{};
};

// Splits a pixel into luminance and two colour differences, replaces the luminance through
// lusterTable and converts back, scaled by 10000. A grey pixel has zero differences: level 200
// with a table entry of 180 becomes 180 in all channels.
template <typename Sample>
void lusterLine(const B_PARAM* b, const E_PARAM* e, const Sample* src, Sample* dst)
{
    using D = Depth<Sample>;
    forEachPixel<Sample>(b, e, [&](int64_t x) {
        const int32_t r = src[x + e->rOffset] >> D::kShift;
        const int32_t g = src[x + e->gOffset] >> D::kShift;
        const int32_t bl = src[x + e->bOffset] >> D::kShift;
        // The weights add up to 10000 and the 5000 rounds, so y stays within 0 to 255 and can
        // index the table.
        const int32_t y = (2990 * r + 5870 * g + 1140 * bl + 5000) / 10000;
        // Converting back keeps only 8-bit levels, so a 16-bit pixel whose luminance does not
        // change is copied to preserve its low byte.
        if (sizeof(Sample) == 2 && e->lusterTable[y] == y) {
            dst[x + e->rOffset] = src[x + e->rOffset];
            dst[x + e->gOffset] = src[x + e->gOffset];
            dst[x + e->bOffset] = src[x + e->bOffset];
            return;
        }
        const int32_t l = e->lusterTable[y] * 10000;
        int32_t i = 5960 * r - 2740 * g - 3220 * bl;
        int32_t q = 2110 * r - 5220 * g + 3110 * bl;
        // Near-white pixels lose half their colour difference, provided the new luminance is at
        // least 23.
        if (r >= 231 && g >= 231 && bl >= 231 && l > 229500) {
            i /= 2;
            q /= 2;
        }
        const auto level = [](double v) {
            const int32_t byte = std::clamp((static_cast<int32_t>(v) + 5000) / 10000, 0, 255);
            // 16-bit results are multiples of 256, so the brightest is 65280.
            return Sample(std::min(byte << D::kShift, D::kMax));
        };
        dst[x + e->rOffset] = level(l + 0.956 * i + 0.623 * q);
        dst[x + e->gOffset] = level(l - 0.272 * i - 0.648 * q);
        dst[x + e->bOffset] = level(l - 1.105 * i + 1.705 * q);
    });
}

bool lusterOn(const E_PARAM* e)
{
    // The last entry serves as the switch: a table that keeps 255 at 255 leaves the pass out.
    return e->lusterTable[255] < 255;
}

}  // namespace

// An unknown format returns before anything is written, so the record keeps its former layout. Any
// depth other than 16 counts as 8 bits.
int32_t SetPixelFormat(const B_PARAM* b, E_PARAM* e)
{
    if (b->pixelFormat < 0 || b->pixelFormat >= int32_t(kLayouts.size())) {
        return kEnhanceBadBitmap;
    }
    const Layout& layout = kLayouts[size_t(b->pixelFormat)];
    e->rOffset = layout.r;
    e->gOffset = layout.g;
    e->bOffset = layout.b;
    e->pixelBytes = b->bitsPerChannel == 16 ? 2 * layout.bytes : layout.bytes;
    return 0;
}

int32_t photo_create_enhance(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const uint8_t* src, uint8_t* dst)
{
    // Counted before use, so a counter of 0 gives the first line row 1. The unsigned addition lets
    // it wrap without overflow.
    e->lineCount = int32_t(uint32_t(e->lineCount) + 1);
    ByteLine(b, p, e, e->lineCount).run(src, dst);
    // Reads the finished line in dst and overwrites it, so it has to come after run().
    return lusterOn(e) ? photo_create_enhanceLuster(b, p, e, dst, dst) : 0;
}

int32_t photo_create_enhanceLuster(const B_PARAM* b, const P_PARAM*, const E_PARAM* e, const uint8_t* src, uint8_t* dst)
{
    lusterLine<uint8_t>(b, e, src, dst);
    return 0;
}

int32_t photo_create_enhance16(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const uint16_t* src, uint16_t* dst)
{
    // 16-bit output has no dither, so the row is a constant 0 and the line counter is left alone.
    enhanceLine<uint16_t>(b, p, e, src, dst, 0);
    return lusterOn(e) ? photo_create_enhanceLuster16(b, p, e, dst, dst) : 0;
}

int32_t photo_create_enhanceLuster16(const B_PARAM* b, const P_PARAM*, const E_PARAM* e, const uint16_t* src,
                                     uint16_t* dst)
{
    lusterLine<uint16_t>(b, e, src, dst);
    return 0;
}

// Converts width pixels of three samples each and advances the caller's counter, so the lines of
// an image should share one counter for the dither to vary from row to row.
int32_t photo_create_enhance16to8(int32_t* lineCounter, int32_t width, const uint16_t* src, uint8_t* dst)
{
    const uint32_t row = uint32_t(*lineCounter) + 1;
    *lineCounter = int32_t(row);
    for (int64_t s = 0; s < 3 * int64_t{std::max(width, 0)}; s += 3) {
        // s steps by 3, so s % 4 runs 0, 3, 2, 1 and the pattern repeats every four pixels. The
        // three samples of a pixel share one value.
        const int32_t d = DitherTbl256[(row % 4) + size_t(s % 4)];
        for (int64_t k = s; k < s + 3; ++k) {
            // The dither decides the rounding: 300 gives 1 with 128 added and 2 with 224. The
            // limit is needed at the top, where 65535 + 224 would shift to 256.
            dst[k] = uint8_t(std::min((src[k] + d) >> 8, 255));
        }
    }
    return 0;
}

// Writes three values per whole pixel: luminance, red minus luminance and blue minus luminance, at
// the scale of the samples. out must have room for them all, and the differences can be negative.
int32_t rgb2ycc(const B_PARAM* b, const E_PARAM* e, const void* line, int32_t* out)
{
    const auto convert = [&](const auto* samples) {
        using Sample = std::remove_cvref_t<decltype(*samples)>;
        forEachPixel<Sample>(b, e, [&](int64_t x) {
            const int32_t r = samples[x + e->rOffset];
            const int32_t g = samples[x + e->gOffset];
            const int32_t bl = samples[x + e->bOffset];
            // The weights add up to 128, so a grey pixel keeps its level and both differences are
            // 0.
            const int32_t y = (38 * r + 76 * g + 14 * bl) >> 7;
            *out++ = y;
            *out++ = r - y;
            *out++ = bl - y;
        });
    };
    if (b->bitsPerChannel == 16) {
        convert(static_cast<const uint16_t*>(line));
    } else {
        convert(static_cast<const uint8_t*>(line));
    }
    return 0;
}

// Predicts the output histograms by sending each input level's count through the base table,
// without reading pixels. Memory colours and saturation are therefore not in the counts.
int32_t photo_create_dispEnhInfo(const B_PARAM* b, const H_PARAM* h, const E_PARAM* e, D_PARAM* d)
{
    std::memset(d->inputHist, 0, sizeof d->inputHist);
    std::memset(d->outputHist, 0, sizeof d->outputHist);
    // Only this pointer is tested; the other base and memory-colour tables are read below and must
    // be set as well. The histograms are already cleared at this point.
    if (e->baseLut.lut[0] == nullptr) {
        return kEnhanceBadRecord;
    }
    const bool wide = b->bitsPerChannel == 16;
    // The luminance table is a 10-bit curve in both depths.
    const auto level = [wide](const int32_t* table, int32_t c, int32_t i) {
        // Wide tables are sampled at every 256th entry and cut to 8 bits: level 128 reads entry
        // 32768, and a value of 40000 gives 156. The 10-bit tables drop two bits.
        return std::clamp(wide && c != 0 ? table[i * 256] >> 8 : table[i] >> 2, 0, 255);
    };
    const std::array<std::pair<const LUT_GROUP*, int32_t(*)[256]>, 4> memory = {{{&e->skinLut, d->skinCurve},
                                                                                 {&e->skyLut, d->skyCurve},
                                                                                 {&e->greenLut, d->greenCurve},
                                                                                 {&e->redLut, d->redCurve}}};
    uint32_t largest = 0;
    for (int32_t c = 0; c < 4; ++c) {
        for (int32_t i = 0; i < 256; ++i) {
            const uint32_t count = h->allHist[c][i];
            d->inputHist[c][i] = int32_t(count);
            largest = std::max(largest, count);
            const int32_t v = level(e->baseLut.lut[c], c, i);
            // Adds rather than assigns, because several input levels can land on the same output
            // level.
            d->outputHist[c][v] = int32_t(uint32_t(d->outputHist[c][v]) + count);
            d->baseCurve[c][i] = v;
            for (const auto& [group, curve] : memory) {
                curve[c][i] = level(group->lut[c], c, i);
            }
        }
    }
    // A twentieth of all counts is the ceiling, so one dominant level cannot set the scale alone:
    // 1000000 counts allow at most 50000.
    d->histMax = int32_t(std::min(largest, h->allCount / 20));
    return 0;
}

// Adds to outputHist without clearing it, so counts build up from line to line and must be reset
// before a new image. It takes three samples per pixel in red, green, blue order and ignores the
// record's layout.
int32_t photo_create_dispEnhHist(const B_PARAM* b, const H_PARAM* h, D_PARAM* d, const void* line, int32_t lineNumber)
{
    // A zero stepY would divide by zero and a zero stepX would never leave the loop.
    if (h->stepY < 1 || h->stepX < 1) {
        return kDisplayBadStep;
    }
    if (lineNumber % h->stepY != 0) {
        return 0;
    }
    const auto count = [&](const auto* samples, int32_t shift) {
        for (int64_t i = 0; i < b->areaWidth; i += h->stepX) {
            const int32_t r = samples[3 * i] >> shift;
            const int32_t g = samples[3 * i + 1] >> shift;
            const int32_t bl = samples[3 * i + 2] >> shift;
            // Computed from levels already cut to 8 bits, so y is at most 255 and stays inside the
            // histogram.
            const int32_t y = (38 * r + 76 * g + 14 * bl) >> 7;
            ++d->outputHist[0][y];
            ++d->outputHist[1][r];
            ++d->outputHist[2][g];
            ++d->outputHist[3][bl];
        }
    };
    if (b->bitsPerChannel == 16) {
        count(static_cast<const uint16_t*>(line), 8);
    } else {
        count(static_cast<const uint8_t*>(line), 0);
    }
    return 0;
}

}  // namespace photo::qwd
