// The noise filter's kernels as instances of four shapes (weighted sum with
// a heavier centre, plain mean, median, centre) over built-in sample lists.
#include "photo/qwd/noise_kernels.h"

#include <algorithm>
#include <array>

namespace photo::qwd {

namespace {

// Offset of one sample from the pixel being filtered; positive dy is further down, positive dx
// further right.
struct Tap {
    int32_t dy, dx;
};

// Sample lists, row offset then column offset from the centre.
constexpr std::array<Tap, 9> kBlock3 = {{{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}}};
// Rows and columns -3, -1, 0, 1 and 3 only: this spans the whole 7-row window with 25 samples
// instead of 49.
constexpr std::array<Tap, 25> kSparse5 = {{{-3, -3}, {-3, -1}, {-3, 0}, {-3, 1}, {-3, 3}, {-1, -3}, {-1, -1},
                                           {-1, 0},  {-1, 1},  {-1, 3}, {0, -3}, {0, -1}, {0, 0},   {0, 1},
                                           {0, 3},   {1, -3},  {1, -1}, {1, 0},  {1, 1},  {1, 3},   {3, -3},
                                           {3, -1},  {3, 0},   {3, 1},  {3, 3}}};
// A 5 by 5 block without its four corners.
constexpr std::array<Tap, 21> kDisc21 = {{{-2, -1}, {-2, 0}, {-2, 1}, {-1, -2}, {-1, -1}, {-1, 0}, {-1, 1},
                                          {-1, 2},  {0, -2}, {0, -1}, {0, 0},   {0, 1},   {0, 2},  {1, -2},
                                          {1, -1},  {1, 0},  {1, 1},  {1, 2},   {2, -1},  {2, 0},  {2, 1}}};
// Every second row and column out to 6, with the corners cut: rows of 3, 5, 7, 7, 7, 5 and 3
// samples.
constexpr std::array<Tap, 37> kDisc37 = {{{-6, -2}, {-6, 0},  {-6, 2},  {-4, -4}, {-4, -2}, {-4, 0}, {-4, 2}, {-4, 4},
                                          {-2, -6}, {-2, -4}, {-2, -2}, {-2, 0},  {-2, 2},  {-2, 4}, {-2, 6}, {0, -6},
                                          {0, -4},  {0, -2},  {0, 0},   {0, 2},   {0, 4},   {0, 6},  {2, -6}, {2, -4},
                                          {2, -2},  {2, 0},   {2, 2},   {2, 4},   {2, 6},   {4, -4}, {4, -2}, {4, 0},
                                          {4, 2},   {4, 4},   {6, -2},  {6, 0},   {6, 2}}};
// Every second row and column out to 10, which reaches the edge of the 21-row window, so it fits
// no smaller one.
constexpr std::array<Tap, 121> kGrid121 = {
    {{-10, -10}, {-10, -8}, {-10, -6}, {-10, -4}, {-10, -2}, {-10, 0}, {-10, 2}, {-10, 4}, {-10, 6}, {-10, 8},
     {-10, 10},  {-8, -10}, {-8, -8},  {-8, -6},  {-8, -4},  {-8, -2}, {-8, 0},  {-8, 2},  {-8, 4},  {-8, 6},
     {-8, 8},    {-8, 10},  {-6, -10}, {-6, -8},  {-6, -6},  {-6, -4}, {-6, -2}, {-6, 0},  {-6, 2},  {-6, 4},
     {-6, 6},    {-6, 8},   {-6, 10},  {-4, -10}, {-4, -8},  {-4, -6}, {-4, -4}, {-4, -2}, {-4, 0},  {-4, 2},
     {-4, 4},    {-4, 6},   {-4, 8},   {-4, 10},  {-2, -10}, {-2, -8}, {-2, -6}, {-2, -4}, {-2, -2}, {-2, 0},
     {-2, 2},    {-2, 4},   {-2, 6},   {-2, 8},   {-2, 10},  {0, -10}, {0, -8},  {0, -6},  {0, -4},  {0, -2},
     {0, 0},     {0, 2},    {0, 4},    {0, 6},    {0, 8},    {0, 10},  {2, -10}, {2, -8},  {2, -6},  {2, -4},
     {2, -2},    {2, 0},    {2, 2},    {2, 4},    {2, 6},    {2, 8},   {2, 10},  {4, -10}, {4, -8},  {4, -6},
     {4, -4},    {4, -2},   {4, 0},    {4, 2},    {4, 4},    {4, 6},   {4, 8},   {4, 10},  {6, -10}, {6, -8},
     {6, -6},    {6, -4},   {6, -2},   {6, 0},    {6, 2},    {6, 4},   {6, 6},   {6, 8},   {6, 10},  {8, -10},
     {8, -8},    {8, -6},   {8, -4},   {8, -2},   {8, 0},    {8, 2},   {8, 4},   {8, 6},   {8, 8},   {8, 10},
     {10, -10},  {10, -8},  {10, -6},  {10, -4},  {10, -2},  {10, 0},  {10, 2},  {10, 4},  {10, 6},  {10, 8},
     {10, 10}}};
// Lists R0 to R7 follow the edge, at right angles to the gradient: direction 0 is a horizontal
// gradient, so its samples form a column. Smoothing along the edge avoids mixing its two sides.
constexpr std::array<Tap, 5> kEdge5R0 = {{{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}}};
// Odd directions lie between two straight lines of the grid, so samples of both neighbouring lines
// are taken.
constexpr std::array<Tap, 9> kEdge5R1 = {
    {{-2, -1}, {-2, 0}, {-1, -1}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}};
constexpr std::array<Tap, 5> kEdge5R2 = {{{-2, -2}, {-1, -1}, {0, 0}, {1, 1}, {2, 2}}};
constexpr std::array<Tap, 9> kEdge5R3 = {
    {{-1, -2}, {-1, -1}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}}};
constexpr std::array<Tap, 5> kEdge5R4 = {{{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}}};
constexpr std::array<Tap, 9> kEdge5R5 = {
    {{-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -2}, {1, -1}}};
constexpr std::array<Tap, 5> kEdge5R6 = {{{-2, 2}, {-1, 1}, {0, 0}, {1, -1}, {2, -2}}};
constexpr std::array<Tap, 9> kEdge5R7 = {
    {{-2, 0}, {-2, 1}, {-1, 0}, {-1, 1}, {0, 0}, {1, -1}, {1, 0}, {2, -1}, {2, 0}}};
// Broader lists for the 7-row and 21-row windows. They reach no further than 2 but include pixels
// beside the line, 11 or 13 in all. The odd count gives the median a true middle.
constexpr std::array<Tap, 11> kEdgeR0 = {
    {{-2, 0}, {-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}, {2, 0}}};
constexpr std::array<Tap, 11> kEdgeR1 = {
    {{-2, -1}, {-2, 0}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}};
constexpr std::array<Tap, 13> kEdgeR2 = {
    {{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}};
constexpr std::array<Tap, 11> kEdgeR3 = {
    {{-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}};
constexpr std::array<Tap, 11> kEdgeR4 = {
    {{-1, -1}, {-1, 0}, {-1, 1}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -1}, {1, 0}, {1, 1}}};
constexpr std::array<Tap, 11> kEdgeR5 = {
    {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -2}, {1, -1}, {1, 0}}};
constexpr std::array<Tap, 13> kEdgeR6 = {
    {{-2, 1}, {-2, 2}, {-1, 0}, {-1, 1}, {-1, 2}, {0, -1}, {0, 0}, {0, 1}, {1, -2}, {1, -1}, {1, 0}, {2, -2}, {2, -1}}};
constexpr std::array<Tap, 11> kEdgeR7 = {
    {{-2, 0}, {-2, 1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {2, -1}, {2, 0}}};
// Shortest lists, 3 or 5 samples within one pixel of the centre, used for the gentler luminance
// medians so that fine detail survives.
constexpr std::array<Tap, 3> kLineR0 = {{{-1, 0}, {0, 0}, {1, 0}}};
constexpr std::array<Tap, 5> kLineR1 = {{{-1, -1}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}}};
constexpr std::array<Tap, 3> kLineR2 = {{{-1, -1}, {0, 0}, {1, 1}}};
constexpr std::array<Tap, 5> kLineR3 = {{{-1, -1}, {0, -1}, {0, 0}, {0, 1}, {1, 1}}};
constexpr std::array<Tap, 3> kLineR4 = {{{0, -1}, {0, 0}, {0, 1}}};
constexpr std::array<Tap, 5> kLineR5 = {{{-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}}};
constexpr std::array<Tap, 3> kLineR6 = {{{-1, 1}, {0, 0}, {1, -1}}};
constexpr std::array<Tap, 5> kLineR7 = {{{-1, 0}, {-1, 1}, {0, 0}, {1, -1}, {1, 0}}};
// The diagonal list kEdgeR2 without the four samples beside its ends, such as {-2, -1} and {1, 2};
// kThinR6 does the same for the other diagonal.
constexpr std::array<Tap, 9> kThinR2 = {{{-2, -2}, {-1, -1}, {-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}}};
constexpr std::array<Tap, 9> kThinR6 = {{{-2, 2}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {2, -2}}};

// Reads one sample of a plane. The row pointers start H slots left of the current pixel, so H must
// equal the h of the calling driver; another value would shift the centre.
template <int32_t H, int32_t Plane>
int32_t at(const int32_t* const* window, const Tap& t)
{
    return window[H + t.dy][3 * (H + t.dx) + Plane];
}

// The largest case, 121 samples of 65535, is about 7.9 million and fits int32_t easily.
template <int32_t H, int32_t Plane, size_t N>
int32_t sum(const int32_t* const* window, const std::array<Tap, N>& taps)
{
    int32_t s = 0;
    for (const Tap& t : taps) {
        s += at<H, Plane>(window, t);
    }
    return s;
}

// Sorts the caller's array in place. All lists used have an odd length, so values[n / 2] is the
// exact middle, for example index 2 of 5.
int32_t median(int32_t* values, size_t n)
{
    std::sort(values, values + n);
    return values[n / 2];
}

// The centre weighs 8, every other sample 1; the weights add up to 1 << Shift.
template <int32_t H, int32_t Plane, const auto& Taps, int32_t Shift>
int32_t weighted(const int32_t* const* window, int32_t*, int32_t* result)
{
    // Lets a shift replace the division: 9 + 7 = 16, 25 + 7 = 32 and 121 + 7 = 128. A list of 21
    // or 37 samples does not meet this and goes through mean.
    static_assert(Taps.size() + 7 == size_t{1} << Shift);
    // The sum already holds the centre once, so 7 more make its weight 8. With a centre of 40 and
    // eight neighbours of 8 this is (104 + 280) >> 4 = 24.
    return *result = (sum<H, Plane>(window, Taps) + 7 * at<H, Plane>(window, Tap{0, 0})) >> Shift;
}

template <int32_t H, int32_t Plane, const auto& Taps>
int32_t mean(const int32_t* const* window, int32_t*, int32_t* result)
{
    // The cast keeps the division signed. Chroma sums can be negative, and dividing by an unsigned
    // size would turn them into huge positive values.
    return *result = sum<H, Plane>(window, Taps) / int32_t(Taps.size());
}

// Copies the samples first because sorting must not touch the ring lines, which later pixels and
// rows still read. Scratch needs room for the whole list.
template <int32_t H, int32_t Plane, const auto& Taps>
int32_t medianOf(const int32_t* const* window, int32_t* scratch, int32_t* result)
{
    for (size_t i = 0; i < Taps.size(); ++i) {
        scratch[i] = at<H, Plane>(window, Taps[i]);
    }
    return *result = median(scratch, Taps.size());
}

// Returns the pixel's own value, which lets a noise class leave luminance unfiltered while the
// driver still calls a kernel.
template <int32_t H, int32_t Plane>
int32_t centre(const int32_t* const* window, int32_t*, int32_t* result)
{
    return *result = at<H, Plane>(window, Tap{0, 0});
}

// Positions within each interleaved triple of a line.
constexpr int32_t kY = 0, kCb = 1, kCr = 2;
// Half window heights, passed as H; they must agree with the h values of the driver shapes.
constexpr int32_t k5 = 2, k7 = 3, k21 = 10;

}  // namespace

// Wraps a template instance in a plain function with the common kernel signature. The instance is
// variadic because the commas between its template arguments would otherwise split it into several
// macro arguments.
#define PHOTO_NOISE_KERNEL(name, ...)                                                                                  \
    int32_t name(const int32_t* const* window, int32_t* scratch, int32_t* result)                                      \
    {                                                                                                                  \
        return __VA_ARGS__(window, scratch, result);                                                                   \
    }

// The longer the list, the less the centre counts in a weighted sum: 8 of 16 for kBlock3, 8 of 32
// for kSparse5 and 8 of 128 for kGrid121.
PHOTO_NOISE_KERNEL(MOVEAVE5_CB, weighted<k5, kCb, kBlock3, 4>)
PHOTO_NOISE_KERNEL(MOVEAVE5_CR, weighted<k5, kCr, kBlock3, 4>)
PHOTO_NOISE_KERNEL(MOVEAVE7_CB_SOFT, weighted<k7, kCb, kBlock3, 4>)
PHOTO_NOISE_KERNEL(MOVEAVE7_CR_SOFT, weighted<k7, kCr, kBlock3, 4>)
PHOTO_NOISE_KERNEL(MOVEAVE21_Y_SPSOFT, weighted<k21, kY, kBlock3, 4>)
PHOTO_NOISE_KERNEL(MOVEAVE7_CB_HARD, weighted<k7, kCb, kSparse5, 5>)
PHOTO_NOISE_KERNEL(MOVEAVE7_CR_HARD, weighted<k7, kCr, kSparse5, 5>)
PHOTO_NOISE_KERNEL(MOVEAVE21_CB_SOFT, mean<k21, kCb, kDisc21>)
PHOTO_NOISE_KERNEL(MOVEAVE21_CR_SOFT, mean<k21, kCr, kDisc21>)
PHOTO_NOISE_KERNEL(MOVEAVE21_Y_SOFT, mean<k21, kY, kDisc21>)
PHOTO_NOISE_KERNEL(MOVEAVE21_CB_MIDDLE, mean<k21, kCb, kDisc37>)
PHOTO_NOISE_KERNEL(MOVEAVE21_CR_MIDDLE, mean<k21, kCr, kDisc37>)
PHOTO_NOISE_KERNEL(MOVEAVE21_Y_MIDDLE, mean<k21, kY, kDisc37>)
PHOTO_NOISE_KERNEL(MOVEAVE21_CB_HARD, weighted<k21, kCb, kGrid121, 7>)
PHOTO_NOISE_KERNEL(MOVEAVE21_CR_HARD, weighted<k21, kCr, kGrid121, 7>)
PHOTO_NOISE_KERNEL(MOVEAVE7_Y_NO_FILTER, centre<k7, kY>)
PHOTO_NOISE_KERNEL(MOVEAVE21_Y_NO_FILTER, centre<k21, kY>)

#define PHOTO_NOISE_DIRECTION(prefix, d, shape, h, plane, taps) PHOTO_NOISE_KERNEL(prefix##R##d, shape<h, plane, taps>)
#define PHOTO_NOISE_DIRECTIONS(prefix, shape, h, plane, taps)                                                          \
    PHOTO_NOISE_DIRECTION(prefix, 0, shape, h, plane, taps##0)                                                         \
    PHOTO_NOISE_DIRECTION(prefix, 1, shape, h, plane, taps##1)                                                         \
    PHOTO_NOISE_DIRECTION(prefix, 2, shape, h, plane, taps##2)                                                         \
    PHOTO_NOISE_DIRECTION(prefix, 3, shape, h, plane, taps##3)                                                         \
    PHOTO_NOISE_DIRECTION(prefix, 4, shape, h, plane, taps##4)                                                         \
    PHOTO_NOISE_DIRECTION(prefix, 5, shape, h, plane, taps##5)                                                         \
    PHOTO_NOISE_DIRECTION(prefix, 6, shape, h, plane, taps##6)                                                         \
    PHOTO_NOISE_DIRECTION(prefix, 7, shape, h, plane, taps##7)

PHOTO_NOISE_DIRECTIONS(MOVEAVE5_CB_, medianOf, k5, kCb, kEdge5R)
PHOTO_NOISE_DIRECTIONS(MOVEAVE5_CR_, medianOf, k5, kCr, kEdge5R)
PHOTO_NOISE_DIRECTIONS(MOVEAVE7_CB_, medianOf, k7, kCb, kEdgeR)
PHOTO_NOISE_DIRECTIONS(MOVEAVE7_CR_, medianOf, k7, kCr, kEdgeR)
PHOTO_NOISE_DIRECTIONS(MOVEAVE21_CB_, medianOf, k21, kCb, kEdgeR)
PHOTO_NOISE_DIRECTIONS(MOVEAVE21_CR_, medianOf, k21, kCr, kEdgeR)
PHOTO_NOISE_DIRECTIONS(MOVEAVE21_Y_SOFT_, medianOf, k21, kY, kLineR)
// The strongest luminance setting takes means, thinner on the diagonals.
PHOTO_NOISE_DIRECTION(MOVEAVE21_Y_HARD_, 0, mean, k21, kY, kEdgeR0)
PHOTO_NOISE_DIRECTION(MOVEAVE21_Y_HARD_, 1, mean, k21, kY, kEdgeR1)
PHOTO_NOISE_DIRECTION(MOVEAVE21_Y_HARD_, 2, mean, k21, kY, kThinR2)
PHOTO_NOISE_DIRECTION(MOVEAVE21_Y_HARD_, 3, mean, k21, kY, kEdgeR3)
PHOTO_NOISE_DIRECTION(MOVEAVE21_Y_HARD_, 4, mean, k21, kY, kEdgeR4)
PHOTO_NOISE_DIRECTION(MOVEAVE21_Y_HARD_, 5, mean, k21, kY, kEdgeR5)
PHOTO_NOISE_DIRECTION(MOVEAVE21_Y_HARD_, 6, mean, k21, kY, kThinR6)
PHOTO_NOISE_DIRECTION(MOVEAVE21_Y_HARD_, 7, mean, k21, kY, kEdgeR7)

#undef PHOTO_NOISE_DIRECTIONS
#undef PHOTO_NOISE_DIRECTION
#undef PHOTO_NOISE_KERNEL

int32_t mean3(int32_t* values)
{
    return median(values, 3);
}

int32_t mean5(int32_t* values)
{
    return median(values, 5);
}

int32_t mean9(int32_t* values)
{
    return median(values, 9);
}

int32_t mean11(int32_t* values)
{
    return median(values, 11);
}

int32_t mean13(int32_t* values)
{
    return median(values, 13);
}

// Leaves the filtered value as it is, so the driver can call lumaBlend without testing for a
// blend.
void noBlend(int32_t, int32_t*)
{}

// Averages a multiply and a screen blend. Multiply is ab / 255 and screen a + b - ab / 255, so the
// result is the mean of both inputs, give or take rounding. Both must lie in 0 to 255.
void myBlend(int32_t unfiltered, int32_t* filtered)
{
    const int32_t a = unfiltered, b = *filtered;
    // For 100 and 120 multiply is 47 and screen 255 - 82 = 173, so the result is 221 >> 1 = 110.
    const int32_t multiply = a * b / 255;
    const int32_t screen = 255 - (255 - a) * (255 - b) / 255;
    *filtered = (multiply + screen + 1) >> 1;
}

// Blends on the 8-bit scale, because the constant 255 in myBlend fits no wider range. The low byte
// of the result is therefore 0.
void myBlend16(int32_t unfiltered, int32_t* filtered)
{
    int32_t b = *filtered >> 8;
    myBlend(unfiltered >> 8, &b);
    *filtered = b << 8;
}

// Approximates the arc tangent in radians with a continued fraction cut off after a few terms. It
// is most accurate near 0, hence the reduction to the range -1 to 1.
float myAtan(float x)
{
    const bool upper = x > 1.0f, lower = x < -1.0f;
    // Larger arguments use atan(x) = pi / 2 - atan(1 / x), with -pi / 2 for negative ones.
    const float z = upper || lower ? 1.0f / x : x;
    // Evaluated from the innermost term outwards, so the order of these lines matters. For x = 1,
    // c runs through about 1.778, 1.025, 0.664 and 0.273, and the result is 0.7856 against the
    // exact 0.7854.
    float c = 16.0f * z * z / 9.0f;
    c = 9.0f * z * z / (7.0f + c);
    c = 4.0f * z * z / (5.0f + c);
    c = z * z / (3.0f + c);
    const float a = z / (1.0f + c);
    if (upper) {
        return float(1.57079632679 - double(a));
    }
    if (lower) {
        return float(-1.57079632679 - double(a));
    }
    return a;
}

}  // namespace photo::qwd
