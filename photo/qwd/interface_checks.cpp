// Checks of the interface records, the capability query and the choice of
// the magnification factor.
#include "photo/qwd/interface_checks.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace photo::qwd {

namespace {

constexpr uint32_t kNone = static_cast<uint32_t>(-1);
constexpr uint32_t dpi(uint32_t d)
{
    return d << 16;
}

bool oneOf(uint32_t v, std::initializer_list<uint32_t> allowed)
{
    for (uint32_t a : allowed) {
        if (v == a) {
            return true;
        }
    }
    return false;
}

// Wider than kNone: -2 also counts as none here, while CheckQwdInfo accepts only -1.
bool isNone(int32_t v)
{
    return v == -1 || v == -2;
}

}  // namespace

// The fields are compared as unsigned, so a negative value other than -1 becomes huge and fails
// the range tests. The record must not be null, and an accepted mode 0 modifies it.
uint32_t CheckQwdInfo(_QwdInfo* s)
{
    const auto tone = static_cast<uint32_t>(s->tone);
    const auto effect = static_cast<uint32_t>(s->effect);
    const auto level = static_cast<uint32_t>(s->effectLevel);
    const auto colours = static_cast<uint32_t>(s->memoryColors);
    // The level matters only when an effect is chosen; without one any value passes.
    const bool levelOk = effect == kNone || oneOf(level, {0, 5, 10});
    bool ok = false;
    switch (s->mode) {
    case 0:
        // memoryColors is tested only for the tones listed beside it; with tone 3 or none it may
        // hold anything.
        ok = oneOf(tone, {0, 1, 3, kNone}) && (!oneOf(tone, {0, 1}) || colours <= 7) && oneOf(effect, {0, kNone});
        if (ok) {
            // Mode 0 ignores the caller's level and fixes it at 5. This happens before the
            // digitalCamera test, so the record can change even when kBadValue is returned.
            s->effectLevel = 5;
        }
        break;
    case 1:
    case 2:
        ok = oneOf(tone, {0, 1, 2, 3, 4, kNone}) && (!oneOf(tone, {0, 1, 2}) || colours <= 7) &&
             oneOf(effect, {0, 1, 2, 3, kNone}) && levelOk;
        break;
    case 3:
        ok = (tone <= 5 || tone == kNone) && (!oneOf(tone, {0, 1, 2, 5}) || colours <= 7) &&
             oneOf(effect, {0, 1, 2, 3, kNone}) && levelOk;
        break;
    default:
        return kBadValue;
    }
    return ok && static_cast<uint32_t>(s->digitalCamera) <= 1 ? kOk : kBadValue;
}

uint32_t CheckOutputDpi(uint32_t resolution)
{
    return oneOf(resolution, {dpi(120), dpi(180), dpi(240), dpi(300), dpi(360), dpi(600), dpi(720)}) ? kOk
                                                                                                     : kBadResolution;
}

uint32_t CheckRop(int32_t rop)
{
    return rop == 1 ? kOk : kBadRop;
}

// Looks at the low 16 bits only, so flags in the upper half neither cause a refusal nor make two
// formats differ in CheckFormat. 0 means unsupported.
uint32_t supportedFormatCode(uint32_t formatWord)
{
    const uint32_t code = formatWord & 0xFFFF;
    return oneOf(code, {1, 2, 4, 8}) ? code : 0;
}

uint32_t CheckFormat(const _StrBitmapInfo& source, const _StrBitmapInfo& destination)
{
    const uint32_t from = supportedFormatCode(static_cast<uint32_t>(source.format));
    const uint32_t to = supportedFormatCode(static_cast<uint32_t>(destination.format));
    if (from == 0) {
        return kBadSourceFormat;
    }
    if (to == 0) {
        return kBadDestinationFormat;
    }
    return from == to ? kOk : kFormatsDiffer;
}

// Scales the output resolution by source height over destination height. For 1000 rows printed as
// 2000 at 720 dpi the ratio is 32768 (0.5), and 720 x 32768 is 360 dpi in 16.16. On failure
// inputDpi is left untouched.
bool GetInputDpi(uint32_t outputDpi, int32_t sourceHeight, int32_t destinationHeight, uint32_t* inputDpi)
{
    // The 16.16 ratio of the heights must hold in 32 bits, as must its product.
    if (destinationHeight <= 0 || sourceHeight < 0 || sourceHeight > 0xFFFF) {
        return false;
    }
    const uint32_t ratio = (static_cast<uint32_t>(sourceHeight) << 16) / static_cast<uint32_t>(destinationHeight);
    const uint64_t in = uint64_t{outputDpi >> 16} * ratio;
    if (in > UINT32_MAX) {
        return false;
    }
    *inputDpi = static_cast<uint32_t>(in);
    return true;
}

// Finds the smallest factor up to 3 that lifts the input to the target, which is a third of the
// output at 720 and 600 dpi and half of it at 360, 300 and 240. At 360 dpi the target is 180: an
// input of 100 gives 2, and an input of 80 gives 3, since 160 is still short.
uint32_t magnificationFactor(uint32_t inputDpi, uint32_t outputDpi)
{
    uint32_t target = 0;
    switch (outputDpi >> 16) {
    case 720:
        target = dpi(240);
        break;
    case 600:
        target = dpi(200);
        break;
    case 360:
        target = dpi(180);
        break;
    case 300:
        target = dpi(150);
        break;
    case 240:
        target = dpi(120);
        break;
    default:
        return 1;
    }
    // 64-bit products: an input near 2^32 would otherwise wrap below the target.
    uint64_t k = 1;
    while (k < 3 && uint64_t{inputDpi} * k < target) {
        ++k;
    }
    // Every target is at most half the output, so a factor the loop has raised stays below the
    // output. Only an input already above the output gets here, with k at 1; the return turns the
    // resulting 0 back into 1.
    if (uint64_t{inputDpi} * k > outputDpi) {
        --k;
    }
    return k < 1 ? 1 : static_cast<uint32_t>(k);
}

bool GetMdlSize(int32_t width, int32_t height, uint32_t factor, int32_t bitsPerPixel, int32_t* outWidth,
                int32_t* outHeight)
{
    if (width <= 0 || height <= 0 || factor < 1 || factor > 3) {
        return false;
    }
    int64_t w = width;
    int64_t h = height;
    if (factor == 2) {
        // Doubling puts one new pixel between each pair of neighbours and none after the last, so
        // 4 pixels become 7; tripling gives 12.
        w = (w - 1) * 2 + 1;
        h = (h - 1) * 2 + 1;
    } else if (factor == 3) {
        w *= 3;
        h *= 3;
    }
    const int64_t rowBytes = w * (bitsPerPixel / 8);
    if (static_cast<uint64_t>(w * h) > kMagnifiedPixelBudget || rowBytes > INT32_MAX) {
        return false;
    }
    *outWidth = static_cast<int32_t>(w);
    *outHeight = static_cast<int32_t>(h);
    return true;
}

int32_t GetMdlInfo(const _StrBitmapInfo* source, const _StrBitmapInfo* destination, _StrBitmapInfo* magnified,
                   uint32_t outputDpi, MagnifiedSize* out)
{
    if (source == nullptr || destination == nullptr || magnified == nullptr || out == nullptr) {
        return kRefused;
    }
    uint32_t in = 0;
    if (!GetInputDpi(outputDpi, source->height, destination->height, &in)) {
        return kBadValue;
    }
    const uint32_t factor = magnificationFactor(in, outputDpi);
    // Format and depth come from the destination; only the size is replaced. Working on a copy
    // leaves the caller's outputs unchanged on every error return.
    _StrBitmapInfo m = *destination;
    m.rowBytes = 0;
    if (!GetMdlSize(source->width, source->height, factor, destination->bitsPerPixel, &m.width, &m.height)) {
        return kBadValue;
    }
    uint32_t resolution = in;
    if (factor != 1) {
        // The division truncates before the multiplication. With 500 source rows, 2000 destination
        // rows and 720 dpi, the factor is 2 and the height 999; 47185920 / 2000 gives 23592, times
        // 999 is 23568408, about 359.6 dpi. GetInputDpi has already refused a destination height
        // of 0 or less, so the divisor is positive.
        const uint64_t r =
            uint64_t{static_cast<uint32_t>(m.height)} * (outputDpi / static_cast<uint32_t>(destination->height));
        if (r > UINT32_MAX) {
            return kBadValue;
        }
        resolution = static_cast<uint32_t>(r);
    }
    *magnified = m;
    *out = MagnifiedSize{factor, resolution};
    return 0;
}

namespace {

// Adds with saturation; an overflow is remembered.
void addCount(uint32_t from, uint32_t& to, bool& overflow)
{
    // Compares against the remaining room, because the sum itself would wrap before it could be
    // tested.
    if (to > UINT32_MAX - from) {
        to = UINT32_MAX;
        overflow = true;
    } else {
        to += from;
    }
}

template <size_t N>
void add(const uint32_t (&from)[N], uint32_t (&to)[N], bool& overflow)
{
    for (size_t i = 0; i < N; ++i) {
        addCount(from[i], to[i], overflow);
    }
}

}  // namespace

// Adds one image's counts and histograms into the running sum. A counter that would overflow stays
// at its maximum.
void sumSampling(const H_PARAM& image, H_PARAM& sum)
{
    bool overflow = false;
    for (auto member :
         {&H_PARAM::allCount, &H_PARAM::grayCount, &H_PARAM::greenCount, &H_PARAM::skyCount, &H_PARAM::skinCount,
          &H_PARAM::redCount, &H_PARAM::satCount, &H_PARAM::edgeCount, &H_PARAM::whiteCount, &H_PARAM::subjectCount,
          &H_PARAM::subjectSkinCount, &H_PARAM::chromaCount}) {
        addCount(image.*member, sum.*member, overflow);
    }
    // Entry 0 of the per-area arrays is the whole image; the areas stay apart.
    addCount(image.areaCount[0], sum.areaCount[0], overflow);
    addCount(image.areaToneCount[0], sum.areaToneCount[0], overflow);
    addCount(image.areaChromaCount[0], sum.areaChromaCount[0], overflow);
    add(image.areaHist[0], sum.areaHist[0], overflow);
    add(image.areaToneHist[0], sum.areaToneHist[0], overflow);
    for (auto hist : {&H_PARAM::subjectHist, &H_PARAM::allHist, &H_PARAM::grayHist, &H_PARAM::greenHist,
                      &H_PARAM::skyHist, &H_PARAM::skinHist, &H_PARAM::redHist}) {
        for (int c = 0; c < 4; ++c) {
            add((image.*hist)[c], (sum.*hist)[c], overflow);
        }
    }
    add(image.satHist, sum.satHist, overflow);
    add(image.edgeHist, sum.edgeHist, overflow);
    add(image.hueHist, sum.hueHist, overflow);
    if (overflow) {
        // Set but never cleared here, so the mark outlasts later images until the record is
        // initialised again.
        sum.reserved[kSumOverflowWord] = 1;
    }
}

}  // namespace photo::qwd

using namespace photo::qwd;

extern "C" uint32_t PhotoGetSupportInfo(uint32_t* formatWord, int32_t* supported, int32_t* sampling,
                                        int32_t* enhancement, int32_t* resolutionConversion, int32_t limit,
                                        int32_t enhanceRequested, int32_t resolutionRequested, _QwdInfo* settings)
{
    if (formatWord == nullptr || supported == nullptr || sampling == nullptr || enhancement == nullptr ||
        resolutionConversion == nullptr || (enhanceRequested == 1 && settings == nullptr)) {
        return kNullPointer;
    }
    *formatWord = supportedFormatCode(*formatWord) | static_cast<uint32_t>(QWD_BOTTOM_UP);
    *supported = 1;
    // The format word and supported are already written when this returns; the other outputs are
    // not.
    if (enhanceRequested == 0 && resolutionRequested == 0) {
        return kBadValue;
    }
    *resolutionConversion = resolutionRequested != 0 && !(resolutionRequested == 1 && limit == 1) ? 1 : 0;
    // Only request value 1 consults the settings, which is why they may be null otherwise; any
    // other nonzero value leaves enhancement on.
    int32_t on = 1;
    if (enhanceRequested == 0) {
        on = 0;
    } else if (enhanceRequested == 1) {
        const _QwdInfo& s = *settings;
        if (isNone(s.tone) && isNone(s.effect) && s.digitalCamera == 0) {
            on = 0;
        }
        // Under limit 1, effect 0 counts as no effect and digitalCamera no longer keeps
        // enhancement on.
        if (limit == 1 && isNone(s.tone) && (s.effect == 0 || s.effect == -1)) {
            on = 0;
        }
    }
    *sampling = on;
    *enhancement = on;
    return kOk;
}

extern "C" uint32_t PhotoInitSampNOI(tagCPhotoJob* job, H_PARAM* sampling)
{
    if (job == nullptr) {
        return kNullHandle;
    }
    if (sampling == nullptr) {
        return kNullPointer;
    }
    *sampling = H_PARAM{};
    return kOk;
}

extern "C" uint32_t PhotoSumSampNOI(tagCPhotoJob* job, H_PARAM* imageSampling, H_PARAM* sum)
{
    if (job == nullptr) {
        return kNullHandle;
    }
    if (imageSampling == nullptr || sum == nullptr) {
        return kNullPointer;
    }
    sumSampling(*imageSampling, *sum);
    return kOk;
}

// Releases nothing: it only checks its arguments, and the record stays the caller's.
extern "C" uint32_t PhotoFreeSampNOI(tagCPhotoJob* job, H_PARAM* sampling)
{
    if (job == nullptr) {
        return kNullHandle;
    }
    return sampling == nullptr ? kNullPointer : kOk;
}
