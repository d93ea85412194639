// Mark bitmap transfer: strengths and the pixel forms of the vector devices.

#include "filter/security/mark_transfer.h"

#include <algorithm>
#include <cstddef>

#include "common/system_queries.h"
#include "platform/gfx/context.h"

namespace filter::security {
namespace {

// Full strength on the default scale. densityWithin, markAlpha and markStrength all fall back to
// it, so the three agree on where a density tops out.
constexpr int kDefaultDensityMax = 6;
// From this OS version on a context's anti-aliasing is switched by its
// allowing switch.
constexpr uint32_t kAntialiasSwitchVersion = 0x100400;

// A maximum below 1 is no maximum: the default one holds.
bool defaultMax(int densityMax)
{
    // A job that states 6 outright is treated like one that states nothing, so it also gets
    // markStrength's special value for density 1.
    return densityMax <= 0 || densityMax == kDefaultDensityMax;
}

// A density beyond the maximum prints at full strength (its products would
// pass a byte), one below 0 at none.
int densityWithin(int density, int densityMax)
{
    return std::clamp(density, 0, defaultMax(densityMax) ? kDefaultDensityMax : densityMax);
}

// The fourth byte is not looked at: a white pixel counts as unmarked whatever it holds.
bool unmarked(const uint8_t* p)
{
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

// The signs are checked before the casts, because a negative side turned into size_t would become
// a huge count. A result of 0 makes the pixel loops below do nothing.
size_t pixelsOf(const MarkPixels& mark)
{
    return mark.data == nullptr || mark.width <= 0 || mark.height <= 0
               ? 0
               : static_cast<size_t>(mark.width) * static_cast<size_t>(mark.height);
}

// An unmarked pixel's luminance is 255 or more (the weights add up to 1),
// so its forms need no luminance: gray 255, no toner. A mark is mostly
// unmarked pixels.
constexpr uint8_t kWhiteLuminance = 255;
constexpr uint8_t kWhiteToner = 0;

}  // namespace

// Scales linearly and truncates: density 3 of 6 gives 127 (from 127.5), density 1 gives 42. Kinds
// other than the stamp are opaque.
int markAlpha(int16_t kind, int density, int densityMax)
{
    if (kind != kStampMarkKind) {
        return 255;
    }
    // At least 1 on either branch, so the division below cannot be by zero.
    const int max = defaultMax(densityMax) ? kDefaultDensityMax : densityMax;
    return static_cast<int>(static_cast<float>(densityWithin(density, densityMax)) * 255.0f / static_cast<float>(max));
}

// Unlike markAlpha this is not linear on the default scale: density 1 gives 0.1, not 1/6, while 2
// to 5 give plain sixths.
float markStrength(int16_t kind, int density, int densityMax)
{
    if (kind != kStampMarkKind) {
        return 1.0f;
    }
    density = densityWithin(density, densityMax);
    // A maximum of the job's own returns before the special steps, so density 1 of 4 is a plain
    // 0.25.
    if (!defaultMax(densityMax)) {
        return static_cast<float>(static_cast<double>(density) / densityMax);
    }
    if (density == 1) {
        return 0.1f;
    }
    if (density == kDefaultDensityMax) {
        return 1.0f;
    }
    return static_cast<float>(static_cast<double>(density) / kDefaultDensityMax);
}

// Left unrounded so that callers choose how to narrow it. The pixel (200, 100, 50) gives 59.8 +
// 58.7 + 5.7 = 124.2.
double markLuminance(const uint8_t* p)
{
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

uint8_t luminanceByte(double luminance)
{
    // Narrowing to float absorbs the tiny error of the weighted sum. A gray pixel whose sum lands
    // just under its own value would otherwise truncate to one less.
    const auto l = static_cast<float>(luminance);
    if (l > 255.0f) {
        return 255;
    }
    return l > 0 ? static_cast<uint8_t>(l) : 0;
}

// The colours are stored unscaled beside the alpha, not multiplied by it. The alpha is cut to a
// byte, so it must lie in 0 to 255, as markAlpha's results do. The out buffer needs four bytes a
// pixel.
void toAlphaPixels(const MarkPixels& mark, uint8_t* out, int alpha, bool gray)
{
    const size_t n = pixelsOf(mark);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = mark.data + i * 4;
        uint8_t* o = out + i * 4;
        if (unmarked(p)) {
            o[0] = o[1] = o[2] = kWhiteLuminance;
            o[3] = 0;
        } else if (gray) {
            o[0] = o[1] = o[2] = luminanceByte(markLuminance(p));
            o[3] = static_cast<uint8_t>(alpha);
        } else {
            o[0] = p[0];
            o[1] = p[1];
            o[2] = p[2];
            o[3] = static_cast<uint8_t>(alpha);
        }
    }
}

// The strength must lie in 0 to 1 for the products to fit a byte; 200 at 0.5 becomes 100. The step
// between output pixels is outBytes, 3 or 4.
void toStrengthPixels(const MarkPixels& mark, uint8_t* out, float strength, int outBytes)
{
    const size_t n = pixelsOf(mark);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = mark.data + i * 4;
        uint8_t* o = out + i * static_cast<size_t>(outBytes);
        if (unmarked(p)) {
            o[0] = o[1] = o[2] = 255;
        } else {
            for (int c = 0; c < 3; ++c) {
                o[c] = static_cast<uint8_t>(static_cast<float>(p[c]) * strength);
            }
        }
        // With three bytes a pixel, o[3] would belong to the next pixel, or lie past the buffer's
        // end for the last one.
        if (outBytes == 4) {
            o[3] = p[3];
        }
    }
}

// Writes one byte a pixel, inverted: the darker the pixel, the more toner. Luminance 124.2 at
// strength 0.5 gives 130.8 * 0.5 = 65.4, stored as 65.
void toTonerBytes(const MarkPixels& mark, uint8_t* out, float strength, bool threshold)
{
    const size_t n = pixelsOf(mark);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = mark.data + i * 4;
        if (unmarked(p)) {
            out[i] = kWhiteToner;
            continue;
        }
        const double l = markLuminance(p);
        // Thresholding ignores the strength: a pixel takes full toner or none.
        if (threshold) {
            out[i] = static_cast<float>(l) >= 255.0f ? 0 : 255;
        } else {
            out[i] = l >= 255.0 ? 0 : static_cast<uint8_t>((255.0 - l) * strength);
        }
    }
}

// The counterpart of toTonerBytes with white at 255: luminance 124.2 at strength 0.5 gives 255 -
// 65.4 = 189.6, stored as 189. Both forms truncate, so the two bytes need not add up to 255.
void toGrayBytes(const MarkPixels& mark, uint8_t* out, float strength, bool threshold)
{
    const size_t n = pixelsOf(mark);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = mark.data + i * 4;
        if (unmarked(p)) {
            out[i] = kWhiteLuminance;
            continue;
        }
        const double l = markLuminance(p);
        if (l >= 255.0) {
            out[i] = 255;
        } else if (threshold) {
            // The exact comparison works because markStrength returns precisely 1.0f at full
            // density.
            out[i] = 0;
        } else if (strength != 1.0f) {
            out[i] = static_cast<uint8_t>(255.0 - (255.0 - l) * strength);
        } else {
            out[i] = static_cast<uint8_t>(l);
        }
    }
}

// Takes four-byte pixels with alpha last, the layout toAlphaPixels writes, and packs each into
// luminance then alpha. The out buffer needs two bytes a pixel.
void toGrayAlphaPairs(const uint8_t* alphaPixels, int32_t width, int32_t height, uint8_t* out)
{
    const size_t n = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = alphaPixels + i * 4;
        out[i * 2] = luminanceByte(markLuminance(p));
        out[i * 2 + 1] = p[3];
    }
}

// Nothing here puts the settings back, so a caller that goes on to draw smoothed content must
// restore them itself.
void drawImagesUnsmoothed(platform::gfx::Context& ctx)
{
    if (getOSVersion(nullptr) < kAntialiasSwitchVersion) {
        ctx.setShouldAntialias(false);
    } else {
        ctx.setAllowsAntialiasing(false);
    }
    ctx.setInterpolationQuality(platform::gfx::InterpolationQuality::None);
}

}  // namespace filter::security
