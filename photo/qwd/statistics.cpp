// Statistics and backlight detection over a sampling record.
#include "photo/qwd/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "photo/qwd/camera.h"
#include "photo/qwd/interface_checks.h"
#include "photo/qwd/numeric.h"
#include "photo/qwd/sampling.h"

namespace photo::qwd {

namespace {

constexpr int32_t kLogOf255 = 27706;  // LogInt(255)
// Half of 32768, the unit in which scores count as 1. It serves as the rounding term before a
// shift by 15 and as the score a backlight must exceed in calcgamma.
constexpr int32_t kHalfScale = 16384;

// n in percent of d; 64 bits, as page sums may be large.
int32_t percent(uint64_t n, uint64_t d)
{
    // Rounds down, so 2 of 3 gives 66. An empty total gives 0 instead of a division by zero.
    // Nothing caps the result at 100 when n exceeds d.
    return d == 0 ? 0 : static_cast<int32_t>(n * 100 / d);
}

// Replaces bins above limit by their neighbours' mean (left neighbour already
// replaced) and adjusts the count by the difference.
void clipPeaks(uint32_t* hist, uint32_t limit, uint32_t& count, int32_t i)
{
    // Callers must go through i in ascending order, since hist[i - 1] has to hold its replaced
    // value. With limit 50 and the bins 10, 200, 30, the middle one becomes 20 and the count drops
    // by 180. A bin equal to the limit stays.
    if (hist[i] <= limit) {
        return;
    }
    uint32_t next = 0;
    if (i == 0) {
        next = hist[1];
    } else if (i == 255) {
        next = hist[254];
    } else {
        // The sum is taken in 64 bits because two full 32-bit bins would wrap before the shift
        // halves them.
        next = static_cast<uint32_t>((uint64_t{hist[i - 1]} + hist[i + 1]) >> 1);
    }
    // Unsigned arithmetic wraps and unwraps here, so the order of the subtraction and the addition
    // does not matter. The count still has to follow each replacement, as the means and ratios
    // divide by it.
    count = count - hist[i] + next;
    hist[i] = next;
}

uint64_t isqrt64(uint64_t n)
{
    // A double holds 53 significant bits, so the root of a larger n can be off in either
    // direction. The two loops move it to the r with r * r <= n < (r + 1) * (r + 1).
    auto r = static_cast<uint64_t>(std::sqrt(static_cast<double>(n)));
    while (r * r > n) {
        --r;
    }
    while ((r + 1) * (r + 1) <= n) {
        ++r;
    }
    return r;
}

void clearBacklight(S_PARAM& s)
{
    // These values mean that no backlight was found. Either one makes calcgamma return 0: the
    // score lies below its threshold and the subject level is not below 128.
    s.backlightScore = -1;
    s.backlightSubject = 128;
}

int32_t mean(const uint32_t* hist, uint32_t n)
{
    return static_cast<int32_t>(ave_v(hist, n));
}

}  // namespace

// Cosine of the angle between two profiles, with 32768 for the same direction. For a = b = {32768,
// 0, 0, 0, 0}, dot is 2^30 and den is 32768, which gives 32768. When den comes out as 0, as with
// an all-zero profile, the result is 65536.
int32_t calcSimilarityInt(const int32_t* a, const int32_t* b, int32_t n)
{
    // 64-bit sums: a profile entry can reach 65536 once the chroma count is added.
    int64_t dot = 0;
    uint64_t qa = 0;
    uint64_t qb = 0;
    for (int32_t i = 0; i < n; ++i) {
        dot += int64_t{a[i]} * b[i];
        qa += static_cast<uint64_t>(int64_t{a[i]} * a[i]);
        qb += static_cast<uint64_t>(int64_t{b[i]} * b[i]);
    }
    // The roots are taken before multiplying because qa * qb could pass 64 bits: five squared
    // entries of 65536 already need more than 34 bits on each side.
    const auto den = static_cast<int64_t>((isqrt64(qa) * isqrt64(qb) + kHalfScale) >> 15);
    return den == 0 ? 65536 : static_cast<int32_t>(dot / den);
}

// Returns 1 and writes *area only if the EXIF record has at least two subject values and they are
// not both 0. Otherwise *area is untouched, so callers must test the result first.
int16_t GetStandardArea(B_PARAM* b, int32_t* area)
{
    const auto* exif = static_cast<const ExifInfo*>(b->exifInfo);
    if (exif == nullptr || subjectValues(*exif) < 2) {
        return 0;
    }
    const int32_t cx = exif->subjectArea[0].value;
    const int32_t cy = exif->subjectArea[1].value;
    if (cx == 0 && cy == 0) {
        return 0;
    }
    int32_t colBound[6];
    int32_t rowBound[6];
    // The division comes first, so the bounds are evenly spaced but may end short of the edge: a
    // width of 2003 gives 0, 400, 800, 1200, 1600 and 2000.
    for (int32_t k = 0; k <= 5; ++k) {
        colBound[k] = k * (exif->pixelXDimension / 5);
        rowBound[k] = k * (exif->pixelYDimension / 5);
    }
    *area = areaOfPoint(colBound, rowBound, exif->pixelXDimension / 2, exif->pixelYDimension / 2, cx, cy);
    return 1;
}

// Sets the score and the subject level, or clears both when a test fails; the return value is 0
// either way. It reads the histograms as its caller has clipped them.
int32_t calc_backlight_param(P_PARAM* p, H_PARAM* h, S_PARAM* s)
{
    if (h->allCount == 0) {
        clearBacklight(*s);  // no samples, no profile
        return 0;
    }
    int32_t profile[5];
    for (int32_t j = 0; j < 5; ++j) {
        uint64_t band = 0;
        // Six limits make five half-open bands, so a shared limit belongs to the upper band.
        // Clamping to 0 and 256 keeps odd limits inside the histogram.
        for (int32_t k = std::max(p->blBand[j], 0); k < std::min(p->blBand[j + 1], 256); ++k) {
            band += h->allHist[0][k];
        }
        if (j == 3) {
            band += h->chromaCount;
        }
        // Each entry is a share of the samples, with 32768 for all of them; a quarter gives 8192.
        // The fourth can exceed 32768 because of the chroma count.
        profile[j] = static_cast<int32_t>(static_cast<double>(band) / h->allCount * 32768);
    }
    s->backlightScore =
        std::max(calcSimilarityInt(profile, p->blProfileA, 5), calcSimilarityInt(profile, p->blProfileB, 5));

    int32_t lowest = 0;
    // The dark range starts at the lowest occupied level rather than at 0. If that is 12 and
    // blDarkWidth is 40, levels 12 to 51 count as dark. The bound at 255 ends the search in an
    // empty histogram.
    while (lowest < 255 && h->allHist[0][lowest] == 0) {
        ++lowest;
    }
    int32_t tone[14] = {};
    int32_t toneMean[14] = {};
    int32_t chroma[14] = {};
    int32_t dark[14] = {};
    int32_t bright[14] = {};
    for (int32_t i = 0; i < 14; ++i) {
        const uint32_t n = h->areaCount[i];
        // An area without samples keeps 0 in all five arrays and so adds no weight to the sums
        // below.
        if (n == 0) {
            continue;
        }
        tone[i] = percent(h->areaToneCount[i], n);
        toneMean[i] = mean(h->areaToneHist[i], h->areaToneCount[i]);
        chroma[i] = percent(h->areaChromaCount[i], n);
        uint64_t sum = 0;
        for (int32_t k = lowest; k < std::min(lowest + p->blDarkWidth, 256); ++k) {
            sum += h->areaHist[i][k];
        }
        dark[i] = percent(sum, n);
        sum = 0;
        // The lower limit is exclusive and the upper one inclusive: 200 and 255 select levels 201
        // to 255.
        for (int32_t k = std::max(p->blBright[0] + 1, 0); k <= std::min(p->blBright[1], 255); ++k) {
            sum += h->areaHist[i][k];
        }
        bright[i] = percent(sum, n);
    }
    int32_t best = 0;
    int64_t weighted = 0;
    int64_t total = 0;
    for (int32_t i = 0; i <= 9; ++i) {
        // With >= the later area wins a tie.
        if (tone[i] >= tone[best]) {
            best = i;
        }
        // Means are weighted by the tone percentage. Areas with 40 percent at level 100 and 10
        // percent at level 150 give 5500 / 50 = 110.
        weighted += int64_t{tone[i]} * toneMean[i];
        total += tone[i];
    }
    // Also keeps the division by total below from dividing by zero.
    if (toneMean[best] < 1 || total < 1) {
        clearBacklight(*s);
        return 0;
    }
    s->backlightSubject = static_cast<int32_t>(weighted / total);
    int32_t darkAreas = 0;
    int32_t darkest = 100;
    int32_t brightest = 0;
    for (int32_t i = 10; i <= 13; ++i) {
        darkAreas += dark[i] > p->blDarkRatio ? 1 : 0;
        darkest = std::min(darkest, dark[i]);
        brightest = std::max(brightest, bright[i]);
    }
    const bool chromatic = std::any_of(chroma, chroma + 14, [&](int32_t k) { return k > p->blChromaMax; });
    // Any one failed test discards the score and the subject level together, so calcgamma cannot
    // see one without the other.
    if (tone[best] < p->blSkinMin || chromatic || darkest > p->blDarkMinMax || darkAreas > p->blDarkAreasMax ||
        brightest < p->blBrightMin || s->backlightSubject > 128) {
        clearBacklight(*s);
    }
    return 0;
}

int32_t calcgamma(B_PARAM* /*b*/, P_PARAM* p, S_PARAM* s)
{
    const int32_t y = s->backlightSubject;
    const int32_t t = p->backlightTarget;
    // The range test must precede the logarithms: y > 0 gives LogInt a usable argument, and y <
    // 128 keeps the divisor below away from zero.
    if (s->backlightScore <= kHalfScale || y >= 128 || y >= t || y <= 0) {
        return 0;
    }
    // The exponent, in percent, that maps y / 255 to t / 255. Going from 64 to 128 it is about 49,
    // since the square root of a quarter is a half.
    const int32_t q = 100 * (LogInt(t) - kLogOf255) / (LogInt(y) - kLogOf255);
    const int64_t score = s->backlightScore;
    // Scales the correction by the square of the score, rounding after each factor. With q = 49
    // and a score of 24576, 51 becomes 38 and then 29. A gain of 100 percent then gives r = -29.
    const int64_t w = ((((100 - q) * score + kHalfScale) >> 15) * score + kHalfScale) >> 15;
    const auto r = static_cast<int32_t>(-w * p->backlightGain / 100);
    if (s->exposureBias == 0) {
        return r;
    }
    const int32_t offset = s->exposureBias < 0 ? 0 : 128;
    return static_cast<int32_t>(std::trunc(r / std::pow(2.0, std::fabs(s->exposureBias)) + 0.5)) + offset;
}

// Changes its input: the histograms in h are clipped in place and the counts adjusted, so a second
// call on the same record would clip again. Any nonzero result leaves s only partly filled; valid
// is set at the very end.
int32_t photo_create_calcStatistics(B_PARAM* b, P_PARAM* p, H_PARAM* h, S_PARAM* s)
{
    if (s == nullptr) {
        return kNoStatisticsRecord;
    }
    *s = S_PARAM{};
    uint32_t nA[4];
    uint32_t nG[4];
    // The limits come from the counts before clipping, because those counts change with each
    // replaced bin. 1000 samples give a limit of 50. Below 20 samples the limit is 0, so isolated
    // bins vanish and a channel may end up empty.
    const uint32_t limitA = h->allCount / 20;
    const uint32_t limitG = h->grayCount / 20;
    for (int32_t c = 0; c < 4; ++c) {
        nA[c] = h->allCount;
        nG[c] = h->grayCount;
        for (int32_t i = 0; i < 256; ++i) {
            clipPeaks(h->allHist[c], limitA, nA[c], i);
            clipPeaks(h->grayHist[c], limitG, nG[c], i);
        }
        if (nA[c] == 0) {
            return kNoSamples;
        }
    }
    h->allCount = nA[0];
    h->grayCount = nG[0];
    const uint32_t limitS = h->satCount / 20;
    for (int32_t i = 0; i < 256; ++i) {
        clipPeaks(h->satHist, limitS, h->satCount, i);
    }
    if (h->allCount == 0) {
        return kNoSamples;
    }
    s->levelCount =
        static_cast<int32_t>(std::count_if(h->allHist[0], h->allHist[0] + 255, [](uint32_t v) { return v != 0; }));
    // The divisor is the clipped total, while whiteCount is not clipped here. If clipping takes
    // 1000 samples down to 400, 100 white ones give 25 percent.
    s->whiteRatio = percent(h->whiteCount, h->allCount);
    s->subjectSkinRatio = percent(h->subjectSkinCount, h->subjectCount);
    for (int32_t c = 0; c < 4; ++c) {
        s->minLevel[c] = static_cast<int32_t>(min_v(h->allHist[c], nA[c], static_cast<uint32_t>(p->minDivisor)));
        s->maxLevel[c] = static_cast<int32_t>(max_v(h->allHist[c], nA[c], static_cast<uint32_t>(p->maxDivisor)));
        s->mean[c] = mean(h->allHist[c], nA[c]);
        s->grayMean[c] = nG[c] == 0 ? 0 : mean(h->grayHist[c], nG[c]);
    }
    // Entry 0 takes the widest extent of the four histograms, so a stretch based on it has room
    // for each channel.
    s->minLevel[0] = *std::min_element(s->minLevel, s->minLevel + 4);
    s->maxLevel[0] = *std::max_element(s->maxLevel, s->maxLevel + 4);
    // Taken before the clamps widen the two levels, since the area weights below are to follow the
    // measured range.
    const int32_t range = s->maxLevel[0] - s->minLevel[0];
    s->minLevel[0] = std::min(s->minLevel[0], p->blackClamp);
    s->maxLevel[0] = std::max(s->maxLevel[0], p->whiteClamp);

    // 64 bits: a page of large images overflows a 32-bit sum.
    uint64_t squares = 0;
    // Dividing each square by 10 drops distances up to 3, so an image within 3 levels of its mean
    // ends as kFlatImage. If all samples lie 20 away, 40 per sample times 10 gives 400 and a
    // deviation of 20.
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t d = i - s->mean[0];
        squares += uint64_t{h->allHist[0][i]} * static_cast<uint64_t>(d * d / 10);
    }
    s->deviation = static_cast<int32_t>(isqrt(static_cast<uint32_t>(squares / h->allCount * 10)));
    if (s->deviation == 0) {
        return kFlatImage;
    }

    if ((p->samplingMode & 2) == 0) {
        for (int32_t i = 0; i < 14; ++i) {
            if (h->areaCount[i] != 0) {
                (i == 0 ? s->baseLevel : s->areaMean[i - 1]) = mean(h->areaHist[i], h->areaCount[i]);
            }
        }
        // Areas 1 to 13 are stored from index 0, so area 0 must not be passed.
        const auto areaMean = [&](int32_t area) { return s->areaMean[area - 1]; };
        int32_t start = h->portrait == 0 ? std::min({areaMean(4), areaMean(5), areaMean(6)})
                                         : std::min({areaMean(2), areaMean(5), areaMean(7)});
        int32_t subjectArea = 0;
        if (GetStandardArea(b, &subjectArea) != 0) {
            // A subject position recorded by the camera replaces the darkest of the three preset
            // areas as the starting level.
            start = areaMean(subjectArea);
        }
        int64_t weighted = 0;
        int64_t weights = 0;
        for (int32_t area = 1; area <= 13; ++area) {
            if (h->areaCount[area] == 0) {
                continue;
            }
            const int32_t m = areaMean(area);
            const int32_t d = std::abs(m - start);
            int32_t weight = 0;
            // With a range of 200, areas 1 to 9 count double up to 79 levels from the start, areas
            // 10 to 13 once up to 39. For a start of 90, inner means of 90, 120 and 200 weigh 3, 2
            // and 0, giving 510 / 5 = 102.
            if (m == start) {
                weight = 3;
            } else if (area <= 9 && d < 2 * (range / 5)) {
                weight = 2;
            } else if (area >= 10 && d < range / 5) {
                weight = 1;
            }
            weighted += int64_t{weight} * m;
            weights += weight;
        }
        // Replaces the mean of area 0 stored above. If no sampled area lies near the start, the
        // target level stands in, which also avoids dividing by zero.
        s->baseLevel = weights == 0 ? p->targetLevel : static_cast<int32_t>(weighted / weights);
        calc_backlight_param(p, h, s);
    } else {
        s->baseLevel = mean(h->areaHist[0], h->areaCount[0]);
        clearBacklight(*s);
    }

    struct Class {
        uint32_t (*hist)[256];
        uint32_t count;
        int32_t* means;
        int32_t* ratio;
    };
    const Class classes[] = {{h->greenHist, h->greenCount, s->greenMean, &s->greenRatio},
                             {h->skyHist, h->skyCount, s->skyMean, &s->skyRatio},
                             {h->skinHist, h->skinCount, s->skinMean, &s->skinRatio},
                             {h->redHist, h->redCount, s->redMean, &s->redRatio}};
    for (const Class& k : classes) {
        *k.ratio = percent(k.count, h->allCount);
        for (int32_t c = 0; c < 4; ++c) {
            k.means[c] = mean(k.hist[c], k.count);
        }
    }
    s->satMean = mean(h->satHist, h->satCount);
    s->edgeRatio = percent(h->edgeCount, h->allCount);
    s->edgeMean = mean(h->edgeHist, h->edgeCount);
    for (int32_t c = 1; c < 4; ++c) {
        // A channel that lost all its grey samples borrows the values of channel 0, so its gap
        // does not look like a colour cast.
        if (nG[c] == 0) {
            s->mean[c] = s->mean[0];
            s->grayMean[c] = s->grayMean[0];
        }
    }
    // Clipping can empty the grey luminance histogram of a few samples but
    // not a channel's, which would leave that channel's mean alone against
    // zeros: a cast that is not there. Without the luminance no grey mean
    // stands.
    if (nG[0] == 0) {
        std::fill(s->grayMean, s->grayMean + 4, 0);
    }
    const auto* exif = static_cast<const ExifInfo*>(b->exifInfo);
    if (exif != nullptr && exif->valid == 1) {
        const SRational& bias = exif->exposureBiasValue.value;
        // Besides a zero denominator, this excludes the one quotient that does not fit in 64 bits.
        // The bias then keeps its reset value.
        if (exif->exposureBiasValue.present == 1 && bias.denominator != 0 &&
            !(bias.numerator == std::numeric_limits<int64_t>::min() && bias.denominator == -1)) {
            s->exposureBias = static_cast<double>(bias.numerator / bias.denominator);
        }
        s->pixelSizeKnown = GetCCDPixelSize(b, &s->pixelSize);
    }
    // Has to come after the backlight search and the exposure bias, as it reads the results of
    // both.
    s->backlightGamma = calcgamma(b, p, s);
    s->valid = 1;
    return 0;
}

}  // namespace photo::qwd

using namespace photo::qwd;

// Once the null checks pass, sum is handed to the release call on each path, so the caller must
// not use it afterwards. The return value reports only the arguments and the release; failed
// statistics show up as valid = 0.
extern "C" uint32_t PhotoCalcSampNOI(tagCPhotoJob* job, H_PARAM* sum, S_PARAM* statistics)
{
    if (job == nullptr) {
        return kNullHandle;
    }
    if (sum == nullptr || statistics == nullptr) {
        return kNullPointer;
    }
    // Calculation and release work on a copy, so the job's own bitmap record is not modified
    // through b.
    B_PARAM b = job->bitmap;
    // A sum marked as overflowed has unusable totals, so the caller gets a blank record while the
    // sum is still released below.
    if (sum->reserved[kSumOverflowWord] != 0) {
        *statistics = S_PARAM{};
    } else if (photo_create_calcStatistics(&b, &job->process, sum, statistics) != 0) {
        statistics->valid = 0;
    }
    return photo_create_deleteSamp(&b, sum) == 0 ? kOk : kReleaseFailed;
}
