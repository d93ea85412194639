// The sharpness filter. Each line is converted once as it enters the
// window, and the window's rows rotate instead of being copied.
#include "photo/qwd/sharpness.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "photo/qwd/enhance.h"

namespace photo::qwd {

namespace {

// Sharpens or smooths a picture line by line with a 5 by 5 window of luminance and colour
// differences. photo_create_initEnhanceSharpness converts the first four lines; each later call
// converts the fifth, writes the middle one and rotates the rows, so calls must follow the
// picture's order without gaps. Where the local contrast is below a limit the pixel keeps its
// converted values. Without a usable window, whose rows need four pixels besides the picture's
// own, the middle line's colours are copied.
bool hasWindow(const E_PARAM* e)
{
    return e->sharpLineHandle != nullptr && e->sharpLinePixels > 4;
}

// Whole pixels of the line the window can hold.
int32_t pixelsOf(const B_PARAM* b, const E_PARAM* e)
{
    if (e->pixelBytes < 1) {
        return 0;
    }
    // Four pixels of each row are kept for the borders: room for 104 allows at most 100 from the
    // line. Callers test hasWindow first, and without that the upper limit could fall below 0,
    // which std::clamp does not allow.
    return std::clamp(b->rowBytes / e->pixelBytes, 0, e->sharpLinePixels - 4);
}

// A line into a window row: its pixels from column 2, the first and last
// repeated twice beyond them.
void convertLine(const B_PARAM* b, const E_PARAM* e, const void* line, int32_t* row)
{
    const int32_t n = pixelsOf(b, e);
    if (n == 0) {
        return;
    }
    B_PARAM whole = *b;
    // The length is cut to the pixels counted above, so the conversion can't run into the right
    // border or past the row.
    whole.rowBytes = n * e->pixelBytes;
    rgb2ycc(&whole, e, line, row + 6);
    // With the borders filled, the filter can read two columns to either side of any pixel without
    // a special case at the ends.
    for (int32_t c : {0, 1}) {
        std::copy(row + 6, row + 9, row + 3 * c);
    }
    for (int32_t c : {n + 2, n + 3}) {
        std::copy(row + 3 * (n + 1), row + 3 * (n + 2), row + 3 * c);
    }
}

int32_t weighted(const int32_t* const* window, const int32_t (*kernel)[5], int32_t component)
{
    // Summed in 64 bits; the window's pointers stand at its left column, and a pixel takes three
    // values.
    int64_t total = 0;
    for (int32_t r = 0; r < 5; ++r) {
        for (int32_t c = 0; c < 5; ++c) {
            total += int64_t{kernel[r][c]} * window[r][3 * c + component];
        }
    }
    return static_cast<int32_t>(total);
}

int32_t gaussAverage(const int32_t* const* window, const int32_t (*kernel)[5], int32_t sum, int32_t component)
{
    // A kernel without weight gives the middle pixel itself, which also avoids dividing by 0.
    if (sum <= 0) {
        return window[2][6 + component];
    }
    return weighted(window, kernel, component) / sum;
}

template <typename Sample, bool Smooth>
int32_t sharpen(const B_PARAM* b, E_PARAM* e, const void* const* lines, void* dst)
{
    if (dst == nullptr) {
        return kSharpnessNoDestination;
    }
    auto* out = static_cast<Sample*>(dst);
    constexpr int32_t kTop = sizeof(Sample) == 1 ? 255 : 65535;
    constexpr int32_t kGradientShift = sizeof(Sample) == 1 ? 0 : 8;
    // Samples per pixel, not bytes, because out is indexed in samples; the colour offsets are used
    // the same way.
    const int32_t step = e->pixelBytes / int32_t{sizeof(Sample)};
    if (!hasWindow(e)) {
        const auto* centre = static_cast<const Sample*>(lines[2]);
        const int64_t samples = std::max(b->rowBytes, 0) / int32_t{sizeof(Sample)};
        for (int64_t x = 0; step > 0 && x + step <= samples; x += step) {
            for (int32_t offset : {e->rOffset, e->gOffset, e->bOffset}) {
                out[x + offset] = centre[x + offset];
            }
        }
        return 0;
    }
    convertLine(b, e, lines[4], e->sharpLines[4]);
    // The amount counts in tenths and the gain in 256ths: 5 gives 128, a half. A luminance of 120
    // over an average of 100 then becomes 120 + (20 * 128 >> 8) = 130.
    const int32_t gain = e->sharpAmount * 256 / 10;
    const int64_t limit = int64_t{e->sharpLimit} * e->sharpLimit;
    const int32_t* const* rows = e->sharpLines;
    const int32_t n = pixelsOf(b, e);
    for (int32_t p = 0; p < n; ++p) {
        const int32_t* at = rows[2] + 3 * (p + 2);
        int32_t y = at[0];
        int32_t cr = at[1];
        int32_t cb = at[2];
        // Differences between the neighbours on both sides. At 16 bits they are brought down to
        // the 8-bit scale, so one sharpLimit serves both depths.
        const int32_t gx = (rows[2][3 * (p + 1)] - rows[2][3 * (p + 3)]) >> kGradientShift;
        const int32_t gy = (rows[1][3 * (p + 2)] - rows[3][3 * (p + 2)]) >> kGradientShift;
        // Compares squares to spare the root; the shift by 2 halves the gradient. Differences of
        // 12 and 16 give 400 >> 2 = 100, which just reaches a limit of 10.
        if (((int64_t{gx} * gx + int64_t{gy} * gy) >> 2) >= limit) {
            const std::array<const int32_t*, 5> window = {rows[0] + 3 * p, rows[1] + 3 * p, rows[2] + 3 * p,
                                                          rows[3] + 3 * p, rows[4] + 3 * p};
            if constexpr (Smooth) {
                y = aveY_gauss(window.data(), e->gaussKernel, e->gaussSum);
                // aveB_gauss averages component 1 and aveR_gauss component 2, so each value goes
                // back where at[1] and at[2] came from. Exchanging them by name would swap red and
                // blue.
                cr = aveB_gauss(window.data(), e->gaussKernel, e->gaussSum);
                cb = aveR_gauss(window.data(), e->gaussKernel, e->gaussSum);
            } else {
                const int64_t a = aveY_fix(window.data());
                y = static_cast<int32_t>(std::clamp<int64_t>(y + (((y - a) * gain) >> 8), 0, kTop));
            }
        }
        const int64_t x = int64_t{p} * step;
        out[x + e->rOffset] = Sample(std::clamp(y + cr, 0, kTop));
        // Green follows from luminance as 30 parts red, 59 green and 11 blue. With y = 100, cr =
        // 59 and cb = 0 the pixel is 159, 70, 100, whose weighted sum is 100 again.
        out[x + e->gOffset] = Sample(std::clamp(y - (30 * cr + 11 * cb) / 59, 0, kTop));
        out[x + e->bOffset] = Sample(std::clamp(y + cb, 0, kTop));
    }
    // The oldest row becomes the last, to be overwritten by the next call's fifth line. The other
    // four are already converted, which is why lines[0] to lines[3] are not read again here.
    std::rotate(e->sharpLines, e->sharpLines + 1, e->sharpLines + 5);
    return 0;
}

}  // namespace

// Fixed weights for sharpening: 4 * 2 + 4 * 16 + 4 * 32 + 128 = 328, the divisor, so an even
// surface keeps its value and the sharpening adds nothing.
int32_t aveY_fix(const int32_t* const* window)
{
    // The kernel's thirteen taps that are not 0, luminance only (every third int32).
    const auto y = [window](int32_t row, int32_t column) { return int64_t{window[row][3 * column]}; };
    const int64_t corners = y(0, 0) + y(0, 4) + y(4, 0) + y(4, 4);
    const int64_t edges = y(0, 2) + y(4, 2) + y(2, 0) + y(2, 4);
    const int64_t inner = y(1, 1) + y(1, 3) + y(3, 1) + y(3, 3);
    return static_cast<int32_t>((2 * corners + 16 * edges + 32 * inner + 128 * y(2, 2)) / 328);
}

int32_t aveY_gauss(const int32_t* const* window, const int32_t (*kernel)[5], int32_t sum)
{
    return gaussAverage(window, kernel, sum, 0);
}

int32_t aveB_gauss(const int32_t* const* window, const int32_t (*kernel)[5], int32_t sum)
{
    return gaussAverage(window, kernel, sum, 1);
}

int32_t aveR_gauss(const int32_t* const* window, const int32_t (*kernel)[5], int32_t sum)
{
    return gaussAverage(window, kernel, sum, 2);
}

// Must run before the first line of a picture, as the window may still hold rows of another one.
// The fifth row is left to the filter call.
int32_t photo_create_initEnhanceSharpness(const B_PARAM* b, E_PARAM* e, const void* const* lines)
{
    if (!hasWindow(e)) {
        return 0;
    }
    for (int32_t r = 0; r < 4; ++r) {
        convertLine(b, e, lines[r], e->sharpLines[r]);
    }
    // Only a negative amount asks for smoothing, and it can't be 0 as a divisor. A larger one
    // flattens the kernel and smooths more.
    if (const int32_t s = e->sharpAmount; s < 0) {
        e->gaussSum = 0;
        for (int32_t dy = -2; dy <= 2; ++dy) {
            for (int32_t dx = -2; dx <= 2; ++dx) {
                // The exponent is an integer on purpose: the kernel moves in steps.
                const int64_t exponent = (int64_t{dx * dx + dy * dy} * -50) / (int64_t{s} * s);
                // With an amount of -10, the middle and its four direct neighbours get 256, the
                // diagonals 94, the far corners 4 and the remaining twelve 34, a sum of 2080.
                const auto w = static_cast<int32_t>(std::exp(static_cast<double>(exponent)) * 256);
                e->gaussKernel[dy + 2][dx + 2] = w;
                e->gaussSum += w;
            }
        }
    }
    return 0;
}

// The four entries differ in sample width and in the step taken above the limit: sharpening here
// and in the next, the Gauss average in the two Smt ones, which need the kernel made for a
// negative amount.
int32_t photo_create_enhanceSharpness(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* lines, void* dst)
{
    return sharpen<uint8_t, false>(b, e, lines, dst);
}

int32_t photo_create_enhanceSharpness16(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* lines,
                                        void* dst)
{
    return sharpen<uint16_t, false>(b, e, lines, dst);
}

int32_t photo_create_enhanceSharpnessSmt(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* lines,
                                         void* dst)
{
    return sharpen<uint8_t, true>(b, e, lines, dst);
}

int32_t photo_create_enhanceSharpnessSmt16(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* lines,
                                           void* dst)
{
    return sharpen<uint16_t, true>(b, e, lines, dst);
}

}  // namespace photo::qwd
