// The colour-space converter: tables and a fixed-point matrix prepared once,
// then integer work per pixel.
#include "photo/qwd/colour_space.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace photo::qwd {

namespace {

using Matrix = std::array<int32_t, 9>;

// Row-major matrices in 14-bit fixed point, where 16384 is 1, indexed by
// photo_create_GetMatrixIndex with the source space as the slower index. Each row sums to 16384
// within 1, which keeps white and greys neutral.
constexpr std::array<Matrix, 16> kPresets = {{
    {16385, -1, 0, 0, 16384, 0, 0, 0, 16384},
    {11719, 4665, 1, -1, 16385, 0, -1, 673, 15712},
    {15307, 1253, -175, -387, 17046, -275, -17, -525, 16925},
    {11118, 4722, 543, 267, 17236, -1119, 294, 828, 15262},
    {22907, -6522, -1, 3, 16381, -1, -1, -703, 17089},
    {16384, 1, -1, 1, 16383, 0, -1, 0, 16385},
    {21399, -4832, -183, -537, 17209, -288, -25, -1244, 17653},
    {15545, 273, 566, 377, 17175, -1168, 409, 56, 15919},
    {17506, -1282, 160, 398, 15726, 260, 30, 486, 15869},
    {12635, 3560, 190, 395, 15729, 261, 43, 1115, 15227},
    {16384, 0, 0, 1, 16383, 0, 0, 0, 16384},
    {11995, 3679, 710, 702, 16490, -808, 361, 1224, 14798},
    {24339, -6605, -1351, -406, 15629, 1161, -445, -722, 17551},
    {17295, -276, -635, -412, 15633, 1162, -445, -47, 16876},
    {22711, -4967, -1361, -990, 16429, 944, -471, -1240, 18095},
    {16384, -1, 0, 0, 16384, 0, 1, -1, 16384},
}};

// XYZ (D50) to linear RGB of spaces 1 to 4.
constexpr std::array<Matrix, 4> kReverse = {{
    {51333, -26486, -8039, -16024, 31388, 548, 1180, -3752, 23026},
    {32157, -10007, -5594, -16036, 31393, 549, 469, -2306, 22105},
    {46716, -22302, -7714, -17906, 33343, 371, 1680, -4854, 23777},
    {30254, -9050, -4533, -16103, 32844, -1129, 1209, -2384, 21333},
}};

// A 4 by 4 ordered dither holding 0 to 15 once each, added to a value in sixteenths before its
// fraction is cut off.
constexpr std::array<int32_t, 16> kDither = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// Spaces 1 to 4 have presets; 153 has none, and as a source it brings its own srcMatrix.
bool known(int32_t space)
{
    return (space >= 1 && space <= 4) || space == 153;
}

// Clamps before the cast, since casting a double outside the int32_t range is undefined. NaN
// becomes 0, as clamp would let it through.
int32_t toInt(double v)
{
    if (!(v == v)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(std::trunc(v), double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

// The inverse by LU decomposition without pivoting; the identity for a
// matrix that needs a pivot (or has no inverse).
std::array<std::array<double, 3>, 3> inverse(const double (*a)[3])
{
    // Works on a copy, so the caller's matrix stays intact. The multipliers of L go below the
    // diagonal, U on and above it.
    double lu[3][3];
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            lu[i][j] = a[i][j];
        }
    }
    std::array<std::array<double, 3>, 3> inv{};
    for (int32_t k = 0; k < 3; ++k) {
        if (lu[k][k] == 0 || !std::isfinite(lu[k][k])) {
            return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        }
        for (int32_t i = k + 1; i < 3; ++i) {
            lu[i][k] /= lu[k][k];
            for (int32_t j = k + 1; j < 3; ++j) {
                lu[i][j] -= lu[i][k] * lu[k][j];
            }
        }
    }
    // Solves for one column of the inverse at a time: forward through L for y, then backward
    // through U, where each x needs those of the rows below it.
    for (int32_t col = 0; col < 3; ++col) {
        double y[3];
        for (int32_t i = 0; i < 3; ++i) {
            y[i] = i == col ? 1.0 : 0.0;
            for (int32_t k = 0; k < i; ++k) {
                y[i] -= lu[i][k] * y[k];
            }
        }
        for (int32_t i = 2; i >= 0; --i) {
            double x = y[i];
            for (int32_t k = i + 1; k < 3; ++k) {
                x -= lu[i][k] * inv[size_t(k)][size_t(col)];
            }
            inv[size_t(i)][size_t(col)] = x / lu[i][i];
        }
    }
    return inv;
}

int32_t clampByte(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255));
}

// Converts one row on a lattice of stepX and stepY. Gamma selects the way through the tables, Keep
// leaves pure black and pure white as they are. Both are template parameters, so the choice costs
// nothing per pixel.
template <bool Gamma, bool Keep>
int32_t convertRow(const tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src, uint8_t* dst, int32_t row)
{
    // Counted from the top of the picture, not of the area, so the lattice and the dither pattern
    // do not shift with areaY. Rows off the lattice return 0 with nothing written.
    const int32_t y = b->areaY + row;
    if (info->stepX < 1 || info->stepY < 1 || y % info->stepY != 0) {
        return 0;
    }
    const int32_t* m = info->matrix;
    // Whole steps only: a width of 10 with a step of 3 converts 3 pixels.
    const int32_t n = b->areaWidth / info->stepX;
    const int64_t stride = int64_t{info->stepX} * info->pixelBytes;
    for (int32_t k = 0; k < n; ++k) {
        const int64_t at = k * stride;
        // All three channels are read before one is written, so src and dst may be the same row.
        const int32_t in[3] = {src[at + info->offR], src[at + info->offG], src[at + info->offB]};
        int32_t out[3] = {in[0], in[1], in[2]};
        const bool pure =
            Keep && ((in[0] == 255 && in[1] == 255 && in[2] == 255) || (in[0] == 0 && in[1] == 0 && in[2] == 0));
        if (!pure) {
            if constexpr (Gamma) {
                // Linear light reaches 65280, and times 16384 shifted right by 20 that is 1020,
                // the last index of outTable. The products are formed in 64 bits because they
                // exceed 32. Adding 524288 rounds to nearest.
                const int64_t l[3] = {info->inTable[in[0]], info->inTable[in[1]], info->inTable[in[2]]};
                const int32_t d = kDither[size_t((y & 3) * 4 + (k & 3))];
                for (int32_t c = 0; c < 3; ++c) {
                    // The clamp keeps the table index valid for colours outside the target space,
                    // where the matrix gives negative or too large values.
                    const int64_t t = std::clamp<int64_t>(
                        (m[3 * c] * l[0] + m[3 * c + 1] * l[1] + m[3 * c + 2] * l[2] + 524288) >> 20, 0, 1020);
                    // outTable holds sixteenths of a level. An entry of 2056 is 128.5: dither
                    // values from 8 up give 129, lower ones 128. White stays 255, as 4080 + 15 is
                    // still below 4096.
                    out[c] = clampByte((int64_t{info->outTable[t]} + d) >> 4);
                }
            } else {
                // Without tables the matrix works on the bytes directly; 8192 is half of the
                // 14-bit unit and rounds to nearest.
                for (int32_t c = 0; c < 3; ++c) {
                    out[c] = clampByte((int64_t{m[3 * c]} * in[0] + int64_t{m[3 * c + 1]} * in[1] +
                                        int64_t{m[3 * c + 2]} * in[2] + 8192) >>
                                       14);
                }
            }
        }
        // Only these three bytes are written. Further bytes of a pixel, and pixels between the
        // steps, keep what dst held.
        dst[at + info->offR] = uint8_t(out[0]);
        dst[at + info->offG] = uint8_t(out[1]);
        dst[at + info->offB] = uint8_t(out[2]);
    }
    return 0;
}

}  // namespace

// Checks the request and sets noConvert. A return of 0 does not mean that there is work: a space
// of 0, or equal spaces, succeed with noConvert set. Errors on an existing record set it too, so a
// later conversion call does nothing.
int32_t photo_create_CheckColorSpaceInfo(tagColorSpaceInfo* info)
{
    if (info == nullptr) {
        return kColourMissing;
    }
    info->noConvert = 0;
    if (info->srcSpace == 0 || info->dstSpace == 0) {
        info->noConvert = 1;
        return 0;
    }
    if (info->gammaMode != 0 && info->gammaMode != 1) {
        info->noConvert = 1;
        return kColourBadMode;
    }
    // A lattice step below 1 would never advance.
    if ((!known(info->srcSpace) && !known(info->dstSpace)) || info->stepX < 1 || info->stepY < 1 ||
        info->pixelBytes < 1) {
        info->noConvert = 1;
        return kColourBadSpace;
    }
    // These are the presets with equal source and target, such as (2 - 1) * 4 + (2 - 1) = 5.
    const int32_t index = photo_create_GetMatrixIndex(info);
    if (index == 0 || index == 5 || index == 10 || index == 15) {
        info->noConvert = 1;
    }
    return 0;
}

// Fills both tables, unless the conversion is off or works without gamma and would not read them.
int32_t photo_create_MakeGammaTable(tagColorSpaceInfo* info)
{
    if (info->gammaMode == 0 || info->noConvert == 1) {
        return 0;
    }
    for (int32_t i = 0; i < 256; ++i) {
        // 65280 is 255 * 256, so the linear value has 8 bits below the byte level.
        info->inTable[i] = std::clamp(toInt(65280 * std::pow(i / 255.0, info->srcGamma) + 0.5), 0, 65280);
    }
    // 1021 entries, index 1020 included: four steps per byte level going in, sixteen coming out.
    for (int32_t j = 0; j <= 1020; ++j) {
        info->outTable[j] = std::clamp(toInt(4080 * std::pow(j / 1020.0, 1 / info->dstGamma) + 0.5), 0, 4080);
    }
    return 0;
}

// Source 2 and target 3 give 1 * 4 + 2 = 6. If either space lies outside 1 to 4 the result is
// kNoPreset, which photo_create_MakeMatrixTable tells apart by its sign.
int32_t photo_create_GetMatrixIndex(const tagColorSpaceInfo* info)
{
    const auto standard = [](int32_t space) { return space >= 1 && space <= 4; };
    if (!standard(info->srcSpace) || !standard(info->dstSpace)) {
        return kNoPreset;
    }
    return (info->srcSpace - 1) * 4 + (info->dstSpace - 1);
}

// An index outside the table leaves the matrix as it was and still returns 0.
int32_t photo_create_SetCompositionMatrix(tagColorSpaceInfo* info, int32_t index)
{
    if (index >= 0 && index < int32_t(kPresets.size())) {
        std::copy(kPresets[size_t(index)].begin(), kPresets[size_t(index)].end(), info->matrix);
    }
    return 0;
}

// Delivers the XYZ to RGB matrix in 14-bit fixed point: the inverse of srcMatrix for space 153,
// otherwise a stored one. A space outside 2 to 4 uses that of space 1.
int32_t photo_create_CalcReverseMatrix(const tagColorSpaceInfo* info, int32_t (*out)[3])
{
    if (info->srcSpace == 153) {
        const auto inv = inverse(info->srcMatrix);
        for (int32_t i = 0; i < 3; ++i) {
            for (int32_t j = 0; j < 3; ++j) {
                out[i][j] = toInt(inv[size_t(i)][size_t(j)] * 16384 + 0.5);
            }
        }
        return 0;
    }
    const int32_t space = info->srcSpace >= 2 && info->srcSpace <= 4 ? info->srcSpace : 1;
    const Matrix& r = kReverse[size_t(space - 1)];
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            out[i][j] = r[size_t(3 * i + j)];
        }
    }
    return 0;
}

// Multiplies reverse by mixMatrix and corrects each row so that it sums to 1, which keeps white
// neutral.
int32_t photo_create_CompositeMatrix(tagColorSpaceInfo* info, const int32_t (*reverse)[3])
{
    constexpr int64_t kOne = int64_t{1} << 28;
    for (int32_t i = 0; i < 3; ++i) {
        int32_t p[3];
        for (int32_t j = 0; j < 3; ++j) {
            double sum = 0;
            for (int32_t k = 0; k < 3; ++k) {
                // Both factors carry 14 fraction bits, so the products have 28 and the target sum
                // is kOne.
                sum += reverse[i][k] * (info->mixMatrix[k][j] * 16384);
            }
            p[j] = toInt(sum);
        }
        const int64_t s = int64_t{p[0]} + p[1] + p[2];
        // The row's error is spread evenly over its three entries: a sum 300 short adds 100 to
        // each, a sum 300 over takes 100 from each.
        const int64_t correction = toInt(std::trunc(double(s < kOne ? kOne - s : s - kOne) / 3 + 0.5));
        for (int32_t j = 0; j < 3; ++j) {
            const int64_t corrected = s < kOne ? p[j] + correction : p[j] - correction;
            // Back from 28 to 14 fraction bits, rounded to nearest, as convertRow expects.
            info->matrix[3 * i + j] = static_cast<int32_t>((corrected + 8192) >> 14);
        }
    }
    return 0;
}

int32_t photo_create_CalcCompositionMatrix(tagColorSpaceInfo* info)
{
    int32_t reverse[3][3];
    photo_create_CalcReverseMatrix(info, reverse);
    return photo_create_CompositeMatrix(info, reverse);
}

int32_t photo_create_MakeMatrixTable(tagColorSpaceInfo* info)
{
    const int32_t index = photo_create_GetMatrixIndex(info);
    return index >= 0 ? photo_create_SetCompositionMatrix(info, index) : photo_create_CalcCompositionMatrix(info);
}

// Prepares the record and must run before photo_create_ConvertColorSpace. The check comes first
// because the gamma step reads the noConvert it sets. The matrix is built even with noConvert set,
// but then goes unused.
int32_t photo_create_initColorSpace(tagColorSpaceInfo* info)
{
    if (const int32_t r = photo_create_CheckColorSpaceInfo(info); r != 0) {
        return r;
    }
    photo_create_MakeGammaTable(info);
    return photo_create_MakeMatrixTable(info);
}

int32_t photo_create_doConvertNoGamma(const tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src, uint8_t* dst,
                                      int32_t row)
{
    return convertRow<false, false>(info, b, src, dst, row);
}

int32_t photo_create_doConvert(const tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src, uint8_t* dst,
                               int32_t row)
{
    return convertRow<true, false>(info, b, src, dst, row);
}

int32_t photo_create_doConvertNoGammaRop(const tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src,
                                         uint8_t* dst, int32_t row)
{
    return convertRow<false, true>(info, b, src, dst, row);
}

int32_t photo_create_doConvertRop(const tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src, uint8_t* dst,
                                  int32_t row)
{
    return convertRow<true, true>(info, b, src, dst, row);
}

// Converts one row, choosing the variant by gammaMode and keep. With noConvert set it returns 0
// without writing dst, so a caller with separate buffers has to copy the row itself.
int32_t photo_create_ConvertColorSpace(tagColorSpaceInfo* info, const B_PARAM* b, const uint8_t* src, uint8_t* dst,
                                       int32_t keep, int32_t row)
{
    if (info == nullptr || b == nullptr || src == nullptr || dst == nullptr) {
        return kColourMissing;
    }
    if (info->noConvert == 1) {
        return 0;
    }
    if (info->gammaMode == 0) {
        return keep != 0 ? photo_create_doConvertNoGammaRop(info, b, src, dst, row)
                         : photo_create_doConvertNoGamma(info, b, src, dst, row);
    }
    return keep != 0 ? photo_create_doConvertRop(info, b, src, dst, row)
                     : photo_create_doConvert(info, b, src, dst, row);
}

}  // namespace photo::qwd
