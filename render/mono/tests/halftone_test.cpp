// Halftone pattern generation: the pattern sizes, the dot rule for gray
// levels and gray screen images in the 1-bit and PGI forms against a
// dot-by-dot reference, composites, bad screens and memory refusals.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render/core/memory.h"
#include "render/mono/halftone.h"
#include "render_standin/render_standin.h"
#include "test_support/run_command.h"

namespace render::mono {
namespace {

// Checks the halftone pattern builders against a dot rule worked out in the test itself. Screen
// holds a threshold array and the VORADither that points into it, which the tests hand to the
// gray, image and PGI makers; bit then reads single dots back from the packed planes.
// expectImageHalftone rebuilds the size and the dots expected of an image pattern, while the other
// tests cover least common multiples, composites, refused screens and failing allocations. A
// pattern that comes back goes to freeHalftone once its checks are done.
struct Screen {
    Screen(uint16_t width, uint16_t height, std::vector<uint8_t> values) : thresholds(std::move(values))
    {
        // Sizes the vector before its address is taken, since a later resize could move the
        // storage and leave dither.thresholds dangling. A list that is too short is filled up with
        // zero thresholds.
        thresholds.resize(size_t(width) * height);
        dither = VORADither{width, height, thresholds.data()};
    }
    static Screen random(uint16_t width, uint16_t height, uint32_t seed)
    {
        std::mt19937 rng(seed);
        std::vector<uint8_t> v(size_t(width) * height);
        for (auto& t : v) {
            t = uint8_t(rng());
        }
        // The object is built directly in the caller's variable, so dither points into that
        // variable's own vector. A copy would keep pointing into the source's vector.
        return Screen(width, height, v);
    }
    std::vector<uint8_t> thresholds;
    VORADither dither;
};

int bit(const uint8_t* plane, int32_t rowBytes, int32_t x, int32_t y)
{
    // The leftmost dot is the top bit of its byte: x = 10 reads byte 1 shifted right by 5.
    return (plane[size_t(y) * size_t(rowBytes) + size_t(x / 8)] >> (7 - x % 8)) & 1;
}

TEST(MonoHalftone, LeastCommonMultiples)
{
    EXPECT_EQ(LCM(6, 4), 12);
    EXPECT_EQ(LCM(4, 6), 12);
    // The result counts 32-bit words, not pixels: 96 and 32 meet at 96, which is 3 words. LCM8
    // counts bytes the same way: 12 and 8 meet at 24, or 3 bytes.
    EXPECT_EQ(LCM32(96), 3);
    EXPECT_EQ(LCM32(64), 2);
    EXPECT_EQ(LCM8(12), 3);
    EXPECT_EQ(LCM8(16), 2);
    // The old loop never ended for these: refused.
    for (auto [a, b] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-6, 4}, std::pair{6, -4}}) {
        SCOPED_TRACE(::testing::Message() << a << " " << b);
        EXPECT_EQ(LCM(a, b), 0);
    }
}

// Sends the seeded pairs through one python3 process and reads one answer per pair in the same
// order, so the index i ties each answer to its pair.
TEST(MonoHalftone, LeastCommonMultiplesAgreeWithPython)
{
    std::mt19937 rng(93);
    std::uniform_int_distribution<int32_t> side(1, 40000);
    std::ostringstream pairs;
    std::vector<int32_t> ours;
    for (int i = 0; i < 100000; ++i) {
        const int32_t a = side(rng) % (i % 2 == 0 ? 40000 : 300) + 1;
        const int32_t b = side(rng) % (i % 3 == 0 ? 40000 : 200) + 1;
        pairs << a << ' ' << b << '\n';
        ours.push_back(LCM(a, b));
    }
    const auto result = test_support::runCommand(
        {"python3", "-c", "import math,sys\nfor l in sys.stdin:\n a,b=map(int,l.split())\n print(math.lcm(a,b))"},
        pairs.str());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::istringstream theirs(result.out);
    for (size_t i = 0; i < ours.size(); ++i) {
        int64_t expected = 0;
        ASSERT_TRUE(theirs >> expected);
        // Past 31 bits a multiple is refused (0).
        ASSERT_EQ(ours[i], expected > INT32_MAX ? 0 : expected) << "pair " << i;
    }
}

// A pattern row must hold whole screen rows and whole 32-bit words, or it would not repeat without
// a seam. A 5-wide screen therefore needs 160 pixels, 20 bytes, and a 12-wide one 96 pixels, 12
// bytes.
TEST(MonoHalftone, GrayPatternsAreAsWideAsTheScreenAndThirtyTwoPixels)
{
    struct Case {
        uint16_t screenWidth;
        int32_t rowBytes;
    };
    for (const Case& c : {Case{16, 4}, Case{12, 12}, Case{32, 4}, Case{5, 20}, Case{96, 12}}) {
        SCOPED_TRACE(c.screenWidth);
        const Screen s = Screen::random(c.screenWidth, 3, c.screenWidth);
        vora::VORAImage* p = MakeHalftoneFromGray(100, &s.dither, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->rowBytes, c.rowBytes);
        EXPECT_EQ(p->width, c.rowBytes * 8);
        EXPECT_EQ(p->height, 3);
        EXPECT_EQ(p->depth, 255);
        for (int32_t y = 0; y < p->height; ++y) {
            for (int32_t x = 0; x < p->width; ++x) {
                // Gray 100 is neither black nor white, so the bare comparison is the full rule
                // here. Only x wraps, because the pattern is exactly as high as the screen.
                ASSERT_EQ(bit(p->baseAddr, p->rowBytes, x, y),
                          s.thresholds[size_t(y) * c.screenWidth + x % c.screenWidth] >= 100);
            }
        }
        freeHalftone(p);
    }
}

TEST(MonoHalftone, BlackSetsEveryDotWhiteNoneAndAnEqualThresholdSetsIt)
{
    // Against these thresholds gray 100 gives the dots 0 1 1 1, twice in a byte, so 0x77; gray 101
    // gives 0 0 1 1, so 0x33. White must be a case of its own, as the last threshold, 255, would
    // otherwise set a dot for gray 255.
    const Screen s(4, 1, {0, 100, 101, 255});
    const uint8_t table[256] = {};  // every gray to black
    struct Case {
        uint8_t gray;
        const uint8_t* table;
        uint8_t first;  // first byte: the screen row twice
    };
    for (const Case& c : {Case{0, nullptr, 0xFF}, Case{255, nullptr, 0x00}, Case{100, nullptr, 0x77},
                          Case{101, nullptr, 0x33}, Case{200, table, 0xFF}}) {
        SCOPED_TRACE(int(c.gray));
        vora::VORAImage* p = MakeHalftoneFromGray(c.gray, &s.dither, c.table);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->baseAddr[0], c.first);
        EXPECT_EQ(p->baseAddr[3], c.first);
        freeHalftone(p);
    }
    // In the PGI form one pixel uses three thresholds and stores how many of them set a dot, split
    // over two planes. Gray 100 is reached by 200 and 250, which is 2: low bit 0, high bit 1. Gray
    // 220 is reached by 250 alone: low 1, high 0.
    const Screen three(3, 1, {10, 200, 250});
    for (auto [gray, low, high] : {std::tuple{0, 1, 1}, std::tuple{255, 0, 0}, std::tuple{100, 0, 1},
                                   std::tuple{220, 1, 0}, std::tuple{5, 1, 1}}) {
        SCOPED_TRACE(gray);
        IMMDPGIImage* p = MakeHalftoneFromGrayPGI(uint8_t(gray), &three.dither, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->rowBytes, 4);
        EXPECT_EQ(bit(p->data, 4, 31, 0), low);
        EXPECT_EQ(bit(p->data2, 4, 31, 0), high);
        freeHalftone(p);
    }
}

// The dot rule pixel by pixel, for both forms.
void expectImageHalftone(const vora::VORAImage& image, const Screen& s, const uint8_t* table, bool pgi)
{
    // Three thresholds make one PGI pixel, so a 12-wide screen repeats every 4 pixels.
    const int32_t pixels = pgi ? s.dither.width / 3 : s.dither.width;
    // Both repeats are counted in words before they are combined. A 10-wide image takes 5 words
    // and a 16-wide screen 1, so the row has 5 words, 20 bytes or 160 pixels.
    const int32_t rowBytes = LCM(LCM32(image.width), LCM32(pixels)) * 4;
    const int32_t height = LCM(image.height, s.dither.height);
    vora::VORAImage* one = pgi ? nullptr : MakeHalftoneFromImage(&image, &s.dither, table);
    IMMDPGIImage* two = pgi ? MakeHalftoneFromImagePGI(&image, &s.dither, table) : nullptr;
    ASSERT_TRUE(one != nullptr || two != nullptr);
    EXPECT_EQ(pgi ? two->rowBytes : one->rowBytes, rowBytes);
    EXPECT_EQ(pgi ? two->height : one->height, height);
    EXPECT_EQ(pgi ? two->depth : one->depth, 8);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < rowBytes * 8; ++x) {
            uint8_t level = image.baseAddr[size_t(y % image.height) * size_t(image.rowBytes) + size_t(x % image.width)];
            level = table != nullptr ? table[level] : level;
            const uint8_t* t = s.thresholds.data() + size_t(y % s.dither.height) * s.dither.width;
            if (!pgi) {
                // Level 255 needs its own test because a threshold of 255 would pass the
                // comparison. Level 0 needs none, since each threshold is at least 0.
                ASSERT_EQ(bit(one->baseAddr, rowBytes, x, y), level != 255 && t[x % pixels] >= level) << x << "," << y;
                continue;
            }
            const uint8_t* three = t + (x % pixels) * 3;
            const int n = level == 0     ? 3
                          : level == 255 ? 0
                                         : (three[0] >= level) + (three[1] >= level) + (three[2] >= level);
            // The low plane holds the odd part of the count and the high plane the two: 1 sets low
            // only, 2 high only, 3 both.
            ASSERT_EQ(bit(two->data, rowBytes, x, y), n & 1) << x << "," << y;
            ASSERT_EQ(bit(two->data2, rowBytes, x, y), n >= 2 ? 1 : 0) << x << "," << y;
        }
    }
    freeHalftone(one);
    freeHalftone(two);
}

TEST(MonoHalftone, ScreenImagesRepeatImageAndScreenIndependently)
{
    std::mt19937 rng(7);
    uint8_t table[256];
    // Maps the levels in falling order from 255 down to 128; entry 0 is then forced to 0, so toned
    // images can still hold solid black.
    for (int i = 0; i < 256; ++i) {
        table[i] = uint8_t(255 - i / 2);
    }
    table[0] = 0;
    struct Case {
        int32_t width, height;
        uint16_t screenWidth, screenHeight;
        bool pgi;
        bool useTable;
    };
    for (const Case& c :
         {Case{10, 3, 16, 4, false, false}, Case{7, 5, 12, 3, false, true}, Case{33, 2, 8, 8, false, false},
          Case{10, 3, 12, 4, true, false}, Case{5, 7, 9, 2, true, true}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " screen " << c.screenWidth << " pgi " << c.pgi);
        // Three extra bytes end each row, so a reader that steps by the width instead of rowBytes
        // drifts into the padding and fails.
        std::vector<uint8_t> pixels(size_t(c.width + 3) * c.height);
        for (auto& p : pixels) {
            const uint32_t r = rng();
            // About a fifth of the pixels are white and a ninth black, so both special levels meet
            // many different thresholds.
            p = r % 5 == 0 ? 255 : r % 7 == 0 ? 0 : uint8_t(r >> 8);
        }
        const vora::VORAImage image{pixels.data(), c.width, c.height, c.width + 3, 8};
        const Screen s = Screen::random(c.screenWidth, c.screenHeight, c.screenWidth * 31u);
        expectImageHalftone(image, s, c.useTable ? table : nullptr, c.pgi);
    }
    // Ten pixels through a 16-wide screen: 160 pixels, 20 row bytes.
    std::vector<uint8_t> pixels(10, 255);
    const vora::VORAImage image{pixels.data(), 10, 1, 10, 8};
    const Screen s(16, 1, std::vector<uint8_t>(16, 255));
    vora::VORAImage* p = MakeHalftoneFromImage(&image, &s.dither, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->rowBytes, 20);
    EXPECT_EQ(p->baseAddr[0], 0);  // 255 under a threshold of 255 sets no dot
    freeHalftone(p);
}

TEST(MonoHalftone, CompositesTakeForegroundWhereTheMaskIsSet)
{
    std::vector<uint8_t> fgBytes(16), bgBytes(16), maskBytes(8);
    for (size_t i = 0; i < 16; ++i) {
        fgBytes[i] = uint8_t(0x10 + i);
        bgBytes[i] = uint8_t(0xA0 + i);
    }
    // Row 0: all ones then all zeros; row 1: a mixed word.
    const uint8_t m[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0x0F, 0x00, 0xFF};
    std::copy(m, m + 8, maskBytes.begin());
    vora::VORAImage fg{fgBytes.data(), 64, 2, 8, 255};
    vora::VORAImage bg{bgBytes.data(), 64, 2, 8, 255};
    vora::VORAImage mask{maskBytes.data(), 32, 2, 4, 1};
    vora::VORAImage* c = MakeCompositeHalftone(&fg, &bg, &mask);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rowBytes, 8);
    EXPECT_EQ(c->height, 2);
    // The depth differs by kind of pattern: 255 from a gray, 8 from an image and 0 from a
    // composite.
    EXPECT_EQ(c->depth, 0);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t i = 0; i < 8; ++i) {
            // The mask is 4 bytes wide and the patterns 8, so its word is used twice in a row. Row
            // 0 thus takes the foreground throughout, and only row 1 mixes.
            const uint8_t mb = maskBytes[size_t(y) * 4 + size_t(i % 4)];
            const uint8_t expected = uint8_t((fgBytes[size_t(y) * 8 + i] & mb) | (bgBytes[size_t(y) * 8 + i] & ~mb));
            EXPECT_EQ(c->baseAddr[size_t(y) * 8 + i], expected) << y << "," << i;
        }
    }
    freeHalftone(c);

    // The second planes are swapped between foreground and background, so a composite that mixed
    // up its planes would give other bytes.
    IMMDPGIImage pfg{fgBytes.data(), bgBytes.data(), 64, 2, 8, 255};
    IMMDPGIImage pbg{bgBytes.data(), fgBytes.data(), 64, 2, 8, 255};
    IMMDPGIImage* p = MakeCompositeHalftonePGI(&pfg, &pbg, &mask);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->data[0], fgBytes[0]);
    EXPECT_EQ(p->data2[0], bgBytes[0]);
    // Byte 12 is byte 4 of row 1, where the repeated mask is 0xF0: the high nibble comes from the
    // foreground and the low one from the background, in both planes.
    EXPECT_EQ(p->data[12], (fgBytes[12] & 0xF0) | (bgBytes[12] & 0x0F));
    EXPECT_EQ(p->data2[12], (bgBytes[12] & 0xF0) | (fgBytes[12] & 0x0F));
    freeHalftone(p);
}

TEST(MonoHalftone, BadScreensAreRefused)
{
    std::vector<uint8_t> values(size_t(16383) * 2, 128);
    struct Case {
        const char* name;
        VORADither dither;
        bool pgi;
    };
    // The wide screens are odd, so the pattern needs as many words as the screen has pixels. Width
    // 2049 takes only 8196 row bytes but 65568 pixels; 16383 takes 65532 row bytes, and the PGI
    // case, with 8193 pixels, takes 32772.
    const Case cases[] = {
        {"no width", {0, 4, values.data()}, false},
        {"no height", {16, 0, values.data()}, false},
        {"no thresholds", {16, 4, nullptr}, false},
        {"PGI width not a multiple of 3", {16, 4, values.data()}, true},
        {"row past 16 bits", {16383, 1, values.data()}, false},
        {"pattern width past 16 bits", {2049, 1, values.data()}, false},
        {"PGI row past 16 bits", {3 * 8193, 1, values.data()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(screenUsable(c.dither, c.pgi));
        if (c.pgi) {
            EXPECT_EQ(MakeHalftoneFromGrayPGI(100, &c.dither, nullptr), nullptr);
        } else {
            EXPECT_EQ(MakeHalftoneFromGray(100, &c.dither, nullptr), nullptr);
        }
    }
    // A pattern past 16 MB a plane: 4095 x 4096 rows of 4096 bytes.
    std::vector<uint8_t> pixels(size_t(1024) * 4095, 0);
    // The heights share no factor, so the pattern would need 4095 * 4096 = 16773120 rows. At 32
    // words, 128 bytes, a row that is 2146959360 bytes, still below 2^31, so a check for signed
    // 32-bit overflow alone would let it through.
    const vora::VORAImage tall{pixels.data(), 1024, 4095, 1024, 8};
    std::vector<uint8_t> screen(size_t(32) * 4096, 0);
    const VORADither deep{32, 4096, screen.data()};
    EXPECT_EQ(MakeHalftoneFromImage(&tall, &deep, nullptr), nullptr);
}

TEST(MonoHalftone, NothingIsLeftWhenMemoryRunsOut)
{
    const Screen s = Screen::random(9, 2, 3);
    std::vector<uint8_t> pixels(20, 7);
    const vora::VORAImage image{pixels.data(), 5, 4, 5, 8};
    // Moves the failure through the allocations one by one; each must end in a null result,
    // whichever step it hits. The count is set again before each maker.
    for (uint64_t n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        EXPECT_EQ(MakeHalftoneFromGrayPGI(50, &s.dither, nullptr), nullptr);
        render_standin::failAllocation(n);
        EXPECT_EQ(MakeHalftoneFromImagePGI(&image, &s.dither, nullptr), nullptr);
        // The 1-bit form has one plane where the PGI form has two, so it is tried with one failure
        // fewer.
        if (n <= 2) {
            render_standin::failAllocation(n);
            EXPECT_EQ(MakeHalftoneFromGray(50, &s.dither, nullptr), nullptr);
        }
    }
    // Switches the failures off, so that later tests can allocate again.
    render_standin::failAllocation(0);
}

}  // namespace
}  // namespace render::mono
