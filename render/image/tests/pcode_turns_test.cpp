// The colour p-code library's image turns: the eight orientations of every
// depth against pixman's nearest composite, the dispatchers' choice and
// ownership, nearest scaling, the 1-bit cells against a per-bit reading, the
// cases worked by hand, and every block released once when an allocation
// fails.

#include <gtest/gtest.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "render/core/memory.h"
#include "render/image/pcode_turns.h"
#include "render/image/rotate.h"
#include "render_standin/render_standin.h"
#include "render_standin/tracked_heap.h"
#include "turn_matrix.h"

namespace render::image::pc2 {
namespace {

using render_standin::TrackedHeap;

using turn_test::matrixOf;

// One orientation: its matrix, the member functions by family, and where
// result pixel (x', y') reads the w x h source as x = px x' + qx y' + rx,
// y = py x' + qy y' + ry (the r terms in units of w - 1 and h - 1).
struct Orientation {
    const char* name;
    // Matrix entries in the order matrixOf takes them; the dispatchers must arrive from these at
    // the same turn as the members listed below.
    float a, b, c, d;
    VORAImage* (*gray)(const VORAImage*);
    VORAImage* (*grayplus)(const VORAImage*);
    VORAImage* (*rgb)(const VORAImage*);
    // Integer coefficients of the source position; rxW and ryH are 0 or 1 and switch the offset
    // on. Rotate 90 reads x = y', y = h - 1 - x', so in a 3 x 2 image result pixel (0, 0) comes
    // from (0, 1).
    int px, qx, rxW, py, qy, ryH;
};

// Gives RGBRotate0 the one-argument shape the table needs. The 0 asks for a copy, so the result
// owns its pixels and can be released like the other turns' results.
VORAImage* rgbCopy(const VORAImage* image)
{
    return RGBRotate0(image, 0);
}

// The order matters: the index test picks rotate 90, 180 and 270 by their positions 1, 2 and 3.
const Orientation kOrientations[] = {
    {"rotate 0", 1, 0, 0, 1, GrayRotate0, GrayplusRotate0, rgbCopy, 1, 0, 0, 0, 1, 0},
    {"rotate 90", 0, 1, -1, 0, GrayRotate90, GrayplusRotate90, RGBRotate90, 0, 1, 0, -1, 0, 1},
    {"rotate 180", -1, 0, 0, -1, GrayRotate180, GrayplusRotate180, RGBRotate180, -1, 0, 1, 0, -1, 1},
    {"rotate 270", 0, -1, 1, 0, GrayRotate270, GrayplusRotate270, RGBRotate270, 0, -1, 1, 1, 0, 0},
    {"reflective 0", -1, 0, 0, 1, ReflectiveGrayRotate0, ReflectiveGrayplusRotate0, ReflectiveRGBRotate0, -1, 0, 1, 0,
     1, 0},
    {"reflective 90", 0, -1, -1, 0, ReflectiveGrayRotate90, ReflectiveGrayplusRotate90, ReflectiveRGBRotate90, 0, -1, 1,
     -1, 0, 1},
    {"reflective 180", 1, 0, 0, -1, ReflectiveGrayRotate180, ReflectiveGrayplusRotate180, ReflectiveRGBRotate180, 1, 0,
     0, 0, -1, 1},
    {"reflective 270", 0, 1, 1, 0, ReflectiveGrayRotate270, ReflectiveGrayplusRotate270, ReflectiveRGBRotate270, 0, 1,
     0, 1, 0, 0},
};

// When x' does not contribute to the source x, source columns become result rows, so width and
// height change places.
bool transposes(const Orientation& o)
{
    return o.px == 0;
}

// One plane of w x h pixels of `bytes` bytes (1 or 4), turned by pixman's
// nearest SRC composite into the orientation's result size.
std::vector<uint8_t> pixmanTurn(const Orientation& o, const std::vector<uint8_t>& plane, int32_t w, int32_t h,
                                int bytes)
{
    const pixman_format_code_t format = bytes == 4 ? PIXMAN_x8r8g8b8 : PIXMAN_a8;
    const int32_t rw = transposes(o) ? h : w;
    const int32_t rh = transposes(o) ? w : h;
    // pixman rows are whole 32-bit words.
    const int32_t inStride = (w * bytes + 3) / 4 * 4;
    // Rounds a row up to whole words: 3 one-byte pixels take 4 bytes, 5 take 8.
    const int32_t outStride = (rw * bytes + 3) / 4 * 4;
    std::vector<uint32_t> in(static_cast<size_t>(inStride) * h / 4 + 1);
    std::vector<uint32_t> out(static_cast<size_t>(outStride) * rh / 4 + 1);
    // The plane's rows are packed without gaps while pixman's are padded, so they are copied one
    // at a time.
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(reinterpret_cast<uint8_t*>(in.data()) + static_cast<size_t>(y) * inStride,
                    plane.data() + static_cast<size_t>(y) * w * bytes, static_cast<size_t>(w) * bytes);
    }
    pixman_image_t* src = pixman_image_create_bits(format, w, h, in.data(), inStride);
    pixman_image_t* dst = pixman_image_create_bits(format, rw, rh, out.data(), outStride);
    // Pixel centres: the source centre of result centre (X, Y). A term -X
    // pairs with the offset w - 1, which at centres becomes w.
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // A pixman transform maps result positions to source positions, the same direction as the
    // table's coefficients, so they go in without inversion. The last matrix row stays that of the
    // identity.
    t.matrix[0][0] = pixman_int_to_fixed(o.px);
    t.matrix[0][1] = pixman_int_to_fixed(o.qx);
    // With w = 3 and a term -X, the centre 0.5 of result column 0 reads 3 - 0.5 = 2.5, the centre
    // of source column 2.
    t.matrix[0][2] = pixman_int_to_fixed(o.rxW * w);
    t.matrix[1][0] = pixman_int_to_fixed(o.py);
    t.matrix[1][1] = pixman_int_to_fixed(o.qy);
    t.matrix[1][2] = pixman_int_to_fixed(o.ryH * h);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, rw, rh);
    // Only pixman's image objects are dropped here. The pixels belong to the two vectors, so `out`
    // can still be read below.
    pixman_image_unref(src);
    pixman_image_unref(dst);
    // Drops the row padding again, since the results it is compared with have rows of exactly
    // width x bytes.
    std::vector<uint8_t> result(static_cast<size_t>(rw) * rh * bytes);
    for (int32_t y = 0; y < rh; ++y) {
        std::memcpy(result.data() + static_cast<size_t>(y) * rw * bytes,
                    reinterpret_cast<uint8_t*>(out.data()) + static_cast<size_t>(y) * outStride,
                    static_cast<size_t>(rw) * bytes);
    }
    return result;
}

std::vector<uint8_t> randomBytes(std::mt19937& rng, size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes) {
        b = static_cast<uint8_t>(rng());
    }
    return bytes;
}

// Byte k of every pixel of `bytes` bytes.
std::vector<uint8_t> planeOf(const uint8_t* data, size_t pixels, int bytes, int k)
{
    // Lets a pixel layout be checked one byte at a time through pixman's 8-bit format, for the two
    // bytes of gray-plus and the fourth byte of RGB.
    std::vector<uint8_t> plane(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        plane[i] = data[i * bytes + k];
    }
    return plane;
}

void expectDescriptor(const VORAImage* result, const Orientation& o, int32_t w, int32_t h, int bytes, uint8_t depth)
{
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->width, transposes(o) ? h : w);
    EXPECT_EQ(result->height, transposes(o) ? w : h);
    // Rows must be packed without padding; the callers rely on it when they compare pixels x bytes
    // in one piece.
    EXPECT_EQ(result->rowBytes, result->width * bytes);
    EXPECT_EQ(result->depth, depth);
}

// A result is two blocks, the pixels and the descriptor, and the pixels go first because their
// address is in the descriptor. Use it only for results that own their pixels; one that shares
// them needs the descriptor freed alone.
void release(VORAImage* image)
{
    if (image != nullptr) {
        VORAMem_Free(image->baseAddr);
        VORAMem_Free(image);
    }
}

// Sizes that are not square show swapped width and height; the odd ones leave a remainder after
// any whole group of pixels and give 4-bit rows a spare nibble.
const std::pair<int32_t, int32_t> kSizes[] = {{1, 1}, {2, 2}, {3, 2}, {2, 3}, {5, 7}, {8, 6}, {17, 9}, {64, 33}};

TEST(PcodeTurns, EveryOrientationOfEveryDepthEqualsPixmansNearestComposite)
{
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 rng(108);
    for (const Orientation& o : kOrientations) {
        const GMatrix m = matrixOf(o.a, o.b, o.c, o.d);
        for (const auto& [w, h] : kSizes) {
            SCOPED_TRACE(std::string(o.name) + " " + std::to_string(w) + "x" + std::to_string(h));
            const auto pixels = static_cast<size_t>(w) * h;
            // 8-bit gray, straight and through the dispatcher; index 8 alike.
            std::vector<uint8_t> gray = randomBytes(rng, pixels);
            VORAImage grayImage{gray.data(), w, h, w, 8};
            const std::vector<uint8_t> expectGray = pixmanTurn(o, gray, w, h, 1);
            // Both calls are made before the loop body runs, so two results exist together and
            // each is released in its own pass.
            for (VORAImage* result : {o.gray(&grayImage), RotateGrayImage(&grayImage, &m, 0)}) {
                expectDescriptor(result, o, w, h, 1, 8);
                EXPECT_EQ(std::vector<uint8_t>(result->baseAddr, result->baseAddr + pixels), expectGray);
                release(result);
            }
            // Gray-plus: both bytes of a pixel move together.
            std::vector<uint8_t> plus = randomBytes(rng, pixels * 2);
            VORAImage plusImage{plus.data(), w, h, 2 * w, 254};
            for (VORAImage* result : {o.grayplus(&plusImage), RotateGrayplusImage(&plusImage, &m, 0)}) {
                expectDescriptor(result, o, w, h, 2, 254);
                for (int k = 0; k < 2; ++k) {
                    // pixman has no part in pairing the two bytes, so each is turned as a separate
                    // 8-bit plane. If both planes match, the pairs stayed together.
                    EXPECT_EQ(planeOf(result->baseAddr, pixels, 2, k),
                              pixmanTurn(o, planeOf(plus.data(), pixels, 2, k), w, h, 1));
                }
                release(result);
            }
            // RGB: the colour bytes as x8r8g8b8, the fourth byte as its own plane.
            std::vector<uint8_t> rgb = randomBytes(rng, pixels * 4);
            VORAImage rgbImage{rgb.data(), w, h, 4 * w, 124};
            for (VORAImage* result : {o.rgb(&rgbImage), RotateRGBImage(&rgbImage, &m, 0)}) {
                expectDescriptor(result, o, w, h, 4, 124);
                std::vector<uint8_t> colour(result->baseAddr, result->baseAddr + pixels * 4);
                std::vector<uint8_t> expectColour = pixmanTurn(o, rgb, w, h, 4);
                // The x in x8r8g8b8 marks the fourth byte as unused, so pixman's value there
                // proves nothing. It is cleared on both sides and compared below as a plane of its
                // own.
                for (size_t i = 0; i < pixels; ++i) {
                    colour[i * 4 + 3] = 0;
                    expectColour[i * 4 + 3] = 0;
                }
                EXPECT_EQ(colour, expectColour);
                EXPECT_EQ(planeOf(result->baseAddr, pixels, 4, 3),
                          pixmanTurn(o, planeOf(rgb.data(), pixels, 4, 3), w, h, 1));
                release(result);
            }
        }
    }
}

// Results past the caches' size are written with streamed stores: rows of
// odd length start off their 16-byte boundaries (the quarter turns of RGB
// pixels then store as they go, the 1404 rows of the other size allow
// streaming).
TEST(PcodeTurns, LargeTurnsAndMirrorsTurnAlike)
{
    std::mt19937 rng(8);
    struct Size {
        int32_t w, h;
        int bytes;
    };
    // Each image is a little over 8 MiB; 1501 x 1401 x 4 is 8411604 bytes. After a quarter turn,
    // 1404 pixels make rows of 5616 bytes, a multiple of 16, while 1401 make 5604, which is not.
    for (const Size& size : {Size{1501, 1401, 4}, Size{1501, 1404, 4}, Size{2101, 2003, 2}}) {
        const auto pixels = static_cast<size_t>(size.w) * size.h;
        std::vector<uint8_t> data = randomBytes(rng, pixels * size.bytes);
        const VORAImage image{data.data(), size.w, size.h, size.w * size.bytes,
                              static_cast<uint8_t>(size.bytes == 4 ? 24 : 254)};
        for (const Orientation& orientation : kOrientations) {
            // For 2-byte pixels this leaves rotate 180, reflective 0 and reflective 180, the turns
            // that keep width and height and still move pixels.
            if (size.bytes == 2 && (transposes(orientation) || (orientation.px == 1 && orientation.qy == 1))) {
                continue;
            }
            SCOPED_TRACE(std::string(orientation.name) + " " + std::to_string(size.bytes) + " " +
                         std::to_string(size.h));
            VORAImage* result = size.bytes == 4 ? orientation.rgb(&image) : orientation.grayplus(&image);
            ASSERT_NE(result, nullptr);
            const int32_t rw = transposes(orientation) ? size.h : size.w;
            const int32_t rh = transposes(orientation) ? size.w : size.h;
            // Limits the report to three failures, as a broken turn could differ at millions of
            // pixels.
            int wrong = 0;
            for (int32_t y = 0; y < rh && wrong < 3; ++y) {
                for (int32_t x = 0; x < rw; ++x) {
                    // These are whole pixel positions, not centres, so the offset is w - 1: rotate
                    // 180 reads column 1500 for result column 0.
                    const int32_t sx = orientation.px * x + orientation.qx * y + orientation.rxW * (size.w - 1);
                    const int32_t sy = orientation.py * x + orientation.qy * y + orientation.ryH * (size.h - 1);
                    const size_t at = (static_cast<size_t>(y) * rw + x) * size.bytes;
                    const size_t from = (static_cast<size_t>(sy) * size.w + sx) * size.bytes;
                    // The count goes up only on a mismatch, because the comparison stands first in
                    // the condition.
                    if (std::memcmp(result->baseAddr + at, data.data() + from, size.bytes) != 0 && wrong++ < 3) {
                        ADD_FAILURE() << x << "," << y;
                    }
                }
            }
            release(result);
        }
    }
}

// The index members exist for the three turns; the 4-bit ones keep nibbles.
TEST(PcodeTurns, IndexTurnsEqualPixmanAndKeepFourBitPixelsInNibbles)
{
    // Pairs the 8-bit and 4-bit members of one turn with the table entry that says which source
    // pixel each result pixel reads.
    struct IndexTurn {
        int orientation;  // in kOrientations
        VORAImage* (*index8)(const VORAImage*);
        VORAImage* (*index4)(const VORAImage*);
    };
    const IndexTurn turns[] = {{1, Index8Rotate90, Index4Rotate90},
                               {2, Index8Rotate180, Index4Rotate180},
                               {3, Index8Rotate270, Index4Rotate270}};
    std::mt19937 rng(4);
    for (const IndexTurn& t : turns) {
        const Orientation& o = kOrientations[t.orientation];
        const GMatrix m = matrixOf(o.a, o.b, o.c, o.d);
        for (const auto& [w, h] : kSizes) {
            SCOPED_TRACE(std::string(o.name) + " " + std::to_string(w) + "x" + std::to_string(h));
            const auto pixels = static_cast<size_t>(w) * h;
            std::vector<uint8_t> index = randomBytes(rng, pixels);
            const std::vector<uint8_t> expect8 = pixmanTurn(o, index, w, h, 1);
            // Depth 108 describes one-byte index pixels here, and the turn must hand the same code
            // back.
            VORAImage image8{index.data(), w, h, w, 108};
            VORAImage* result = t.index8(&image8);
            expectDescriptor(result, o, w, h, 1, 108);
            EXPECT_EQ(std::vector<uint8_t>(result->baseAddr, result->baseAddr + pixels), expect8);
            release(result);

            // Nibbles, with random bits in the unused low nibble of odd rows.
            const int32_t row = (w + 1) / 2;
            std::vector<uint8_t> packed = randomBytes(rng, static_cast<size_t>(row) * h);
            std::vector<uint8_t> expanded(pixels);
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    const uint8_t byte = packed[static_cast<size_t>(y) * row + x / 2];
                    // The even column is the high nibble. One byte for each pixel lets pixman turn
                    // the image in its 8-bit format.
                    expanded[static_cast<size_t>(y) * w + x] = (x & 1) == 0 ? byte >> 4 : byte & 0x0F;
                }
            }
            const std::vector<uint8_t> expect4 = pixmanTurn(o, expanded, w, h, 1);
            VORAImage image4{packed.data(), w, h, row, 104};
            result = t.index4(&image4);
            ASSERT_NE(result, nullptr);
            const int32_t rw = transposes(o) ? h : w;
            const int32_t rh = transposes(o) ? w : h;
            EXPECT_EQ(result->width, rw);
            EXPECT_EQ(result->height, rh);
            EXPECT_EQ(result->rowBytes, (rw + 1) / 2);
            EXPECT_EQ(result->depth, 104);
            for (int32_t y = 0; y < rh; ++y) {
                // An odd result width is read one column further to include the spare nibble,
                // which must be 0 even though the source's spare nibbles hold random bits.
                for (int32_t x = 0; x < rw + rw % 2; ++x) {
                    const uint8_t byte = result->baseAddr[static_cast<size_t>(y) * result->rowBytes + x / 2];
                    const uint8_t v = (x & 1) == 0 ? byte >> 4 : byte & 0x0F;
                    EXPECT_EQ(v, x < rw ? expect4[static_cast<size_t>(y) * rw + x] : 0) << x << "," << y;
                }
            }
            release(result);
            // The dispatcher turns, then frees the source data it took.
            VORAImage taken{static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(packed.size()), 0)), w, h, row,
                            4};
            std::memcpy(taken.baseAddr, packed.data(), packed.size());
            result = RotateIndex4Image(&taken, &m);
            ASSERT_NE(result, nullptr);
            // The cleared pointer shows the data was taken, so only the result is left to release.
            EXPECT_EQ(taken.baseAddr, nullptr);
            release(result);
        }
    }
}

TEST(PcodeTurns, AThreeByTwoGrayImageTurnsAsWorkedByHand)
{
    // Rows 1 2 3 and 4 5 6. A quarter turn reads each column from the bottom up, which gives 4 1,
    // 5 2 and 6 3. These expected rows depend on neither pixman nor the orientation table.
    uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    const VORAImage image{bytes, 3, 2, 3, 8};
    struct Case {
        VORAImage* (*member)(const VORAImage*);
        std::vector<uint8_t> rows;
    };
    const Case cases[] = {
        {GrayRotate90, {4, 1, 5, 2, 6, 3}},
        {GrayRotate270, {3, 6, 2, 5, 1, 4}},
        {GrayRotate180, {6, 5, 4, 3, 2, 1}},
        {ReflectiveGrayRotate0, {3, 2, 1, 6, 5, 4}},
        {ReflectiveGrayRotate90, {6, 3, 5, 2, 4, 1}},
        {ReflectiveGrayRotate180, {4, 5, 6, 1, 2, 3}},
        {ReflectiveGrayRotate270, {1, 4, 2, 5, 3, 6}},
    };
    for (const Case& c : cases) {
        // Traces the position in the list, since the members have no names to print.
        SCOPED_TRACE(&c - cases);
        VORAImage* result = c.member(&image);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(result->baseAddr, result->baseAddr + 6), c.rows);
        release(result);
    }
}

TEST(PcodeTurns, AThreePixelFourBitRowTurnsHalfWithItsSpareNibbleZero)
{
    uint8_t row[] = {0x12, 0x3F};  // the unused nibble holds junk
    const VORAImage image{row, 3, 1, 2, 4};
    VORAImage* result = Index4Rotate180(&image);
    ASSERT_NE(result, nullptr);
    // Pixels 1, 2, 3 become 3, 2, 1 followed by a zero nibble, so the bytes are 0x32 and 0x10.
    // Reversing all four nibbles would have put the junk F first, as 0xF3 and 0x21.
    EXPECT_EQ(result->baseAddr[0], 0x32);
    EXPECT_EQ(result->baseAddr[1], 0x10);
    release(result);
}

TEST(PcodeTurns, TheIdentityRGBTurnSharesWithTheFlagAndCopiesWithout)
{
    std::vector<uint8_t> pixels(4 * 6, 7);
    const VORAImage image{pixels.data(), 3, 2, 12, 24};
    const GMatrix unit = matrixOf(1, 0, 0, 1);
    VORAImage* shared = RotateRGBImage(&image, &unit, 1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->baseAddr, pixels.data());
    // Only the descriptor is freed; its pixels are still the vector's.
    VORAMem_Free(shared);
    VORAImage* copied = RotateRGBImage(&image, &unit, 0);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->baseAddr, pixels.data());
    EXPECT_EQ(std::memcmp(copied->baseAddr, pixels.data(), pixels.size()), 0);
    release(copied);
    // The gray identity always copies.
    const VORAImage gray{pixels.data(), 6, 4, 6, 8};
    VORAImage* grayCopy = RotateGrayImage(&gray, &unit, 1);
    ASSERT_NE(grayCopy, nullptr);
    EXPECT_NE(grayCopy->baseAddr, pixels.data());
    release(grayCopy);
}

TEST(PcodeTurns, IndexImagesServeOnlyTheUnitTypes)
{
    // Set up before the first allocation so that the blocks of this test are all counted.
    TrackedHeap heap;
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(6, 1));
    VORAImage image{data, 3, 2, 3, 8};
    // Type 1 (another diagonal matrix): nothing, nothing freed.
    const GMatrix diagonal = matrixOf(2, 0, 0, 3);
    // The two nulls below are meant for a diagonal matrix that is not the unit one, so the type is
    // confirmed before it is used.
    ASSERT_EQ(diagonal.type, GMat_Diag);
    EXPECT_EQ(RotateIndex8Image(&image, &diagonal), nullptr);
    // When no result is given, the source stays with the caller, unlike after a successful 4-bit
    // turn, which frees it.
    EXPECT_EQ(image.baseAddr, data);
    EXPECT_TRUE(heap.live(data));
    const GMatrix reflection = matrixOf(-1, 0, 0, 1);
    EXPECT_EQ(RotateIndex4Image(&image, &reflection), nullptr);
    EXPECT_TRUE(heap.live(data));
    // Type 3: a descriptor sharing the data.
    const GMatrix unit = matrixOf(1, 0, 0, 1);
    VORAImage* same = RotateIndex8Image(&image, &unit);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->baseAddr, data);
    // The result shares the pixels, so its descriptor is freed alone and the data must still be
    // live afterwards.
    VORAMem_Free(same);
    EXPECT_TRUE(heap.live(data));
    VORAMem_Free(data);
    // With the data freed just above, a count of 0 also proves that the refused calls left nothing
    // behind.
    EXPECT_EQ(heap.liveCount(), 0U);
}

// Nearest scaling: result (i, j) reads source (floor(i step), floor(j step))
// with step trunc(65536 / s), then the matrix's turn.
TEST(PcodeTurns, ScalingSamplesNearestThenTurnsAndKeepsTheDepth)
{
    uint8_t row[] = {10, 20, 30};
    const VORAImage image{row, 3, 1, 3, 8};
    // The fifth argument is the scale, given apart from the four matrix entries.
    const GMatrix oneAndAHalf = matrixOf(1.5F, 0, 0, 1.5F, 1.5F);
    // 65536 / 1.5 is 43690.67, cut to 43690. Result column 3 therefore reads 3 x 43690 = 131070,
    // just under 2 x 65536, and takes source pixel 1. Columns 0 to 4 read pixels 0, 0, 1, 1, 2.
    ASSERT_EQ(image::scaleGrid(3, 1, 1.5F, true)->step, 43690);
    VORAImage* wide = ScaleGrayImage(&image, &oneAndAHalf, 1);
    ASSERT_NE(wide, nullptr);
    // 3 x 1.5 = 4.5 gives 5 columns and 1 x 1.5 gives 2 rows.
    EXPECT_EQ(wide->width, 5);
    EXPECT_EQ(wide->height, 2);
    EXPECT_EQ(std::vector<uint8_t>(wide->baseAddr, wide->baseAddr + 5), (std::vector<uint8_t>{10, 10, 20, 20, 30}));
    release(wide);
    // Without the flag the size stays; the matrix still picks the turn.
    VORAImage* same = RotateGrayImage(&image, &oneAndAHalf, 0);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->width, 3);
    EXPECT_EQ(std::vector<uint8_t>(same->baseAddr, same->baseAddr + 3), (std::vector<uint8_t>{10, 20, 30}));
    release(same);

    uint8_t square[] = {1, 2, 3, 4, 5, 6};
    const VORAImage gray{square, 3, 2, 3, 8};
    const GMatrix twice = matrixOf(2, 0, 0, 2, 2);
    VORAImage* doubled = RotateGrayImage(&gray, &twice, 1);
    ASSERT_NE(doubled, nullptr);
    ASSERT_EQ(doubled->width, 6);
    ASSERT_EQ(doubled->height, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 6; ++x) {
            // At scale 2 the step is 32768, half a source pixel, so each source pixel fills a 2 x
            // 2 square.
            EXPECT_EQ(doubled->baseAddr[y * 6 + x], square[(y / 2) * 3 + x / 2]);
        }
    }
    release(doubled);
    // A quarter turn combined with scale 2: the image grows to 6 x 4 first and then turns to 4 x
    // 6.
    const GMatrix twiceTurned = matrixOf(0, 2, -2, 0, 2);
    VORAImage* turned = RotateGrayImage(&gray, &twiceTurned, 1);
    ASSERT_NE(turned, nullptr);
    ASSERT_EQ(turned->width, 4);
    ASSERT_EQ(turned->height, 6);
    // Result (x', y') is the enlarged image's (y', 3 - x').
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 4; ++x) {
            // Result (0, 0) is the enlarged (0, 3), which lies in source row 1, column 0, and
            // holds 4.
            EXPECT_EQ(turned->baseAddr[y * 4 + x], square[((3 - x) / 2) * 3 + y / 2]);
        }
    }
    release(turned);

    // An alpha image stays one: its depth code is kept through the scaling.
    std::vector<uint8_t> rgba(4 * 6, 9);
    const VORAImage alpha{rgba.data(), 3, 2, 12, 124};
    VORAImage* scaled = RotateRGBImage(&alpha, &twice, 1);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->depth, 124);
    release(scaled);
    // Scales that are not finite and positive give nothing.
    const GMatrix negative = matrixOf(-2, 1, 1, 2, -2);
    EXPECT_EQ(ScaleRGBImage(&alpha, &negative, 1), nullptr);
}

// A per-bit reading of the orientation's source pixel.
bool sourceBit(const std::vector<uint8_t>& bits, int32_t w, int32_t x, int32_t y)
{
    const int32_t row = (w + 7) / 8;
    // The leftmost pixel is the highest bit: x = 9 is bit 6 of the row's second byte.
    return ((bits[static_cast<size_t>(y) * row + x / 8] >> (7 - x % 8)) & 1) != 0;
}

TEST(PcodeTurns, OneBitCellsOfEveryOrientationEqualAPerBitReadingForWidthsOneToSeventy)
{
    std::mt19937 rng(70);
    for (const Orientation& o : kOrientations) {
        const GMatrix m = matrixOf(o.a, o.b, o.c, o.d);
        // Widths up to 70 pass through every count of spare bits in the last byte and beyond one
        // 64-bit word.
        for (int32_t w = 1; w <= 70; ++w) {
            const int32_t h = 1 + static_cast<int32_t>(rng() % 19);
            SCOPED_TRACE(std::string(o.name) + " " + std::to_string(w) + "x" + std::to_string(h));
            const int32_t row = (w + 7) / 8;
            // The spare bits at each row's end are random too, so a turn that carried them along
            // would set bits that must be 0.
            std::vector<uint8_t> bits = randomBytes(rng, static_cast<size_t>(row) * h);
            CImageCell* cell = RotateImageCache(static_cast<int16_t>(w), static_cast<int16_t>(h), bits.data(), &m, 0);
            ASSERT_NE(cell, nullptr);
            const int32_t rw = transposes(o) ? h : w;
            const int32_t rh = transposes(o) ? w : h;
            EXPECT_EQ(cell->GetWidth(), rw);
            const int32_t rowOut = (rw + 7) / 8;
            // The cell may hold more rows than the turn yields, as the mirrored glyph of the next
            // test does with 16 for 10. The loop therefore uses the cell's own height and expects
            // 0 in the extra rows and in the spare bits of each row.
            for (int32_t y = 0; y < cell->GetHeight(); ++y) {
                for (int32_t x = 0; x < 8 * rowOut; ++x) {
                    const bool bit =
                        ((cell->GetImage()[static_cast<size_t>(y) * rowOut + x / 8] >> (7 - x % 8)) & 1) != 0;
                    bool expect = false;
                    if (x < rw && y < rh) {
                        // The same position formula as for whole-byte pixels, applied to single
                        // bits.
                        const int32_t sx = o.px * x + o.qx * y + o.rxW * (w - 1);
                        const int32_t sy = o.py * x + o.qy * y + o.ryH * (h - 1);
                        expect = sourceBit(bits, w, sx, sy);
                    }
                    ASSERT_EQ(bit, expect) << x << "," << y;
                }
            }
            // The uncompressed copy holds the same rows.
            ASSERT_NE(cell->GetImageNoCmp(), nullptr);
            EXPECT_EQ(
                std::memcmp(cell->GetImageNoCmp(), cell->GetImage(), static_cast<size_t>(rowOut) * cell->GetHeight()),
                0);
            deleteObject(cell);
        }
    }
}

TEST(PcodeTurns, OneBitCasesWorkedByHand)
{
    // 10 x 3 turned a quarter: 10 rows of one byte, the column read upward
    // in the top three bits, the other five 0.
    const uint8_t bits[] = {0xFF, 0xC0, 0x00, 0x00, 0xAA, 0x80};
    std::vector<uint8_t> turned(10, 0);
    image::Rotate90(10, 3, bits, turned.data());
    for (int32_t x = 0; x < 10; ++x) {
        // Source row 2 has its even columns set, row 1 is empty and row 0 is full. Even x
        // therefore gives 0x80 + 0x20 = 0xA0 and odd x gives 0x20.
        const int expect = (sourceBit({bits, bits + 6}, 10, x, 2) ? 0x80 : 0) |
                           (sourceBit({bits, bits + 6}, 10, x, 1) ? 0x40 : 0) |
                           (sourceBit({bits, bits + 6}, 10, x, 0) ? 0x20 : 0);
        EXPECT_EQ(turned[static_cast<size_t>(x)], expect) << x;
    }
    // A 12-pixel row turned half keeps its four spare bits 0.
    const uint8_t row[] = {0xF0, 0x3F};
    uint8_t half[2] = {0, 0};
    image::Rotate180(12, 1, row, half);
    EXPECT_EQ(half[0], 0xC0);
    EXPECT_EQ(half[1], 0xF0);

    // Glyph cells: 10 x 20 a quarter turn gives 20 x 10 at (20, 0); the
    // transposing mirror gives 20 x 16 at (20, 10).
    std::vector<uint8_t> glyph(2 * 20, 0x5A);
    const GMatrix quarter = matrixOf(0, 1, -1, 0);
    CImageCell* cell = RotateImageCache(10, 20, glyph.data(), &quarter, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetWidth(), 20);
    EXPECT_EQ(cell->GetHeight(), 10);
    EXPECT_EQ(cell->GetOffsets()[0], 20);
    EXPECT_EQ(cell->GetOffsets()[1], 0);
    deleteObject(cell);
    const GMatrix mirror = matrixOf(0, -1, -1, 0);
    cell = RotateImageCache(10, 20, glyph.data(), &mirror, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->GetWidth(), 20);
    // The ten turned rows are held as 16, a whole number of eights, while the quarter turn above
    // kept 10.
    EXPECT_EQ(cell->GetHeight(), 16);
    EXPECT_EQ(cell->GetOffsets()[0], 20);
    EXPECT_EQ(cell->GetOffsets()[1], 10);
    deleteObject(cell);
    // No form for a 30-degree matrix.
    const GMatrix slanted = matrixOf(0.866F, 0.5F, -0.5F, 0.866F);
    EXPECT_EQ(RotateImageCache(10, 20, glyph.data(), &slanted, 1), nullptr);
}

TEST(PcodeTurns, EachFailingAllocationGivesNothingAndLeavesNoBlock)
{
    // A quarter turn, a mirror, a quarter turn at scale 2 and the identity, so that copying,
    // scaling and sharing paths all meet failing allocations.
    const GMatrix matrices[] = {matrixOf(0, 1, -1, 0), matrixOf(-1, 0, 0, 1), matrixOf(0, 2, -2, 0, 2),
                                matrixOf(1, 0, 0, 1)};
    // 308 bytes, enough for the widest layout used below, 7 rows of 44 bytes; the other kinds read
    // a part of it.
    std::vector<uint8_t> bytes(4 * 11 * 7, 3);
    for (const GMatrix& m : matrices) {
        for (int kind = 0; kind < 5; ++kind) {
            SCOPED_TRACE(std::to_string(kind) + " " + std::to_string(m.a) + "," + std::to_string(m.b));
            // Fails the first allocation, then the second, and so on. The loop ends at the first n
            // the call never reaches, so each of its allocations has failed once by then.
            for (uint64_t n = 1;; ++n) {
                // A new heap for each n keeps one round's blocks out of the next round's counts.
                TrackedHeap heap;
                auto* data = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes.size()), 1));
                VORAImage image{data, 11, 7, 0, 8};
                // Armed after the source is allocated, so the count starts with the allocations of
                // the call under test.
                render_standin::failAllocation(n);
                VORAImage* result = nullptr;
                CImageCell* cell = nullptr;
                switch (kind) {
                case 0:
                    image.rowBytes = 11;
                    result = RotateGrayImage(&image, &m, 1);
                    break;
                case 1:
                    image.rowBytes = 22;
                    image.depth = 254;
                    result = RotateGrayplusImage(&image, &m, 1);
                    break;
                case 2:
                    image.rowBytes = 44;
                    image.depth = 24;
                    result = RotateRGBImage(&image, &m, 0);
                    break;
                case 3:
                    // Eleven 4-bit pixels need (11 + 1) / 2 = 6 bytes a row.
                    image.rowBytes = 6;
                    image.depth = 4;
                    result = RotateIndex4Image(&image, &m);
                    break;
                default:
                    cell = RotateImageCache(11, 7, data, &m, 1);
                    break;
                }
                const bool failed = render_standin::allocationFailed();
                // Disarmed before the checks and the freeing, so nothing after the call can meet
                // the planned failure.
                render_standin::failAllocation(0);
                if (failed) {
                    EXPECT_EQ(result, nullptr);
                    EXPECT_EQ(cell, nullptr);
                    // The 4-bit dispatcher frees its source when it turns an image; after a
                    // failure it must still belong to the caller.
                    EXPECT_EQ(image.baseAddr, data);
                }
                // The identity may return a descriptor sharing the source pixels. Those are freed
                // once, through the image below, and not here as well.
                if (result != nullptr && result->baseAddr != data) {
                    VORAMem_Free(result->baseAddr);
                }
                VORAMem_Free(result);
                deleteObject(cell);
                // Frees through the image and not through `data`, because a successful 4-bit turn
                // has already freed the block and cleared this pointer.
                VORAMem_Free(image.baseAddr);
                EXPECT_EQ(heap.liveCount(), 0U);
                // Also requires that no block was freed that this heap did not give out, which a
                // count of live blocks alone would not show.
                EXPECT_EQ(heap.foreignFrees(), 0U);
                if (!failed) {
                    break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace render::image::pc2
