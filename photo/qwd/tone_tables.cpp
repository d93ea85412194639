// The enhancement record: every curve is evaluated here once per image so
// that the line corrections are table look-ups.
#include "photo/qwd/tone_tables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "photo/qwd/enhance.h"
#include "photo/qwd/job_resources.h"
#include "photo/qwd/noise.h"
#include "photo/qwd/numeric.h"
#include "photo/qwd/params.h"

namespace photo::qwd {

namespace {

// Turns one image's correction record into integer look-up tables and sets up the line windows for
// noise removal and sharpening. photo_create_initEnhance drives the work: it allocates first, then
// fills the tables, all inside the E_PARAM that photo_create_deleteEnhance later empties. Each
// channel's tone curve starts as 256 entries of 0 to 255 and is widened to 0 to 1020 in the base
// group; the green, sky, skin and red groups are then derived from the base group. For 16 bits per
// channel the tables are finally expanded in place to 65536 entries. The renew functions update
// parameter records from a resource.
constexpr int32_t k8BitEntries = 256;
constexpr int32_t k16BitEntries = 65536;

// A natural cubic spline through up to five integer knots.
class Spline {
public:
    // The caller passes two lists of equal length, at most kMaxSplineKnots long, with x rising.
    // The knots are copied, so a table they were read from may be overwritten while the spline is
    // still in use.
    Spline(std::initializer_list<int32_t> x, std::initializer_list<int32_t> y) : n_(static_cast<int32_t>(x.size()))
    {
        std::copy(x.begin(), x.end(), x_.begin());
        std::copy(y.begin(), y.end(), y_.begin());
        MakeSpline(x_.data(), y_.data(), z_.data(), n_);
    }
    int32_t operator()(int32_t t) const { return InterpolateSpline(x_.data(), y_.data(), z_.data(), n_, t); }

private:
    int32_t n_;
    std::array<int32_t, kMaxSplineKnots> x_{};
    std::array<int32_t, kMaxSplineKnots> y_{};
    std::array<double, kMaxSplineKnots> z_{};
};

constexpr int32_t kGroups = 5;

// The groups in their allocation order.
std::array<LUT_GROUP*, kGroups> groups(E_PARAM* e)
{
    return {&e->baseLut, &e->greenLut, &e->skyLut, &e->skinLut, &e->redLut};
}

// Obtains four tables for each of the five groups. The groups are reset without freeing, so they
// must hold no live blocks on entry, and the line handles in e must be null or live because the
// failure path releases them too.
int32_t allocLut(E_PARAM* e, int32_t entries)
{
    // Null handles mark what has not been obtained yet. After a failure part way,
    // photo_create_deleteEnhance frees just the blocks this call got.
    for (LUT_GROUP* group : groups(e)) {
        *group = LUT_GROUP{};
    }
    const size_t bytes = size_t(entries) * sizeof(int32_t);
    for (int32_t c = 0; c < 4; ++c) {
        for (LUT_GROUP* g : groups(e)) {
            LUT_GROUP& group = *g;
            group.handle[c] = Mem_Alloc(bytes, 0);
            if (group.handle[c] == nullptr) {
                photo_create_deleteEnhance(e);
                return kEnhanceNoMemory;
            }
            group.lut[c] = static_cast<int32_t*>(Mem_Lock(group.handle[c]));
        }
    }
    // Every table starts as the identity in its own output scale: entry 255 holds 1020 in an 8-bit
    // table, and entry 65535 holds 65535 in a 16-bit one. A group without a correction is left
    // like this.
    const int32_t scale = entries == k8BitEntries ? 4 : 1;
    for (LUT_GROUP* group : groups(e)) {
        for (int32_t* table : group->lut) {
            for (int32_t i = 0; i < entries; ++i) {
                table[i] = scale * i;
            }
        }
    }
    return 0;
}

// One block of `rows` window rows of `width` pixels of three int32.
bool allocLines(int32_t rows, int32_t width, int32_t** memory, void** handle, int32_t** lines)
{
    const size_t stride = size_t(std::max(width, 0)) * 3;
    *handle = Mem_Alloc(size_t(rows) * stride * sizeof(int32_t), 0);
    if (*handle == nullptr) {
        return false;
    }
    *memory = static_cast<int32_t*>(Mem_Lock(*handle));
    for (int32_t i = 0; i < rows; ++i) {
        lines[i] = *memory + size_t(i) * stride;
    }
    return true;
}

// Clears the handle, the memory pointer and the line pointers as well, so a second call finds a
// null handle and frees nothing.
void freeLines(int32_t** memory, void** handle, int32_t** lines, int32_t rows)
{
    if (*handle != nullptr) {
        Mem_Unlock(*handle);
        Mem_Free(*handle);
    }
    *handle = nullptr;
    *memory = nullptr;
    std::fill(lines, lines + rows, nullptr);
}

// Takes 64 bits so that callers can add an offset to a table value and have the sum limited before
// it is narrowed.
int32_t clampTo(int64_t v, int32_t high)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, high));
}

// The stretch mapping lo to 0 and 255 - hi to 255. A range of 255 - lo - hi
// below 1 would divide by zero or turn the curve over; it is taken as 1.
void stretch(int32_t lo, int32_t hi, int32_t* curve)
{
    // With lo 10 and hi 5 the range is 240, the gain 1.0625 and the offset -10.625: entry 10
    // becomes 0 and entry 250 becomes 255. Entries outside that span are held at 0 or 255 by the
    // clamp below.
    const double range = std::max(255.0 - lo - hi, 1.0);
    const double gain = 255.0 / range;
    const double offset = (-255.0 * lo) / range;
    for (int32_t i = 0; i < k8BitEntries; ++i) {
        curve[i] = static_cast<int32_t>(std::clamp(std::trunc(gain * i + offset), 0.0, 255.0));
    }
}

// The outputs at inputs 64, 128 and 192. Each bend sends the current outputs through another
// spline, so successive corrections compose, and their order affects the result.
struct Knots {
    int32_t k64 = 64, k128 = 128, k192 = 192;
    void bend(const Spline& s)
    {
        k64 = s(k64);
        k128 = s(k128);
        k192 = s(k192);
    }
};

// Builds one memory colour's tables on top of the base curve, so MakeBaseLUT has to run first and
// the base tables must still be in their 0 to 1020 form.
int32_t makeMemoryLut(const int32_t* shift, int32_t knot, int32_t bit, LUT_GROUP& group, E_PARAM* e)
{
    // Without a shift the tables keep the identity from allocLut and the bit stays clear, which
    // also keeps Make16BitLUT from expanding them.
    if (shift[1] == 0 && shift[2] == 0 && shift[3] == 0) {
        return 0;
    }
    for (int32_t c = 1; c <= 3; ++c) {
        // The ends stay fixed and the knot moves by the shift, in quarter steps. With knot 192 and
        // shift 10 the middle knot is 808, so a base entry of 768 is rounded to index 192 and
        // becomes 808.
        const Spline s({0, knot, 255}, {0, wrapped(4 * (int64_t{knot} + shift[c])), 1020});
        const int32_t* base = e->baseLut.lut[c];
        int32_t* table = group.lut[c];
        for (int32_t i = 0; i < k8BitEntries; ++i) {
            // Base values reach 1020, so the index stays within 0 to 255.
            const int32_t v = std::clamp((base[i] + 2) >> 2, 0, 255);
            table[i] = clampTo(s(v), 1020);
        }
    }
    e->memoryColors |= bit;
    return 0;
}

// Entries 1 to 254 equal to the first and to the last entry, capped so that
// the knots always rise.
struct Runs {
    int32_t low = 0, high = 0;
};
// For a curve that is 0 up to entry 10 and 255 from entry 250, low is 10 and high is 5. The end
// knots then sit at 10 and 250, where the flat parts stop, so the spline does not have to follow
// the corners.
Runs flatRuns(const int32_t* curve)
{
    Runs runs;
    for (int32_t i = 1; i <= 254; ++i) {
        runs.low += curve[i] == curve[0] ? 1 : 0;
        runs.high += curve[i] == curve[255] ? 1 : 0;
    }
    // A constant curve counts 254 both ways. The caps put the end knots at 127 and 129, on either
    // side of the middle knot at 128.
    runs.low = std::min(runs.low, 127);
    runs.high = std::min(runs.high, 126);
    return runs;
}

// The knots of a 256-entry curve scaled by xScale (x) and yScale (y), the
// top knot at xTop - xScale x highRun with value yTop.
Spline curveSpline(const int32_t* curve, int32_t xScale, int32_t yScale, int32_t xTop, int32_t yLow, int32_t yTop)
{
    const Runs runs = flatRuns(curve);
    const int32_t x0 = runs.low * xScale;
    const int32_t x1 = xTop - runs.high * xScale;
    const int32_t y64 = yScale * curve[64];
    const int32_t y128 = yScale * curve[128];
    const int32_t y192 = yScale * curve[192];
    // The knot at 64 is kept only if the low run ends before it, and the one at 192 only if the
    // top knot lies beyond it. A high run of 62 puts the top knot at 193; a run of 63 would make
    // it coincide with 192.
    const bool lowShort = runs.low < 64;
    const bool highShort = runs.high <= 62;
    if (lowShort && highShort) {
        return Spline({x0, 64 * xScale, 128 * xScale, 192 * xScale, x1}, {yLow, y64, y128, y192, yTop});
    }
    if (highShort) {
        return Spline({x0, 128 * xScale, 192 * xScale, x1}, {yLow, y128, y192, yTop});
    }
    if (lowShort) {
        return Spline({x0, 64 * xScale, 128 * xScale, x1}, {yLow, y64, y128, yTop});
    }
    return Spline({x0, 128 * xScale, x1}, {yLow, y128, yTop});
}

}  // namespace

int32_t photo_create_preSetEnhanForERGB(P_PARAM* p)
{
    std::fill(std::begin(p->enhancePreset), std::end(p->enhancePreset), 0);
    return 0;
}

int32_t photo_create_preSetEnhanForSRGB(P_PARAM* p)
{
    return photo_create_preSetEnhanForERGB(p);
}

int32_t Alloc8BitLut(E_PARAM* e)
{
    return allocLut(e, k8BitEntries);
}

int32_t Alloc16BitLut(E_PARAM* e)
{
    return allocLut(e, k16BitEntries);
}

// Releases the line windows and all table blocks and nulls their pointers, so it can be called on
// a partly filled record or repeatedly. The handles must be null or live, never uninitialised.
int32_t photo_create_deleteEnhance(E_PARAM* e)
{
    freeLines(&e->sharpLineMemory, &e->sharpLineHandle, e->sharpLines, 5);
    e->sharpLinePixels = 0;
    freeLines(&e->noiseLineMemory, &e->noiseLineHandle, e->noiseLines, 21);
    for (LUT_GROUP* g : groups(e)) {
        LUT_GROUP& group = *g;
        for (int32_t c = 0; c < 4; ++c) {
            if (group.handle[c] != nullptr) {
                Mem_Unlock(group.handle[c]);
                Mem_Free(group.handle[c]);
            }
            group.handle[c] = nullptr;
            group.lut[c] = nullptr;
        }
    }
    return 0;
}

// Checks the arguments, allocates, copies the correction values and then builds the tables. The
// allocated memory belongs to e until photo_create_deleteEnhance is called.
int32_t photo_create_initEnhance(B_PARAM* b, P_PARAM* p, M_PARAM* m, E_PARAM* e)
{
    if (b == nullptr) {
        return kEnhanceBadBitmap;
    }
    if (m == nullptr) {
        return kEnhanceBadCorrection;
    }
    if (e == nullptr) {
        return kEnhanceBadRecord;
    }
    if (b->colorSpace == 0) {
        photo_create_preSetEnhanForERGB(p);
    } else if (b->colorSpace == 1) {
        photo_create_preSetEnhanForSRGB(p);
    } else {
        return kEnhanceBadBitmap;
    }
    const bool wide = b->bitsPerChannel == 16;
    if ((wide ? Alloc16BitLut(e) : Alloc8BitLut(e)) != 0) {
        return kEnhanceNoMemory;
    }
    bool failed = false;
    e->noiseClass = m->noiseClass;
    // The window is stored before the allocation because it sets both the number of lines and the
    // extra width. Class 0 allocates no noise lines.
    if (e->noiseClass != 0) {
        e->noiseWindow = noiseWindowOf(e->noiseClass);
        failed |= !allocLines(e->noiseWindow, b->imageWidth + e->noiseWindow, &e->noiseLineMemory, &e->noiseLineHandle,
                              e->noiseLines);
    }
    if (m->sharpAmount != 0) {
        e->sharpLinePixels = std::max(b->imageWidth + 4, 0);
        failed |= !allocLines(5, e->sharpLinePixels, &e->sharpLineMemory, &e->sharpLineHandle, e->sharpLines);
    }
    // Both line allocations are tried before the result is tested, so a single cleanup covers the
    // tables and whichever window succeeded.
    if (failed) {
        photo_create_deleteEnhance(e);
        return kEnhanceNoMemory;
    }
    e->sharpAmount = m->sharpAmount;
    e->sharpLimit = m->sharpLimit;
    std::copy(std::begin(m->saturationGain), std::end(m->saturationGain), e->saturationGain);
    e->sharpWindow = 5;
    // Cleared before the makers run, since each one only adds its own bit.
    e->memoryColors = 0;
    e->lineCount = 0;
    // MakeLusterLUT writes this table only for a non-zero level, so the identity has to be in
    // place first.
    for (int32_t i = 0; i < k8BitEntries; ++i) {
        e->lusterTable[i] = i;
    }
    if (const int32_t r = SetPixelFormat(b, e); r != 0) {
        return r;
    }
    // With zero adjustments the weights 38, 76 and 14 add up to 128, the same proportions
    // MakeBaseLUT uses for its table 0.
    e->greyWeight[0] = wrapped(int64_t{38} + m->reserved[1]);
    e->greyWeight[1] = wrapped(int64_t{76} + m->reserved[2]);
    e->greyWeight[2] = wrapped(int64_t{14} + m->reserved[3]);
    // The base maker comes first because the four memory colour makers read its tables.
    for (auto make : {MakeBaseLUT, MakeSkinLUT, MakeGreenLUT, MakeSkyLUT, MakeRedLUT, MakeLusterLUT}) {
        if (const int32_t r = make(p, m, e); r != 0) {
            return r;
        }
    }
    // Runs last: it replaces the 0 to 1020 values that the makers above read and write.
    return wide ? Make16BitLUT(p, m, e) : 0;
}

// A shift of 0 gives the parameter 2048 and a shift of 50 gives 150 * 2048 / 100 = 3072.
void gammaCurve(const M_PARAM& m, int32_t* table)
{
    MakeGammaTable(wrapped((int64_t{m.gammaShift} + 100) * 2048 / 100), table);
}

// Stretches the range first, then bends the three middle knots by contrast, brightness, channel
// balance and gamma in turn, and finally sends the stretched curve through the spline of those
// knots. Element 0 of the black and white shifts applies to all channels and is added to the
// channel's own. gammaTable is read only for a non-zero gammaShift, so GammaTrans must have filled
// it by then.
void toneCurve(const M_PARAM& m, int32_t c, const int32_t* gammaTable, int32_t* curve)
{
    Knots k;
    stretch(wrapped(int64_t{m.blackShift[0]} + m.blackShift[c]), wrapped(int64_t{m.whiteShift[0]} + m.whiteShift[c]),
            curve);
    // A positive amount lowers the knot at 64 and raises the one at 192, which steepens the
    // middle: with 10 they move to 54 and 202.
    if (const int32_t a = m.contrastAmount; a != 0) {
        k.bend(Spline({0, 64, 192, 255}, {0, wrapped(int64_t{64} - a), wrapped(int64_t{192} + a), 255}));
    }
    // Brightening lifts the curve at 64 and darkening lowers it at 192, so the moved knot has room
    // in its direction. A shift of 20 takes 64 to 84.
    if (const int32_t bright = m.brightnessShift; bright > 0) {
        k.bend(Spline({0, 64, 255}, {0, wrapped(int64_t{64} + bright), 255}));
    } else if (bright < 0) {
        k.bend(Spline({0, 192, 255}, {0, wrapped(int64_t{192} + bright), 255}));
    }
    if (const int32_t h = m.balanceShift[c]; h != 0) {
        k.bend(Spline({0, 192, 255}, {0, wrapped(int64_t{192} + h), 255}));
    }
    if (m.gammaShift != 0) {
        // A bent knot can leave 0 to 255, as a spline may overshoot, so it is limited before it
        // serves as an index.
        k.k64 = gammaTable[std::clamp(k.k64, 0, 255)];
        k.k128 = gammaTable[std::clamp(k.k128, 0, 255)];
        k.k192 = gammaTable[std::clamp(k.k192, 0, 255)];
    }
    const Spline tone({0, 64, 128, 192, 255}, {0, k.k64, k.k128, k.k192, 255});
    for (int32_t i = 0; i < k8BitEntries; ++i) {
        curve[i] = clampTo(tone(curve[i]), 255);
    }
}

int32_t GammaTrans(P_PARAM*, M_PARAM* m, E_PARAM* e)
{
    if (m->gammaShift != 0) {
        gammaCurve(*m, e->gammaTable);
    }
    return 0;
}

int32_t MakeBaseLUT(P_PARAM* p, M_PARAM* m, E_PARAM* e)
{
    const int32_t result = GammaTrans(p, m, e);
    for (int32_t c = 1; c <= 3; ++c) {
        std::array<int32_t, k8BitEntries> curve;
        toneCurve(*m, c, e->gammaTable, curve.data());
        int32_t* table = e->baseLut.lut[c];
        Trans10bitLUT(curve.data(), table);
        // The offset is in 8-bit steps and the table in quarter steps, so an offset of 5 adds 20.
        if (const int32_t o = m->toneOffset[c]; o != 0) {
            for (int32_t i = 0; i < k8BitEntries; ++i) {
                table[i] = clampTo(int64_t{table[i]} + 4 * int64_t{o}, 1020);
            }
        }
    }
    int32_t* const* lut = e->baseLut.lut;
    for (int32_t i = 0; i < k8BitEntries; ++i) {
        // The weights add up to 128, which the shift by 7 divides out: three channels at 1020 give
        // 1020 again.
        lut[0][i] = clampTo((38 * lut[1][i] + 76 * lut[2][i] + 14 * lut[3][i]) >> 7, 1020);
    }
    return result;
}

int32_t MakeSkinLUT(P_PARAM*, M_PARAM* m, E_PARAM* e)
{
    return makeMemoryLut(m->skinShift, 192, kMemoryColorSkin, e->skinLut, e);
}

int32_t MakeGreenLUT(P_PARAM*, M_PARAM* m, E_PARAM* e)
{
    return makeMemoryLut(m->greenShift, 64, kMemoryColorGreen, e->greenLut, e);
}

int32_t MakeSkyLUT(P_PARAM*, M_PARAM* m, E_PARAM* e)
{
    return makeMemoryLut(m->skyShift, 192, kMemoryColorSky, e->skyLut, e);
}

int32_t MakeRedLUT(P_PARAM*, M_PARAM* m, E_PARAM* e)
{
    return makeMemoryLut(m->redShift, 128, kMemoryColorRed, e->redLut, e);
}

int32_t MakeLusterLUT(P_PARAM*, M_PARAM* m, E_PARAM* e)
{
    if (const int32_t level = m->lusterLevel; level != 0) {
        // The knots at 180 and 192 stay on the identity while the top end drops by the level. With
        // level 20, entry 255 becomes 235.
        const Spline s({0, 180, 192, 255}, {0, 180, 192, wrapped(int64_t{255} - level)});
        for (int32_t i = 0; i < k8BitEntries; ++i) {
            e->lusterTable[i] = clampTo(s(i), 255);
        }
    }
    return 0;
}

int32_t Make16BitLUT(P_PARAM*, M_PARAM*, E_PARAM* e)
{
    for (int32_t c = 1; c <= 3; ++c) {
        Trans16bitLUT(e->baseLut.lut[c], e->baseLut.lut[c]);
        const std::array<std::pair<int32_t, LUT_GROUP*>, 4> memory = {{{kMemoryColorGreen, &e->greenLut},
                                                                       {kMemoryColorSky, &e->skyLut},
                                                                       {kMemoryColorSkin, &e->skinLut},
                                                                       {kMemoryColorRed, &e->redLut}}};
        for (const auto& [bit, group] : memory) {
            // An unused group already holds the 16-bit identity. Expanding it as if it held 0 to
            // 1020 would map the top to 64 * (255 + 4) - 1 = 16575 instead of 65535.
            if ((e->memoryColors & bit) != 0) {
                Trans16bitLUT(group->lut[c], group->lut[c]);
            }
        }
    }
    return 0;
}

int32_t Trans10bitLUT(const int32_t* curve, int32_t* table)
{
    const Spline s = curveSpline(curve, 1, 4, 255, 4 * curve[0], 4 * curve[255]);
    for (int32_t i = 0; i < k8BitEntries; ++i) {
        table[i] = clampTo(s(i), 1020);
    }
    return 0;
}

// Reads the first 256 entries of `in`, on the 0 to 1020 scale, and writes 65536. The top knot gets
// 64 * (1020 + 4) - 1 = 65535, because a plain factor of 64 would end at 65280.
int32_t Trans16bitLUT(const int32_t* in, int32_t* out)
{
    // The spline holds every knot, so `out` may overwrite `in`.
    const Spline s =
        curveSpline(in, 256, 64, 65535, wrapped(64 * int64_t{in[0]}), wrapped(64 * (int64_t{in[255]} + 4) - 1));
    for (int32_t i = 0; i < k16BitEntries; ++i) {
        out[i] = clampTo(s(i), 65535);
    }
    return 0;
}

// Replaces a value only where its entry's flag is exactly 1. A missing or disabled resource counts
// as success and leaves the record unchanged.
int32_t photo_create_renewPpara(P_PARAM* p, const RES_PARAM* res)
{
    if (p == nullptr) {
        return kParamBadProcess;
    }
    if (res == nullptr || res->resEnable == 0) {
        return 0;
    }
    const auto one = [](const RES_ENTRY1& entry, int32_t& word) {
        if (entry.flag == 1) {
            word = entry.value;
        }
    };
    // The first of the four values goes to a separate word and the other three to the target
    // array.
    const auto four = [](const RES_ENTRY4& entry, int32_t& first, int32_t* rest) {
        if (entry.flag == 1) {
            first = entry.value[0];
            std::copy(entry.value + 1, entry.value + 4, rest);
        }
    };
    one(res->outLow, p->outLow);
    one(res->outHigh, p->outHigh);
    one(res->minDivisor, p->minDivisor);
    one(res->maxDivisor, p->maxDivisor);
    one(res->targetLevel, p->targetLevel);
    one(res->contrastGain, p->contrastGain);
    one(res->balanceGain, p->balanceGain);
    four(res->greenTarget, p->word71, p->greenTarget);
    four(res->skyTarget, p->word75, p->skyTarget);
    four(res->skinTarget, p->word79, p->skinTarget);
    four(res->redTarget, p->word83, p->redTarget);
    one(res->satTarget, p->satTarget);
    one(res->greenWeight, p->greenWeight);
    one(res->skyWeight, p->skyWeight);
    one(res->skinWeight, p->skinWeight);
    one(res->redWeight, p->redWeight);
    one(res->sharpGainBase, p->sharpGainBase);
    one(res->sharpLimitBase, p->sharpLimitBase);
    return 0;
}

int32_t photo_create_renewMpara(M_PARAM* m, const RES_PARAM* res)
{
    if (m == nullptr) {
        return kParamBadCorrection;
    }
    if (res == nullptr || res->resEnable == 0) {
        return 0;
    }
    // The record is handled as a row of 32-bit words, and adjustment i is added to word i. The
    // order of M_PARAM's fields is therefore part of the resource's meaning, and the record needs
    // at least as many words as resAdjust has entries.
    std::array<int32_t, sizeof(M_PARAM) / 4> words;
    std::memcpy(words.data(), m, sizeof *m);
    for (size_t i = 0; i < std::size(res->resAdjust); ++i) {
        words[i] = wrapped(int64_t{words[i]} + res->resAdjust[i]);
    }
    std::memcpy(m, words.data(), sizeof *m);
    return 0;
}

}  // namespace photo::qwd
