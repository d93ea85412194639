// The filters' rules, one pixel at a time.
#include "photo_ref/photo_ref.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace photo_ref {

namespace {

// The 64-bit argument lets callers pass whole sums and products and narrow only after the limit;
// the result lies in 0 to high, so it fits int32_t.
int32_t clip(int64_t v, int64_t high)
{
    return int32_t(v < 0 ? 0 : v > high ? high : v);
}

}  // namespace

// Maps the levels through the base table, adds each enabled memory colour's pull, then widens the
// distance from the grey mean. The inputs index the tables unchecked, so they must lie in 0 to
// 255, or 0 to 65535 when wide. A narrow result is in quarter levels, 0 to 1020, which enhanced8()
// brings back to 8 bits.
std::array<int32_t, 3> corrected(const E_PARAM& e, bool wide, bool mono, int32_t r, int32_t g, int32_t b)
{
    const int32_t top = wide ? 65535 : 255;
    if (mono) {
        const int64_t sum = int64_t{r} * e.greyWeight[0] + int64_t{g} * e.greyWeight[1] + int64_t{b} * e.greyWeight[2];
        r = g = b = clip(sum >> 7, top);
    }
    const int32_t in[3] = {r, g, b};
    int32_t base[3];
    for (int c = 0; c < 3; ++c) {
        base[c] = e.baseLut.lut[c + 1][in[c]];
    }
    // The weights use 8-bit levels.
    const int32_t r8 = wide ? r / 256 : r;
    const int32_t g8 = wide ? g / 256 : g;
    const int32_t b8 = wide ? b / 256 : b;
    // Every correction below adds only its difference from the base value v0, so they stack
    // without depending on their order.
    int64_t value[3] = {base[0], base[1], base[2]};
    for (int c = 0; c < 3; ++c) {
        const int64_t v0 = base[c];
        if (e.memoryColors & 2) {
            int32_t w = g8 == 0 ? 0 : 2 * g8 - b8 - r8;
            if (w > 256) {
                w = 256;
            }
            if (w > 0) {
                // With r, g, b = 50, 100, 50 the weight w is 100; a base of 400 and a green entry
                // of 500 blend to 112400 / 256 = 439, so 39 is added.
                value[c] += (v0 * (256 - w) + int64_t{e.greenLut.lut[c + 1][in[c]]} * w) / 256 - v0;
            }
        }
        if (e.memoryColors & 4) {
            int32_t w = b8 == 0 ? 0 : 2 * b8 - r8 - g8;
            if (w > 256) {
                w = 256;
            }
            if (w > 0) {
                value[c] += (v0 * (256 - w) + int64_t{e.skyLut.lut[c + 1][in[c]]} * w) / 256 - v0;
            }
        }
        if (e.memoryColors & 1) {
            const int32_t w = 2 * r8 - g8 - b8;
            if (w > 0 && w < 256) {
                // The skin table counts most at w = 128 and fades to nothing towards 0 and 256: w
                // = 64 gives a = 64, an even blend, and w = 200 gives a = 72, a share of 56 in
                // 128.
                const int32_t a = w < 128 ? 128 - w : w - 128;
                value[c] += (v0 * a + int64_t{e.skinLut.lut[c + 1][in[c]]} * (128 - a)) / 128 - v0;
            }
        }
        if (e.memoryColors & 8) {
            const int32_t w = r8 == 0 ? 0 : 2 * r8 - g8 - b8;
            if (w > 0) {
                // On 8-bit levels w is at most 510, so the divisor of 512 needs no limit on w as
                // green and sky do.
                value[c] += (v0 * (512 - w) + int64_t{e.redLut.lut[c + 1][in[c]]} * w) / 512 - v0;
            }
        }
    }
    const int64_t mean = (value[0] + value[1] + value[2]) / 3;
    std::array<int32_t, 3> out{};
    for (int c = 0; c < 3; ++c) {
        // The gain is in per cent of the distance from the mean: values 600, 500, 400 with a gain
        // of 20 become 620, 500, 380. A grey pixel has no distance and stays as it is.
        out[size_t(c)] = clip(value[c] + (value[c] - mean) * e.saturationGain[c + 1] / 100, wide ? 65535 : 1020);
    }
    return out;
}

std::array<int32_t, 3> enhanced8(const E_PARAM& e, bool mono, int32_t r, int32_t g, int32_t b, int32_t row,
                                 int64_t byteOffset)
{
    static const int32_t dither[4] = {0, 2, 3, 1};
    const int32_t d = dither[(row % 2 + 2) % 2 + byteOffset % 2];
    std::array<int32_t, 3> v = corrected(e, false, mono, r, g, b);
    for (int32_t& c : v) {
        // The dither is added before the quarter levels are cut to whole ones; even 1020 + 3 gives
        // 255, so no further limit is needed.
        c = (c + d) / 4;
    }
    return v;
}

std::array<int32_t, 3> lustered(const E_PARAM& e, bool wide, int32_t r, int32_t g, int32_t b)
{
    const std::array<int32_t, 3> stored = {r, g, b};
    if (wide) {
        r /= 256;
        g /= 256;
        b /= 256;
    }
    const int32_t y = (2990 * r + 5870 * g + 1140 * b + 5000) / 10000;
    // A wide pixel whose luminance the table leaves alone keeps its full 16 bits; going on would
    // drop the low byte.
    if (wide && e.lusterTable[y] == y) {
        return stored;
    }
    const double l = e.lusterTable[y] * 10000.0;
    // Both rows of weights add up to zero, so a grey pixel has i = q = 0 and takes the table's
    // level in all three channels.
    int32_t i = 5960 * r - 2740 * g - 3220 * b;
    int32_t q = 2110 * r - 5220 * g + 3110 * b;
    if (std::min({r, g, b}) >= 231 && l > 229500) {
        i /= 2;
        q /= 2;
    }
    const double rgb[3] = {l + 0.956 * i + 0.623 * q, l - 0.272 * i - 0.648 * q, l - 1.105 * i + 1.705 * q};
    std::array<int32_t, 3> out{};
    for (int c = 0; c < 3; ++c) {
        const int32_t level = clip((int64_t(std::trunc(rgb[c])) + 5000) / 10000, 255);
        // A wide result is a multiple of 256, 65280 at most.
        out[size_t(c)] = wide ? clip(int64_t{level} * 256, 65535) : level;
    }
    return out;
}

// Returns row y as width * 3 values. Only pixels whose gradient reaches sharpLimit are changed,
// either blurred (smooth) or sharpened in luminance alone.
std::vector<int32_t> sharpenedRow(const E_PARAM& e, const Picture<int32_t>& picture, bool wide, bool smooth, int32_t y)
{
    static const int32_t fix[5][5] = {
        {2, 0, 16, 0, 2}, {0, 32, 0, 32, 0}, {16, 0, 128, 0, 16}, {0, 32, 0, 32, 0}, {2, 0, 16, 0, 2},
    };
    const int32_t top = wide ? 65535 : 255;
    // Luminance and the two differences of every pixel of the rows used.
    std::vector<std::array<int32_t, 3>> converted;
    for (int32_t row = y - 2; row <= y + 2; ++row) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const int32_t* p = picture.at(x, std::clamp(row, 0, picture.height - 1));
            const int32_t lum = (38 * p[0] + 76 * p[1] + 14 * p[2]) >> 7;
            converted.push_back({lum, p[0] - lum, p[2] - lum});
        }
    }
    // Edges repeated.
    const auto ycc = [&](int32_t x, int32_t row) {
        // Only x is limited here; row must stay within y - 2 to y + 2, the five rows held in
        // converted.
        return converted[size_t((row - y + 2) * picture.width + std::clamp(x, 0, picture.width - 1))];
    };
    const int32_t shift = wide ? 8 : 0;
    std::vector<int32_t> out;
    for (int32_t x = 0; x < picture.width; ++x) {
        auto [lum, cr, cb] = ycc(x, y);
        const int32_t gx = (ycc(x - 1, y)[0] - ycc(x + 1, y)[0]) >> shift;
        const int32_t gy = (ycc(x, y - 1)[0] - ycc(x, y + 1)[0]) >> shift;
        // Compares the squared half-differences with the squared limit, which saves a root: gx =
        // 20, gy = 0 gives 100 and just reaches a limit of 10. The shift above brings wide
        // differences to the 8-bit scale of that limit.
        if ((int64_t{gx} * gx + int64_t{gy} * gy) / 4 >= int64_t{e.sharpLimit} * e.sharpLimit) {
            if (smooth) {
                int64_t sums[3] = {0, 0, 0};
                for (int32_t dy = -2; dy <= 2; ++dy) {
                    for (int32_t dx = -2; dx <= 2; ++dx) {
                        const auto v = ycc(x + dx, y + dy);
                        for (int k = 0; k < 3; ++k) {
                            sums[k] += int64_t{e.gaussKernel[dy + 2][dx + 2]} * v[size_t(k)];
                        }
                    }
                }
                if (e.gaussSum > 0) {
                    lum = int32_t(sums[0] / e.gaussSum);
                    cr = int32_t(sums[1] / e.gaussSum);
                    cb = int32_t(sums[2] / e.gaussSum);
                }
            } else {
                int64_t sum = 0;
                for (int32_t dy = -2; dy <= 2; ++dy) {
                    for (int32_t dx = -2; dx <= 2; ++dx) {
                        sum += fix[dy + 2][dx + 2] * ycc(x + dx, y + dy)[0];
                    }
                }
                // 328 is the sum of the weights in fix.
                const int64_t average = sum / 328;
                const int64_t gain = e.sharpAmount * 256 / 10;
                // sharpAmount counts in tenths: luminance 120 over an average of 100 with amount 5
                // has gain 128, adds 10 and gives 130.
                lum = clip(lum + ((lum - average) * gain >> 8), top);
            }
        }
        out.push_back(clip(int64_t{lum} + cr, top));
        // Green is solved from the luminance: 200, 100, 50 has luminance 124 and differences 76
        // and -74, so 124 - 1466 / 59 gives 100 again.
        out.push_back(clip(lum - (30 * cr + 11 * cb) / 59, top));
        out.push_back(clip(int64_t{lum} + cb, top));
    }
    return out;
}

// The nine weights serve both directions, so norm must be non-zero and match their products' sum.
// Edge pixels are repeated outside the picture.
std::array<int32_t, 3> softFocused(const Picture<int32_t>& picture, const int16_t* weights, uint32_t norm, int32_t x,
                                   int32_t y)
{
    uint64_t blurred[3] = {0, 0, 0};
    for (int32_t dy = -4; dy <= 4; ++dy) {
        for (int32_t dx = -4; dx <= 4; ++dx) {
            const int32_t* p =
                picture.at(std::clamp(x + dx, 0, picture.width - 1), std::clamp(y + dy, 0, picture.height - 1));
            for (int c = 0; c < 3; ++c) {
                blurred[c] += uint64_t(weights[dy + 4]) * uint64_t(weights[dx + 4]) * uint64_t(p[c]);
            }
        }
    }
    const int32_t* own = picture.at(x, y);
    std::array<int32_t, 3> out{};
    const uint64_t sum = (blurred[0] / norm) + (blurred[1] / norm) + (blurred[2] / norm);
    for (int c = 0; c < 3; ++c) {
        // The choice is made once on the sum of the channels, so a pixel is wholly blurred or
        // wholly its own: 200, 0, 0 under a blur of 100, 100, 100 turns grey, its red falling.
        out[size_t(c)] = sum > uint64_t(own[0] + own[1] + own[2]) ? int32_t(blurred[c] / norm) : own[c];
    }
    return out;
}

std::array<int32_t, 3> textured(const uint8_t* samples, int32_t periodX, int32_t periodY, const uint8_t* contrast,
                                int32_t offset, int32_t x, int32_t y, std::array<int32_t, 3> rgb)
{
    // The second remainder keeps negative positions inside the tile: x = -1 with a period of 8
    // reads column 7.
    const int32_t column = ((x % periodX) + periodX) % periodX;
    const int32_t line = ((y % periodY) + periodY) % periodY;
    const int32_t t = samples[line * periodX + column];
    const int32_t difference = contrast[t] - offset;
    // An arithmetic halving: -33 gives -17.
    const int32_t d = difference >= 0 ? difference / 2 : -((-difference + 1) / 2);
    for (int32_t& c : rgb) {
        c = clip(c + d, 255);
    }
    return rgb;
}

std::array<int32_t, 3> colourConverted(const tagColorSpaceInfo& info, std::array<int32_t, 3> rgb, int32_t k, int32_t y)
{
    static const int32_t dither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::array<int32_t, 3> out{};
    for (int c = 0; c < 3; ++c) {
        const int32_t* row = info.matrix + 3 * c;
        if (info.gammaMode == 0) {
            const int64_t sum = int64_t{row[0]} * rgb[0] + int64_t{row[1]} * rgb[1] + int64_t{row[2]} * rgb[2];
            // The matrix has 14 fraction bits, 16384 being one; 8192 rounds to nearest.
            out[size_t(c)] = clip((sum + 8192) >> 14, 255);
        } else {
            const int64_t sum = int64_t{row[0]} * info.inTable[rgb[0]] + int64_t{row[1]} * info.inTable[rgb[1]] +
                                int64_t{row[2]} * info.inTable[rgb[2]];
            const int32_t linear = clip((sum + 524288) >> 20, 1020);
            // outTable holds sixteenths of a level, so the dither decides the rounding: 1608 is
            // 100.5 and becomes 101 in the eight cells of 8 or more, 100 in the others.
            out[size_t(c)] = clip((info.outTable[linear] + dither[y & 3][k & 3]) >> 4, 255);
        }
    }
    return out;
}

}  // namespace photo_ref
