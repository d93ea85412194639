// The noise filter's drivers: each source row is converted once into the
// ring of Y, Cb, Cr lines; every pixel is classed by edge strength and
// direction or by local variance and smoothed by its class's kernels.
#include "photo/qwd/noise.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "photo/qwd/enhance.h"
#include "photo/qwd/noise_kernels.h"

namespace photo::qwd {

namespace {

// Whole pixels per row: a negative rowBytes counts as 0, a pixel size of 0 or less gives 0 instead
// of a division by zero, and leftover bytes short of a pixel are dropped.
int32_t pixelsOf(const B_PARAM* b, const E_PARAM* e)
{
    return e->pixelBytes > 0 ? int32_t(std::max<int64_t>(b->rowBytes, 0) / e->pixelBytes) : 0;
}

// Converts a source row into ring line `line` from slot h on and repeats the
// first and last pixels into the margins (h left, h + 1 right).
void convertRow(const B_PARAM* b, const E_PARAM* e, const void* row, int32_t* line, int32_t h)
{
    const int32_t n = pixelsOf(b, e);
    // With no pixel converted there is no first or last one to repeat, so the line stays
    // untouched.
    if (n == 0) {
        return;
    }
    rgb2ycc(b, e, row, line + 3 * h);
    for (int32_t k = 0; k < h; ++k) {
        std::memcpy(line + 3 * k, line + 3 * h, 3 * sizeof(int32_t));
    }
    // With h = 2 and n = 100 the pixels fill slots 2 to 101, slots 0 and 1 repeat slot 2, and
    // slots 102 to 104 repeat slot 101. A line therefore needs 3 * (n + 2h + 1) values.
    for (int32_t k = n + h; k <= n + 2 * h; ++k) {
        std::memcpy(line + 3 * k, line + 3 * (n + h - 1), 3 * sizeof(int32_t));
    }
}

// Geometry of one window size. h is the half height, so a window has 2h + 1 rows, and twice the
// variance spacing must not exceed h, or ColumnSums reads outside the window.
struct Shape {
    int32_t h;
    int32_t gradY, gradC;  // gradient spacing
    int32_t varY, varC;    // variance spacing; 0: not computed
    bool luma;             // the luminance is filtered and blended
};

// The chroma variance spacing of 4 reaches 8 rows and columns from the centre, inside h = 10, and
// needs 17 column slots, the full size of the arrays in ColumnSums.
constexpr Shape k21{10, 1, 2, 2, 4, true};
constexpr Shape k7{3, 1, 1, 1, 1, true};
constexpr Shape k5{2, 1, 1, 0, 0, false};

struct Gradient {
    int32_t gx, gy, strength;
};

// Adds three differences across the centre for each axis: gx is right minus left, gy is upper
// minus lower, so gy grows upwards. A vertical step of 30 gives gx = 90, gy = 0 and strength 90.
template <bool Wide>
Gradient gradientOf(const int32_t* const* rows, int32_t h, int32_t plane, int32_t s)
{
    const auto at = [&](int32_t dy, int32_t dx) { return rows[h + dy][3 * (h + dx) + plane]; };
    int32_t gx = 0, gy = 0;
    for (const int32_t d : {-s, 0, s}) {
        gx += at(d, s) - at(d, -s);
        gy += at(-s, d) - at(s, d);
    }
    // Brings 16-bit differences to the 8-bit scale, so that drive can use one strength threshold
    // for both depths.
    if constexpr (Wide) {
        gx >>= 8;
        gy >>= 8;
    }
    return {gx, gy, std::abs(gx) + std::abs(gy)};
}

// Sums and squares of the five variance rows, column by column, over the
// 4v + 1 columns around the centre; moved one column per pixel.
template <bool Wide>
class ColumnSums {
public:
    // Rows must already point at the first pixel's window. All 4v + 1 columns are summed, not just
    // the five that variance reads, because each of them becomes one of those five as the window
    // slides.
    ColumnSums(const int32_t* const* rows, int32_t h, int32_t plane, int32_t v) : h_(h), plane_(plane), v_(v)
    {
        for (int32_t k = 0; k <= 4 * v; ++k) {
            add(rows, k, k - 2 * v);
        }
    }
    // After the rows moved one pixel right.
    void advance(const int32_t* const* rows)
    {
        // Slot k takes over slot k + 1, since the same image column now lies one step further
        // left. Only the rightmost column is summed anew.
        std::copy(sums_.begin() + 1, sums_.begin() + 4 * v_ + 1, sums_.begin());
        std::copy(squares_.begin() + 1, squares_.begin() + 4 * v_ + 1, squares_.begin());
        add(rows, 4 * v_, 2 * v_);
    }
    int32_t variance() const
    {
        int32_t sum = 0, squares = 0;
        // Picks every v-th column, which makes 5 by 5 samples. With 15 samples of 100 and 10 of
        // 120 the mean is 2700 / 25 = 108 and the result 294000 / 25 - 108 * 108 = 96.
        for (int32_t k = 0; k <= 4 * v_; k += v_) {
            sum += sums_[size_t(k)];
            squares += squares_[size_t(k)];
        }
        if constexpr (Wide) {
            sum >>= 8;
        }
        const int32_t mean = sum / 25;
        return squares / 25 - mean * mean;
    }

private:
    void add(const int32_t* const* rows, int32_t slot, int32_t dx)
    {
        int32_t sum = 0, squares = 0;
        for (int32_t i = -2; i <= 2; ++i) {
            int32_t sample = rows[h_ + i * v_][3 * (h_ + dx) + plane_];
            sum += sample;
            // Squares are taken from samples reduced to 8 bits, because 65535 squared would
            // overflow int32_t. The plain sum keeps full precision until variance shifts it.
            if constexpr (Wide) {
                sample >>= 8;
            }
            squares += sample * sample;
        }
        sums_[size_t(slot)] = sum;
        squares_[size_t(slot)] = squares;
    }

    int32_t h_, plane_, v_;
    std::array<int32_t, 17> sums_{}, squares_{};
};

// Passes the centre row through unfiltered. Only the three colour samples are written, so any
// further sample of a pixel in out keeps its value.
template <typename Sample>
void copyCentre(const B_PARAM* b, const E_PARAM* e, const void* centre, void* out)
{
    const auto* src = static_cast<const Sample*>(centre);
    auto* dst = static_cast<Sample*>(out);
    const int32_t step = e->pixelBytes / int32_t{sizeof(Sample)};
    for (int64_t x = 0, n = pixelsOf(b, e); x < n; ++x) {
        for (const int32_t o : {e->rOffset, e->gOffset, e->bOffset}) {
            dst[x * step + o] = src[x * step + o];
        }
    }
}

// Filters one output row. photo_create_initRemoveNoise must have run first, and each call expects
// the window one source row further down, because only its last row is converted here.
template <typename Sample>
int32_t drive(const Shape& shape, const B_PARAM* b, E_PARAM* e, const void* const* window, void* out)
{
    constexpr bool kWide = sizeof(Sample) == 2;
    if (out == nullptr) {
        return kNoiseBadCall;
    }
    const int32_t h = shape.h;
    // Without line memory there is no ring to filter from, so the row is copied and the call still
    // succeeds.
    if (e->noiseLineMemory == nullptr) {
        copyCentre<Sample>(b, e, window[h], out);
        return 0;
    }
    convertRow(b, e, window[2 * h], e->noiseLines[2 * h], h);
    // These are working copies that step along the row; the ring's own pointers must stay at the
    // line starts for the next call.
    std::array<const int32_t*, 21> rows{};
    for (int32_t r = 0; r <= 2 * h; ++r) {
        rows[size_t(r)] = e->noiseLines[r];
    }
    // Holds the samples a median kernel sorts; the longest list used with a median has 13.
    std::array<int32_t, 16> scratch{};
    auto* dst = static_cast<Sample*>(out);
    const int32_t step = e->pixelBytes / int32_t{sizeof(Sample)};
    constexpr int32_t kMax = kWide ? 65535 : 255;
    const int64_t n = pixelsOf(b, e);
    const bool variance = shape.varY > 0 && n > 0;
    // Unused by the 5-row driver; spacing 1 keeps them inside its window.
    ColumnSums<kWide> columns[3] = {{rows.data(), h, 0, variance ? shape.varY : 1},
                                    {rows.data(), h, 1, variance ? shape.varC : 1},
                                    {rows.data(), h, 2, variance ? shape.varC : 1}};
    for (int64_t x = 0; x < n; ++x) {
        const int32_t y0 = rows[size_t(h)][3 * h];
        Gradient g = gradientOf<kWide>(rows.data(), h, 0, shape.gradY);
        // The plane with the strongest gradient decides the direction, so an edge visible only in
        // colour is found too. On a tie the earlier plane stays.
        for (const int32_t plane : {1, 2}) {
            const Gradient c = gradientOf<kWide>(rows.data(), h, plane, shape.gradC);
            if (c.strength > g.strength) {
                g = c;
            }
        }
        // Classes 1 to 3 are flat areas and 4 to 11 edge directions. The 5-row driver has no
        // variance and keeps class 1 off edges.
        int32_t cls = 1;
        if (g.strength >= 75) {
            cls = noiseEdgeClass(g.gx, g.gy);
        } else if (shape.varY > 0) {
            const int32_t most = std::max({columns[0].variance(), columns[1].variance(), columns[2].variance()});
            // The calmer the area, the higher the class and the stronger the smoothing: a variance
            // of 96 gives class 2, exactly 80 gives class 3.
            cls = most > 200 ? 1 : (most > 80 ? 2 : 3);
        }
        int32_t y1 = y0, cb1 = 0, cr1 = 0;
        // For noise class 1 the luminance kernels and lumaBlend are null, so only a shape with
        // luma off may run with it.
        if (shape.luma) {
            e->yFilter[cls](rows.data(), scratch.data(), &y1);
            e->lumaBlend(y0, &y1);
        }
        e->cbFilter[cls](rows.data(), scratch.data(), &cb1);
        e->crFilter[cls](rows.data(), scratch.data(), &cr1);
        Sample* pixel = dst + x * step;
        // Plane 1 is used as red minus luminance and plane 2 as blue minus luminance. Green
        // follows from weights 30, 59 and 11: y1 = 100, cb1 = 20, cr1 = -10 give red 120, green
        // 100 - 490 / 59 = 92 and blue 90. The clamp keeps the cast from wrapping.
        pixel[e->rOffset] = Sample(std::clamp(y1 + cb1, 0, kMax));
        pixel[e->gOffset] = Sample(std::clamp(y1 - (30 * cb1 + 11 * cr1) / 59, 0, kMax));
        pixel[e->bOffset] = Sample(std::clamp(y1 + cr1, 0, kMax));
        for (int32_t r = 0; r <= 2 * h; ++r) {
            rows[size_t(r)] += 3;
        }
        if (variance && x + 1 < n) {
            for (ColumnSums<kWide>& c : columns) {
                c.advance(rows.data());
            }
        }
    }
    // Only pointers move: the oldest line goes to the end, where the next call overwrites it with
    // its new row.
    std::rotate(e->noiseLines, e->noiseLines + 1, e->noiseLines + 2 * h + 1);
    return 0;
}

// The order R0 to R7 must match edge classes 4 to 11 as noiseEdgeClass returns them.
#define DIRECTIONS(prefix)                                                                                             \
    prefix##R0, prefix##R1, prefix##R2, prefix##R3, prefix##R4, prefix##R5, prefix##R6, prefix##R7

// Kernels of one noise class: three per plane for flat areas, softest first, and eight per plane
// for the edge directions.
struct Tables {
    std::array<NoiseKernel, 3> y, cb, cr;
    std::array<NoiseKernel, 8> yEdge, cbEdge, crEdge;
};

constexpr std::array<NoiseKernel, 8> kNone{};

// By noise class 1 to 5.
const std::array<Tables, 5> kTables = {{
    {{},
     {MOVEAVE5_CB, MOVEAVE5_CB, MOVEAVE5_CB},
     {MOVEAVE5_CR, MOVEAVE5_CR, MOVEAVE5_CR},
     kNone,
     {DIRECTIONS(MOVEAVE5_CB_)},
     {DIRECTIONS(MOVEAVE5_CR_)}},
    {{MOVEAVE7_Y_NO_FILTER, MOVEAVE7_Y_NO_FILTER, MOVEAVE7_Y_NO_FILTER},
     {MOVEAVE7_CB_SOFT, MOVEAVE7_CB_HARD, MOVEAVE7_CB_HARD},
     {MOVEAVE7_CR_SOFT, MOVEAVE7_CR_HARD, MOVEAVE7_CR_HARD},
     {MOVEAVE7_Y_NO_FILTER, MOVEAVE7_Y_NO_FILTER, MOVEAVE7_Y_NO_FILTER, MOVEAVE7_Y_NO_FILTER, MOVEAVE7_Y_NO_FILTER,
      MOVEAVE7_Y_NO_FILTER, MOVEAVE7_Y_NO_FILTER, MOVEAVE7_Y_NO_FILTER},
     {DIRECTIONS(MOVEAVE7_CB_)},
     {DIRECTIONS(MOVEAVE7_CR_)}},
    {{MOVEAVE21_Y_NO_FILTER, MOVEAVE21_Y_NO_FILTER, MOVEAVE21_Y_NO_FILTER},
     {MOVEAVE21_CB_SOFT, MOVEAVE21_CB_MIDDLE, MOVEAVE21_CB_HARD},
     {MOVEAVE21_CR_SOFT, MOVEAVE21_CR_MIDDLE, MOVEAVE21_CR_HARD},
     {MOVEAVE21_Y_NO_FILTER, MOVEAVE21_Y_NO_FILTER, MOVEAVE21_Y_NO_FILTER, MOVEAVE21_Y_NO_FILTER, MOVEAVE21_Y_NO_FILTER,
      MOVEAVE21_Y_NO_FILTER, MOVEAVE21_Y_NO_FILTER, MOVEAVE21_Y_NO_FILTER},
     {DIRECTIONS(MOVEAVE21_CB_)},
     {DIRECTIONS(MOVEAVE21_CR_)}},
    {{MOVEAVE21_Y_SPSOFT, MOVEAVE21_Y_SPSOFT, MOVEAVE21_Y_SOFT},
     {MOVEAVE21_CB_SOFT, MOVEAVE21_CB_MIDDLE, MOVEAVE21_CB_HARD},
     {MOVEAVE21_CR_SOFT, MOVEAVE21_CR_MIDDLE, MOVEAVE21_CR_HARD},
     {DIRECTIONS(MOVEAVE21_Y_SOFT_)},
     {DIRECTIONS(MOVEAVE21_CB_)},
     {DIRECTIONS(MOVEAVE21_CR_)}},
    {{MOVEAVE21_Y_SOFT, MOVEAVE21_Y_SOFT, MOVEAVE21_Y_MIDDLE},
     {MOVEAVE21_CB_SOFT, MOVEAVE21_CB_MIDDLE, MOVEAVE21_CB_HARD},
     {MOVEAVE21_CR_SOFT, MOVEAVE21_CR_MIDDLE, MOVEAVE21_CR_HARD},
     {DIRECTIONS(MOVEAVE21_Y_HARD_)},
     {DIRECTIONS(MOVEAVE21_CB_)},
     {DIRECTIONS(MOVEAVE21_CR_)}},
}};

#undef DIRECTIONS

// Lays out a 12-entry table indexed directly by pixel class; entry 0 is null because classes start
// at 1.
void fill(NoiseKernel* table, const std::array<NoiseKernel, 3>& flat, const std::array<NoiseKernel, 8>& edge)
{
    table[0] = nullptr;
    std::copy(flat.begin(), flat.end(), table + 1);
    std::copy(edge.begin(), edge.end(), table + 4);
}

}  // namespace

// Half of each result, rounded down, is the h of the matching shape: 2, 3 and 10.
int32_t noiseWindowOf(int32_t noiseClass)
{
    return noiseClass < 2 ? 5 : noiseClass == 2 ? 7 : 21;
}

// Turns a gradient into class 4 to 11 in steps of 22.5 degrees. Opposite gradients give the same
// ratio and so share a class.
int32_t noiseEdgeClass(int32_t gx, int32_t gy)
{
    // Avoids dividing by zero: a purely vertical gradient means a horizontal edge, direction 4.
    if (gx == 0) {
        return 8;
    }
    const float ratio = float(gy) / float(gx);
    auto theta = int32_t(double(myAtan(ratio)) * 360 / 6.28318530716);
    if (theta < 0) {
        theta += 180;
    }
    // Rounds to the nearest direction. For gx = 60, gy = -60 theta is -45, then 135, and 146.25 /
    // 22.5 gives 6, class 10. Angles from 169 up yield 8 and wrap to direction 0.
    int32_t d = int32_t((theta + 11.25) / 22.5);
    if (d == 8) {
        d = 0;
    }
    return 4 + d;
}

// Prepares the ring and the kernel tables before the first driver call. The window's last row is
// left out because the driver converts it itself.
int32_t photo_create_initRemoveNoise(const B_PARAM* b, E_PARAM* e, const void* const* window)
{
    if (e->noiseLineMemory == nullptr) {
        return 0;
    }
    const int32_t h = e->noiseWindow / 2;
    for (int32_t k = 0; k <= e->noiseWindow - 2; ++k) {
        convertRow(b, e, window[k], e->noiseLines[k], h);
    }
    // Checked after the conversion, so a rejected class leaves the lines filled but the kernel
    // tables unchanged.
    if (e->noiseClass < 1 || e->noiseClass > 5) {
        return kNoiseBadCall;
    }
    const Tables& t = kTables[size_t(e->noiseClass - 1)];
    fill(e->yFilter, t.y, t.yEdge);
    fill(e->cbFilter, t.cb, t.cbEdge);
    fill(e->crFilter, t.cr, t.crEdge);
    // Classes 2 and 3 use centre kernels for luminance, so nothing needs blending. Classes 4 and 5
    // need the blend that matches the sample depth.
    e->lumaBlend =
        e->noiseClass == 1 ? nullptr : (e->noiseClass <= 3 ? noBlend : (b->bitsPerChannel == 16 ? myBlend16 : myBlend));
    return 0;
}

// Window must hold 21 row pointers, and initialisation must have used a noise window of 21, or the
// ring and kernels do not fit this shape.
int32_t photo_create_removeNoise21p(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* window, void* out)
{
    return drive<uint8_t>(k21, b, e, window, out);
}

int32_t photo_create_removeNoise7p(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* window, void* out)
{
    return drive<uint8_t>(k7, b, e, window, out);
}

int32_t photo_create_removeNoise5p(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* window, void* out)
{
    return drive<uint8_t>(k5, b, e, window, out);
}

// Pairs with bitsPerChannel 16 at initialisation, which selects myBlend16 for classes 4 and 5.
int32_t photo_create_removeNoise21p16(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* window,
                                      void* out)
{
    return drive<uint16_t>(k21, b, e, window, out);
}

int32_t photo_create_removeNoise7p16(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* window, void* out)
{
    return drive<uint16_t>(k7, b, e, window, out);
}

int32_t photo_create_removeNoise5p16(const B_PARAM* b, const P_PARAM*, E_PARAM* e, const void* const* window, void* out)
{
    return drive<uint16_t>(k5, b, e, window, out);
}

}  // namespace photo::qwd
