// The processing constants' defaults and the row sampler.
#include "photo/qwd/sampling.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "photo/qwd/camera.h"
#include "photo/qwd/interface_checks.h"

namespace photo::qwd {

namespace {

// Supplies the constants for sampling and correction, and counts a picture's points into
// histograms. photo_create_initSamp writes the defaults for the colour space and works out the
// lattice; photo_create_doSamp then takes rows one by one, skips those off the lattice and adds
// the rest to the H_PARAM record. PhotoDoSampNOI does the same for a whole page with a fixed step
// and no areas. The steps in the record must be set before a row is counted, since both the row
// test and the point count divide by them.
constexpr int32_t kSamplingWords = 66;
// Words 0 to 65 serve sampling and words 66 to 98 correction. The words from here up to
// kProcessWords have no default in the table and are set to 0.
constexpr int32_t kDefaultWords = 99;
constexpr int32_t kProcessWords = 108;
// Lattice step of the page statistics.
constexpr int32_t kPageStep = 2;

// eRGB defaults of words 0 to 98; -1 marks the words the defaults leave alone.
constexpr std::array<int32_t, kDefaultWords> kERGB = {
    0,   45,  300, 0,   50,  64,  256,   60,   120, 32,  255,  32,   255,   180, 240, 32,   255, 128, 255, 345,
    45,  0,   128, 128, 255, 345, 45,    128,  255, 128, 255,  1000, 500,   200, 12,  236,  128, 257, 100, 257,
    0,   36,  83,  137, 194, 256, 26214, 3277, 0,   0,   3277, 9830, 19660, 0,   0,   3278, 0,   30,  200, 255,
    20,  30,  80,  2,   40,  10,  0,     255,  128, 4,   4,    -1,   55,    192, 27,  -1,   9,   32,  124, -1,
    219, 191, 184, -1,  192, 0,   20,    120,  13,  13,  17,   13,   200,   100, 64,  250,  20,  128, 100};

struct Word {
    // Position in P_PARAM counted in int32 words, the same count as in kERGB.
    int32_t index;
    int32_t value;
};

// sRGB words that differ from eRGB.
constexpr std::array<Word, 20> kSRGBSampling = {
    {{1, 46},  {2, 307},  {4, 56},   {5, 82},  {8, 152},  {9, 38},   {11, 46}, {14, 241}, {15, 38},  {17, 145},
     {20, 46}, {22, 135}, {23, 145}, {26, 46}, {27, 136}, {29, 145}, {41, 51}, {42, 102}, {43, 153}, {44, 204}}};
constexpr std::array<Word, 6> kSRGBCorrection = {{{68, 120}, {72, 0}, {74, 32}, {76, 0}, {78, 128}, {80, 230}}};
// Written by photo_create_preSetDefForSRGB only; photo_create_preSetCalcForSRGB leaves targetLevel
// out of its sRGB changes.
constexpr int32_t kSRGBDefaultTarget = 145;

// Treats the record as a plain run of int32 values. The tables address it by position, so adding,
// removing or moving a field in P_PARAM shifts the meaning of each index after it.
int32_t* words(P_PARAM* p)
{
    return reinterpret_cast<int32_t*>(p);
}

void writeWords(P_PARAM* p, int32_t from, int32_t to)
{
    int32_t* w = words(p);
    for (int32_t i = from; i < to; ++i) {
        // A word marked -1 keeps what the record held before, so a caller that wants a known value
        // there must clear the record first, as UIProcQwd does.
        if (kERGB[static_cast<size_t>(i)] >= 0) {
            w[i] = kERGB[static_cast<size_t>(i)];
        }
    }
}

// Lays single changes over the table's values, so it has to run after writeWords; the other way
// round the eRGB values would win.
template <size_t N>
void applyWords(P_PARAM* p, const std::array<Word, N>& list)
{
    for (const Word& word : list) {
        words(p)[word.index] = word.value;
    }
}

// Counts are bounded by construction; the assertion guards that in debug builds.
inline void bump(uint32_t* hist, int32_t index, int32_t size)
{
    assert(index >= 0 && index < size);
    (void)size;
    ++hist[index];
}

// Takes the four histograms of one colour class, first the brightness index, then red, green and
// blue. All four get one count per point, so their totals stay equal.
inline void addRgbY(uint32_t (&hist)[4][256], int32_t y, int32_t r, int32_t g, int32_t b)
{
    bump(hist[0], y, 256);
    bump(hist[1], r, 256);
    bump(hist[2], g, 256);
    bump(hist[3], b, 256);
}

struct Order {
    // Positions of the colours within a pixel and the samples per pixel. These count samples, not
    // bytes; with 16 bits per channel the reader doubles them.
    int32_t r, g, b, components;
};

Order orderOf(int32_t pixelFormat)
{
    switch (pixelFormat) {
    case 1:
        return {2, 1, 0, 3};
    case 2:
        return {1, 2, 3, 4};
    case 3:
        return {2, 1, 0, 4};
    case 4:
        return {3, 2, 1, 4};
    default:
        // Format 0 and unlisted values are read as three samples, red first.
        return {0, 1, 2, 3};
    }
}

// For a range that runs through 0 degrees, where the first bound is the larger one. With bounds
// 345 and 45, hues 350 and 10 are inside and 180 is not. Both ends belong to the range.
bool inHueWrap(int32_t h, const int32_t (&window)[2])
{
    return h >= window[0] || h <= window[1];
}

// Reciprocals for the quotients of the saturation and the hue: a numerator
// below 2^16 times ceil(2^32 / d), shifted by 32, is the exact quotient for
// every divisor up to 510 (the error stays below 2^32 / numerator).
constexpr int32_t kLargestDivisor = 510;
constexpr std::array<uint64_t, kLargestDivisor + 1> kReciprocals = [] {
    std::array<uint64_t, kLargestDivisor + 1> table{};
    for (uint64_t d = 1; d <= kLargestDivisor; ++d) {
        // Rounded up, because a reciprocal rounded down would make exact quotients come out one
        // too small. Entry 0 stays 0 and must not be used.
        table[d] = ((uint64_t{1} << 32) + d - 1) / d;
    }
    return table;
}();

inline int32_t quotient(int32_t numerator, int32_t divisor)
{
    assert(numerator >= 0 && numerator < 65536 && divisor > 0 && divisor <= kLargestDivisor);
    return static_cast<int32_t>((static_cast<uint64_t>(numerator) * kReciprocals[static_cast<size_t>(divisor)]) >> 32);
}

struct Measures {
    int32_t saturation, hue, chroma;
};

// Saturation, hue and chroma of one pixel from one maximum and minimum. The
// hue's sextant is chosen by selects, not branches: on photographs it
// changes from point to point.
[[gnu::always_inline]] inline Measures measuresOf(int32_t r, int32_t g, int32_t b)
{
    const int32_t mx = std::max({r, g, b});
    const int32_t mn = std::min({r, g, b});
    const int32_t d = mx - mn;
    // Greys leave here. That also keeps both divisors below from being 0: d is positive, and 510 -
    // sum reaches 0 only for pure white.
    if (d == 0) {
        return {0, kNoHue, 0};
    }
    const int32_t sum = mx + mn;
    // Ranges from 0 to 256, not 255: pure red has d = 255 and sum = 255, which gives 256. For 200,
    // 100, 50 it is 150 * 256 / 250 = 153.
    const int32_t saturation = quotient(d * 256, sum < 256 ? sum : 510 - sum);
    const bool redMax = r == mx;
    const bool greenMax = !redMax && g == mx;
    const int32_t difference = redMax ? g - b : greenMax ? b - r : r - g;
    // A sextant is 256 units and the circle 1536. The strongest colour sets the starting point:
    // red 0, green 512, blue 1024.
    const int32_t offset = redMax ? 0 : greenMax ? 512 : 1024;
    // Integer division truncates towards zero.
    const int32_t magnitude = quotient(std::abs(difference) * 256, d);
    // For 200, 100, 50 the difference is 50, the magnitude 50 * 256 / 150 = 85, and the hue 85 *
    // 60 >> 8 = 19 degrees. With green and blue exchanged it is -85, wrapped to 1451, which gives
    // 340 degrees.
    int32_t h = (difference < 0 ? -magnitude : magnitude) + offset;
    if (h < 0) {
        h += 1536;
    } else if (h > 1536) {
        h -= 1536;
    }
    const int32_t degrees = h * 60 >> 8;
    return {saturation, degrees == 360 ? 0 : degrees, d};
}

}  // namespace

// Resets the correction words and the tail, leaving the sampling words as they are, so it can be
// used on a record whose sampling constants must survive.
int32_t photo_create_preSetCalcForERGB(P_PARAM* p)
{
    writeWords(p, kSamplingWords, kDefaultWords);
    std::fill(words(p) + kDefaultWords, words(p) + kProcessWords, 0);
    return 0;
}

int32_t photo_create_preSetCalcForSRGB(P_PARAM* p)
{
    photo_create_preSetCalcForERGB(p);
    applyWords(p, kSRGBCorrection);
    return 0;
}

int32_t photo_create_preSetDefForERGB(P_PARAM* p)
{
    writeWords(p, 0, kSamplingWords);
    return photo_create_preSetCalcForERGB(p);
}

int32_t photo_create_preSetDefForSRGB(P_PARAM* p)
{
    // The eRGB defaults come first as a base, then the sRGB differences go over them. Words in
    // neither sRGB list keep their eRGB value.
    photo_create_preSetDefForERGB(p);
    applyWords(p, kSRGBSampling);
    applyWords(p, kSRGBCorrection);
    p->targetLevel = kSRGBDefaultTarget;
    return 0;
}

// Returns 1 to 13 and never 0, which callers keep for the whole picture. The middle three fifths
// each way form nine blocks, numbered from the bottom row up; the border around them is split into
// four corners at the centre lines.
int32_t areaOfPoint(const int32_t* colBound, const int32_t* rowBound, int32_t centerCol, int32_t centerRow, int32_t x,
                    int32_t y)
{
    // The bounds are strict, so a point on bound 1 is border. With bounds every 10 and centre 25,
    // the point (11, 25) is in block 4, (10, 25) in area 11 and (0, 0) in area 12.
    if (colBound[1] < x && x < colBound[4] && rowBound[1] < y && y < rowBound[4]) {
        const int32_t col = x < colBound[2] ? 0 : (x >= colBound[3] ? 2 : 1);
        const int32_t row = y < rowBound[2] ? 0 : (y >= rowBound[3] ? 2 : 1);
        static constexpr int32_t kBlock[3][3] = {{8, 7, 9}, {4, 5, 6}, {1, 2, 3}};
        return kBlock[row][col];
    }
    if (y < centerRow) {
        return x < centerCol ? 12 : 13;
    }
    return x < centerCol ? 10 : 11;
}

int32_t GetSaturation(int32_t r, int32_t g, int32_t b)
{
    return measuresOf(r, g, b).saturation;
}

int32_t GetHue(int32_t r, int32_t g, int32_t b)
{
    return measuresOf(r, g, b).hue;
}

// The plain spread between strongest and weakest colour, 0 to 255, not scaled by lightness as
// GetSaturation is.
int32_t GetSaturation2(int32_t r, int32_t g, int32_t b)
{
    return std::max({r, g, b}) - std::min({r, g, b});
}

int16_t ChangeCBSamplingArea(P_PARAM* p, double brightness)
{
    // Written as a negated comparison so that a brightness that is not a number also leaves the
    // constants alone.
    if (!(brightness < 3.0)) {
        return 0;
    }
    p->graySatMax = 128;
    p->grayHue[0] = 0;
    p->grayHue[1] = 360;
    // Bit 0 makes sampleRow count skin points in the grey, saturation and edge statistics too,
    // which it otherwise keeps them out of. The hue limits above are exclusive there, so hues 1 to
    // 359 pass.
    p->samplingMode |= 1;
    return 1;
}

int32_t photo_create_sampRate(B_PARAM* b, P_PARAM* p, H_PARAM* h)
{
    int32_t m = 0;
    if (b->areaWidth <= b->areaHeight) {
        h->portrait = 1;
        m = b->areaWidth;
    } else {
        h->portrait = 0;
        m = b->areaHeight;
    }
    // The shorter side sets one step for both directions, and the 1 added keeps it from being 0.
    // With a sampDivisor of 300, an area of 1600 by 1000 gets step 4, so 400 by 250 points, bounds
    // every 80 columns and 50 rows, and centre 200, 125. sampDivisor itself must not be 0.
    h->stepX = h->stepY = m / p->sampDivisor + 1;
    const int32_t cw = b->areaWidth / h->stepX / 5;
    const int32_t rh = b->areaHeight / h->stepY / 5;
    for (int32_t i = 0; i <= 5; ++i) {
        h->colBound[i] = cw * i;
        h->rowBound[i] = rh * i;
    }
    h->centerCol = b->areaWidth / h->stepX / 2;
    h->centerRow = b->areaHeight / h->stepY / 2;
    return 0;
}

int32_t photo_create_initSamp(B_PARAM* b, P_PARAM* p, H_PARAM* h)
{
    if (b == nullptr) {
        return kBadBitmapRecord;
    }
    if (p == nullptr) {
        return kBadProcessRecord;
    }
    if (h == nullptr) {
        return kBadSamplingRecord;
    }
    *h = H_PARAM{};
    // The defaults go in before the two calls further down: ChangeCBSamplingArea alters the record
    // they fill, and photo_create_sampRate reads sampDivisor from it. An unknown colour space
    // fails with the sampling record already cleared.
    if (b->colorSpace == 0) {
        photo_create_preSetDefForERGB(p);
    } else if (b->colorSpace == 1) {
        photo_create_preSetDefForSRGB(p);
    } else {
        return kBadBitmapRecord;
    }
    double brightness = 0;
    if (GetBrightnessValue(b, &brightness) != 0) {
        ChangeCBSamplingArea(p, brightness);
    }
    return photo_create_sampRate(b, p, h);
}

// Tells whether a point lies in the subject area that the camera recorded. The number of values
// present decides the shape: two give a point, three a circle, four a rectangle around its centre.
int16_t IsSubjectArea(B_PARAM* b, int32_t x, int32_t y)
{
    const auto* exif = static_cast<const ExifInfo*>(b->exifInfo);
    if (exif == nullptr || exif->valid == 0 || b->areaWidth <= 0 || b->areaHeight <= 0) {
        return 0;
    }
    const int32_t present = subjectValues(*exif);
    if (present < 2) {
        return 0;
    }
    // Brings the point to the scale of the camera's picture: at 4000 recorded pixels over an area
    // 1000 wide, x = 250 becomes 1000. The 64-bit values leave room for the squares in the circle
    // test.
    const int64_t px = int64_t{x} * (exif->pixelXDimension / b->areaWidth);
    const int64_t py = int64_t{y} * (exif->pixelYDimension / b->areaHeight);
    const int64_t cx = exif->subjectArea[0].value;
    const int64_t cy = exif->subjectArea[1].value;
    bool inside = false;
    if (present == 4) {
        const int64_t a = exif->subjectArea[2].value / 2;
        const int64_t bh = exif->subjectArea[3].value / 2;
        inside = cx - a <= px && px <= cx + a && cy - bh <= py && py <= cy + bh;
    } else if (present == 3) {
        const int64_t a = exif->subjectArea[2].value;
        inside = (cx - px) * (cx - px) + (cy - py) * (cy - py) <= a * a;
    } else {
        // A bare point gets a box around it, a tenth of the picture to each side: 400 pixels left
        // and right in a picture 4000 wide.
        inside = std::llabs(px - cx) <= exif->pixelXDimension / 10 && std::llabs(py - cy) <= exif->pixelYDimension / 10;
    }
    return inside ? 1 : 0;
}

namespace {

// The counters of one row, added to the record at its end: kept apart, the
// compiler holds them in registers instead of reloading them after every
// histogram store.
struct RowCounts {
    uint32_t white = 0, all = 0, chroma = 0, green = 0, sky = 0, skin = 0, red = 0, gray = 0, sat = 0, edge = 0;
    uint32_t subject = 0, subjectSkin = 0;
    uint32_t area[14] = {}, areaTone[14] = {}, areaChroma[14] = {};

    void addTo(H_PARAM& h) const
    {
        h.whiteCount += white;
        h.allCount += all;
        h.chromaCount += chroma;
        h.greenCount += green;
        h.skyCount += sky;
        h.skinCount += skin;
        h.redCount += red;
        h.grayCount += gray;
        h.satCount += sat;
        h.edgeCount += edge;
        h.subjectCount += subject;
        h.subjectSkinCount += subjectSkin;
        for (size_t i = 0; i < 14; ++i) {
            h.areaCount[i] += area[i];
            h.areaToneCount[i] += areaTone[i];
            h.areaChromaCount[i] += areaChroma[i];
        }
    }
};

template <bool Wide>
void sampleRow(B_PARAM* b, const P_PARAM& p, H_PARAM* h, const uint8_t* row, int32_t latticeRow)
{
    // Read once, before the loop, like the steps and flags below, since they hold for the whole
    // row.
    const Order order = orderOf(b->pixelFormat);
    const int32_t stepX = h->stepX;
    const int32_t points = b->areaWidth / stepX;
    const int32_t areaX = b->areaX;
    const bool areas = (p.samplingMode & 2) == 0;
    const bool skinCounts = (p.samplingMode & 1) != 0;
    const bool subjectTest = b->exifInfo != nullptr;
    RowCounts n;
    int32_t previousY = 0;
    for (int32_t c = 0; c < points; ++c) {
        const size_t first =
            static_cast<size_t>(c) * static_cast<size_t>(stepX) * static_cast<size_t>(order.components);
        auto component = [&](int32_t index) -> int32_t {
            if constexpr (Wide) {
                // Copied byte by byte because a row need not be aligned for 16-bit access. Only
                // the high byte is used, so the same thresholds and 256-bin histograms serve both
                // depths.
                uint16_t v = 0;
                std::memcpy(&v, row + (first + static_cast<size_t>(index)) * 2, sizeof v);
                return v >> 8;
            } else {
                return row[first + static_cast<size_t>(index)];
            }
        };
        const int32_t r = component(order.r);
        const int32_t g = component(order.g);
        const int32_t bl = component(order.b);
        const int32_t y = (38 * r + 76 * g + 14 * bl) >> 7;
        // Brightness difference to the point on the left. The first point has none and gets 15,
        // which passes the edge test below. previousY is updated before any point is skipped, so
        // the difference is to the direct neighbour even if that one was black or white.
        const int32_t step = c == 0 ? 15 : std::abs(y - previousY);
        previousY = y;
        if (r >= 250 && g >= 250 && bl >= 250) {
            ++n.white;
        }
        // Points at either end of the brightness scale are left out of everything below; a white
        // one has already been counted in n.white. n.all therefore counts only the points that
        // enter allHist.
        if (y == 0 || y == 255) {
            continue;
        }
        const Measures m = measuresOf(r, g, bl);
        const int32_t s = m.saturation;
        const int32_t hue = m.hue;
        const int32_t q = m.chroma;
        if (p.chromaWindow[0] < q && q < p.chromaWindow[1]) {
            ++n.chroma;
        }
        addRgbY(h->allHist, y, r, g, bl);
        ++n.all;
        if (s > p.greenSatMin && g > p.greenGMin && p.greenHue[0] <= hue && hue <= p.greenHue[1]) {
            addRgbY(h->greenHist, y, r, g, bl);
            ++n.green;
        }
        if (s > p.skySatMin && bl > p.skyBMin && p.skyHue[0] <= hue && hue <= p.skyHue[1]) {
            addRgbY(h->skyHist, y, r, g, bl);
            ++n.sky;
        }
        // Skin has an upper limit for saturation where green, sky and red have a lower one. One
        // point may fall in several classes, as the tests are independent.
        const bool skinHue = inHueWrap(hue, p.skinHue);
        const bool skin = s < p.skinSatMax && r > p.skinRMin && skinHue;
        if (skin) {
            addRgbY(h->skinHist, y, r, g, bl);
            ++n.skin;
        }
        if (s > p.redSatMin && r > p.redRMin && inHueWrap(hue, p.redHue)) {
            addRgbY(h->redHist, y, r, g, bl);
            ++n.red;
        }
        // Slot 0 stands for the whole picture and is counted even when the areas are switched off.
        bump(h->areaHist[0], y, 256);
        ++n.area[0];
        if (areas) {
            // Not the same as skin: there is no minimum for red, and hue 0 and greys are shut out.
            const bool skinTone = hue > 0 && s > 0 && s < p.skinSatMax && skinHue;
            const int32_t area =
                areaOfPoint(h->colBound, h->rowBound, h->centerCol, h->centerRow, areaX + c, latticeRow);
            bump(h->areaHist[area], y, 256);
            ++n.area[area];
            if (skinTone) {
                bump(h->areaToneHist[area], y, 256);
                ++n.areaTone[area];
            }
            if (p.areaChromaWindow[0] < q && q < p.areaChromaWindow[1]) {
                ++n.areaChroma[area];
            }
        }
        if (!skin || skinCounts) {
            if (p.grayHue[0] < hue && hue < p.grayHue[1] && s < p.graySatMax && y > p.grayLumMin) {
                // The first grey histogram uses the plain average instead of the weighted
                // brightness: for 100, 110, 90 that is 100, where y is 104.
                addRgbY(h->grayHist, (r + g + bl) / 3, r, g, bl);
                ++n.gray;
            }
            // Saturation can reach 256, one more than the last bin, so that value has to be kept
            // out.
            if (s > 64 && y > 64 && s != 256) {
                bump(h->satHist, s, 256);
                ++n.sat;
            }
            if (step > 4) {
                bump(h->edgeHist, step, 256);
                ++n.edge;
            }
        }
        // Only hues from 0 up have a bin; measuresOf stays below 360.
        if (hue >= 0) {
            bump(h->hueHist, hue, 360);
        }
        if (subjectTest && IsSubjectArea(b, areaX + c, latticeRow) != 0) {
            addRgbY(h->subjectHist, y, r, g, bl);
            ++n.subject;
            if (skin) {
                ++n.subjectSkin;
            }
        }
    }
    n.addTo(*h);
}

}  // namespace

// Expects the steps from photo_create_sampRate or PhotoDoSampNOI. With areaY = 0 and step 4, row 8
// is counted as lattice row 2 and row 9 is skipped.
int32_t photo_create_doSamp(B_PARAM* b, P_PARAM* p, H_PARAM* h, const uint8_t* row, int32_t rowIndex)
{
    if ((b->areaY + rowIndex) % h->stepY != 0) {
        return 0;
    }
    const int32_t latticeRow = b->areaY + rowIndex / h->stepY;
    // A copy of the constants: the histogram stores could alias them.
    const P_PARAM constants = *p;
    if (b->bitsPerChannel == 16) {
        sampleRow<true>(b, constants, h, row, latticeRow);
    } else {
        sampleRow<false>(b, constants, h, row, latticeRow);
    }
    return 0;
}

int32_t photo_create_deleteSamp(B_PARAM* /*b*/, H_PARAM* /*h*/)
{
    return 0;
}

}  // namespace photo::qwd

using namespace photo::qwd;

extern "C" uint32_t PhotoDoSampNOI(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* sampling)
{
    if (job == nullptr) {
        return kNullHandle;
    }
    if (image == nullptr || data == nullptr || sampling == nullptr) {
        return kNullPointer;
    }
    // Bit 1 turns the area counts off, so the column and row bounds, which are not computed here,
    // are never read. Bit 0 is clear, which keeps skin out of the grey, saturation and edge
    // counts. The value stays in the job afterwards.
    job->process.samplingMode = 2;
    B_PARAM b = job->bitmap;
    b.rowBytes = image->rowBytes;
    b.areaX = b.areaY = 0;
    b.areaWidth = b.imageWidth = image->width;
    b.areaHeight = b.imageHeight = image->height;
    b.pixelFormat = pixelFormatOf(image->format);
    // The histograms and counters are not cleared, only the steps and the orientation set. Counts
    // add to what the record holds, so a caller that wants one page alone must pass a cleared
    // record.
    sampling->stepX = sampling->stepY = kPageStep;
    sampling->portrait = 0;
    const int64_t pixelBytes = int64_t{orderOf(b.pixelFormat).components} * (b.bitsPerChannel == 16 ? 2 : 1);
    // The row must cover all the pixels at the job's depth, since the sampler reads by width
    // without checking. A page of height 0 passes and adds nothing.
    if (image->width < 0 || image->height < 0 || int64_t{image->rowBytes} < image->width * pixelBytes) {
        return kReleaseFailed;
    }
    const uint8_t* row = data;
    for (int32_t r = 0; r < image->height; ++r, row += image->rowBytes) {
        if (photo_create_doSamp(&b, &job->process, sampling, row, r) != 0) {
            return kReleaseFailed;
        }
    }
    return kOk;
}
