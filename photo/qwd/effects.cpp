// The soft-focus and texture effects.
#include "photo/qwd/effects.h"

#include <algorithm>
#include <cmath>

#include "photo/qwd/job_resources.h"

namespace photo::qwd {

namespace {

// Softens lines and lays a tiled texture over them, one output line per call. Soft focus needs its
// Entry call first, which allocates three column-sum buffers and fills the weights; the line
// filter uses the buffers as scratch space, and Exit frees them. The texture Entry sets the tile
// size and contrast table that its line filter reads. The parameter records carry the state
// between calls.
uint32_t** sums(SOFT_PARAM* soft, int32_t channel)
{
    return channel == 0 ? &soft->colSumR : channel == 1 ? &soft->colSumG : &soft->colSumB;
}

// C++ remainders take the dividend's sign, so a negative one moves up by a period: -1 with period
// 256 gives 255. The period must be positive.
int32_t positiveMod(int32_t v, int32_t period)
{
    const int32_t r = v % period;
    return r < 0 ? r + period : r;
}

}  // namespace

// Returns 1 at the first failed allocation, leaving earlier handles in the record for Exit to
// free. Exit tests every handle, so they should start out null.
int32_t photo_special_filter_SoftFocus_Entry(SOFT_PARAM* soft, int32_t divisor, int32_t width)
{
    const int32_t entries = std::max(width, 0);
    for (int32_t c = 0; c < 3; ++c) {
        soft->colSumHandle[c] = Mem_Alloc(size_t(entries) * sizeof(uint32_t), 1);
        if (soft->colSumHandle[c] == nullptr) {
            return 1;
        }
        *sums(soft, c) = static_cast<uint32_t*>(Mem_Lock(soft->colSumHandle[c]));
    }
    soft->colSumWidth = entries;
    const int32_t d = std::max(divisor, 1);
    // Divisor 1 gives the weights 1 2 3 4 4 4 3 2 1; divisor 2 gives 1 1 2 2 2 2 2 1 1.
    soft->softWeights[4] = int16_t(4 / d);
    for (int32_t i = 0; i < 4; ++i) {
        soft->softWeights[i] = soft->softWeights[8 - i] = int16_t(i / d + 1);
    }
    uint32_t sum = 0;
    for (int16_t w : soft->softWeights) {
        sum += uint32_t(w);
    }
    // The filter applies the weights down and then across, hence the square: 24 * 24 = 576 for
    // divisor 1. The outer weights are at least 1, so it is not zero.
    soft->softNorm = sum * sum;
    // Kept for callers that read them; the filter does not.
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t share = (i * soft->softStrength + 50) / 100;
        soft->strengthTable[0][i] = uint8_t(std::min(i + 5, 255));
        soft->strengthTable[1][i] = uint8_t(std::clamp(share, 0, 255));
        soft->strengthTable[2][i] = uint8_t(std::clamp(i - share, 0, 255));
    }
    return 0;
}

int32_t photo_special_filter_SoftFocus(const FILTER_POS* pos, const uint8_t* const* lines, uint8_t* dst,
                                       SOFT_PARAM* soft)
{
    const int32_t width = std::min(pos->width, soft->colSumWidth);
    if (width <= 0) {
        return 0;
    }
    const int16_t* w = soft->softWeights;
    uint32_t* columns[3] = {soft->colSumR, soft->colSumG, soft->colSumB};
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t c = 0; c < 3; ++c) {
            uint32_t total = 0;
            for (int32_t k = 0; k < 9; ++k) {
                total += uint32_t(w[k]) * lines[k][3 * x + c];
            }
            columns[c][x] = total;
        }
    }
    const uint8_t* centre = lines[4];
    for (int32_t x = 0; x < width; ++x) {
        uint32_t blurred[3] = {};
        // Only the first and last four columns reach past the line's ends.
        const bool inside = x >= 4 && x + 4 < width;
        for (int32_t c = 0; c < 3; ++c) {
            const uint32_t* column = columns[c];
            uint32_t total = 0;
            if (inside) {
                for (int32_t j = 0; j < 9; ++j) {
                    total += uint32_t(w[j]) * column[x - 4 + j];
                }
            } else {
                for (int32_t j = -4; j <= 4; ++j) {
                    // Positions past an end repeat the edge column: at x = 0 the first five
                    // weights all fall on column 0.
                    total += uint32_t(w[j + 4]) * column[std::clamp(x + j, 0, width - 1)];
                }
            }
            blurred[c] = total / soft->softNorm;
        }
        const uint8_t* own = centre + 3 * x;
        // The choice is per pixel, so one channel may still darken: (0, 0, 90) under a blur of
        // (40, 40, 40) becomes (40, 40, 40).
        const bool lighter = blurred[0] + blurred[1] + blurred[2] > uint32_t(own[0] + own[1] + own[2]);
        for (int32_t c = 0; c < 3; ++c) {
            dst[3 * x + c] = lighter ? uint8_t(std::min(blurred[c], 255u)) : own[c];
        }
    }
    return 0;
}

int32_t photo_special_filter_SoftFocus_Exit(SOFT_PARAM* soft)
{
    for (int32_t c = 0; c < 3; ++c) {
        if (soft->colSumHandle[c] != nullptr) {
            Mem_Unlock(soft->colSumHandle[c]);
            Mem_Free(soft->colSumHandle[c]);
        }
        soft->colSumHandle[c] = nullptr;
        *sums(soft, c) = nullptr;
    }
    // A zero width makes a later filter call return before it touches the null buffers.
    soft->colSumWidth = 0;
    return 0;
}

int32_t photo_special_filter_texture_Entry(TEXTURE_PARAM* texture, int32_t)
{
    if (texture->sizeKind != 0 && texture->sizeKind != 1) {
        return 1;
    }
    texture->periodX = texture->periodY = texture->sizeKind == 0 ? 256 : 128;
    Pc4_MakeContrastTable(texture->texContrast, 0, texture->contrastTable, float(texture->texPivot));
    return 0;
}

int32_t photo_special_filter_texture(const FILTER_POS* pos, const uint8_t* const* lines, uint8_t* dst,
                                     const TEXTURE_PARAM* texture)
{
    const int32_t periodX = texture->periodX;
    const int32_t periodY = texture->periodY;
    if (periodX <= 0 || periodY <= 0) {
        return 0;
    }
    const uint8_t* row = texture->texSamples + size_t(positiveMod(pos->y, periodY)) * size_t(periodX);
    const uint8_t* in = lines[0];
    for (int32_t i = 0; i < pos->width; ++i) {
        // Unsigned addition wraps instead of overflowing; 256 and 128 divide 2^32, so the tile
        // continues unbroken across the wrap.
        const int32_t t = row[positiveMod(int32_t(uint32_t(pos->x) + uint32_t(i)), periodX)];
        const int32_t d = (texture->contrastTable[t] - texture->texOffset) >> 1;
        for (int32_t c = 0; c < 3; ++c) {
            dst[3 * i + c] = uint8_t(std::clamp(in[3 * i + c] + d, 0, 255));
        }
    }
    return 0;
}

int32_t photo_special_filter_texture_Exit(TEXTURE_PARAM*)
{
    return 0;
}

void Pc4_MakeContrastTable(int16_t contrast, int16_t centre, uint8_t* table, float pivot)
{
    // Full contrast has no finite gain, so it becomes a threshold: pivot 128 and centre 0 send 127
    // to 0 and 128 to 255.
    if (contrast == 100) {
        for (int32_t i = 0; i < 256; ++i) {
            table[i] = pivot - float(centre) > float(i) ? 0 : 255;
        }
        return;
    }
    // The steep curves above 80 overflow their products; nothing asks for them.
    const int64_t c = std::clamp<int64_t>(contrast, 0, 80);
    const int64_t k = c * 1024 / 100;
    const auto f = static_cast<int64_t>(pivot * 1024.0f);
    const int64_t s = int64_t{centre} * 1024;
    constexpr int64_t m = 1024;
    // Gain in 1/1024: contrast 0 gives 1024, contrast 50 gives 2048. The cap of 80 holds k to 819,
    // so the divisor stays at 205 or more.
    const int64_t g = 1048576 / (1024 - k);
    // Keeps the pivot in place when centre is 0: contrast 50 with pivot 128 gives -131072, so
    // entry i becomes 2i - 128 before clamping.
    const int64_t o = ((s - ((k + m - 1024) * f) / 1024) * g) / 1024;
    for (int64_t i = 0; i < 256; ++i) {
        table[i] = uint8_t(std::clamp<int64_t>(((g * m * i) / 1024 + o) / 1024, 0, 255));
    }
}

namespace {

int32_t storeMargins(int32_t margin, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    // All four are tested before the first write, so a failure changes none.
    if (left == nullptr || top == nullptr || right == nullptr || bottom == nullptr) {
        return 1;
    }
    *left = *top = *right = *bottom = margin;
    return 0;
}

}  // namespace

int32_t photo_ref_filter_SoftFocus(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    // Nine weights reach four pixels to either side.
    return storeMargins(4, left, top, right, bottom);
}

int32_t photo_ref_filter_Texture(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    return storeMargins(0, left, top, right, bottom);
}

int32_t MyRand(uint32_t* state)
{
    *state = *state * 1103515245u + 12345u;
    // Bits 16 to 30 give 0 to 32767; state 1 returns 16838.
    return int32_t((*state >> 16) & 32767);
}

int32_t _myAbs(int32_t v)
{
    // Negating as unsigned avoids signed overflow; the lowest int32_t value comes back unchanged.
    return v >= 0 ? v : int32_t(0u - uint32_t(v));
}

}  // namespace photo::qwd
