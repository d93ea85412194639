// The transforms' worked examples: interpolation weights, the gray path,
// white and black, padding, handle choice, empty and run-coded edge cases.

#include <gtest/gtest.h>

#include <random>

#include "band_run.h"
#include "transform_handles.h"

namespace colour_test {
namespace {

// Runs the colour transforms on inputs small enough to work out by hand. onePixel converts a
// single colour, while the band tests send rows of words through runModule and look at the four
// ink planes, the attribute plane and the flags. Planes start out filled with kCanary, so a byte
// still holding it was never written. A flag of -1 means that its plane got no ink, and 0 that it
// got some. The handles come from OpenHandle or, for the band tests, from a fixture that makes
// them with randomHandle.
Ink onePixel(CMControl* h, uint32_t r, uint32_t g, uint32_t b)
{
    Ink out{};
    // Red goes in the low byte and blue in the third, so (0x90, 0x60, 0x30) is sent as 0x306090.
    // EXPECT is used because ASSERT cannot return from a function that yields a value.
    EXPECT_EQ(CMTransformRGBtoCMYK___(h, r | g << 8 | b << 16, &out[0], &out[1], &out[2], &out[3], nullptr), kCMNoErr);
    return out;
}

TEST(ColourTransformExamples, OnePixelTable)
{
    // A 9-point LUT marking one node per plane: plane 0 at N(0,0,0), 1 at
    // N(0,0,1), 2 at N(1,0,1), 3 at N(1,1,1) of the cell of (10,10,11).
    const Bytes marked = lutRecord(9, [](int p, int i, int j, int k) {
        // Every plane holds 255 at one node and 0 elsewhere, so the ink of plane p is the weight
        // of that node alone. All four nodes belong to cell 0, since 10 and 11 are below the 32
        // levels of the first cell.
        const int at[4][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}};
        return static_cast<uint8_t>(i == at[p][0] && j == at[p][1] && k == at[p][2] ? 255 : 0);
    });
    // Diagonal nodes 40 + 10i; every other node 255 or 0.
    const auto diagonal = [](uint8_t off) {
        // Any use of a node off the diagonal would pull the result towards `off`, which is why the
        // cases run with both 255 and 0.
        return lutRecord(17, [off](int p, int i, int j, int k) {
            return static_cast<uint8_t>(i == j && j == k ? 40 + 10 * i + p : off);
        });
    };
    struct Case {
        const char* name;
        Bytes record;
        uint8_t intent;
        int32_t brightness;
        uint32_t r, g, b;
        Ink expect;
    };
    // In the first row, levels 10 and 11 weigh 10·65536/31 = 21140 and 23254, which gives 65536 -
    // 23254 = 42282, 23254 - 21140 = 2114, 0 and 21140. Level 100 on 17 points lies in cell 6 with
    // weight 5·4096 = 20480, so plane 0 gives 100 + 10·20480/65536 = 103. The gray rows have a
    // mean of 60, and 255 - 60 = 195.
    const Case cases[] = {
        // weights 42282, 2114, 0 and 21140, each times 255, shifted down
        {"(10,10,11) on 9 points takes the fourth row", marked, 0, 0, 10, 10, 11, {164, 8, 0, 82}},
        {"level 0 gives the first diagonal node", diagonal(255), 0, 0, 0, 0, 0, {40, 41, 42, 43}},
        {"equal levels ignore nodes off the diagonal", diagonal(255), 0, 0, 100, 100, 100, {103, 104, 105, 106}},
        {"the same with other off-diagonal nodes", diagonal(0), 0, 0, 100, 100, 100, {103, 104, 105, 106}},
        {"gray path: black only, 255 less the mean", diagonal(0), 0x81, 0, 30, 60, 90, {0, 0, 0, 195}},
        {"gray path with brightness keeps identity input curves", diagonal(0), 0x81, 20, 30, 60, 90, {0, 0, 0, 195}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenHandle h(blockWith({c.record}));
        ASSERT_EQ(h.result(), kCMNoErr);
        ASSERT_EQ(CMSetColorMatchIntent___(h.get(), c.intent), kCMNoErr);
        ASSERT_EQ(CMSetBrightness___(h.get(), c.brightness), kCMNoErr);
        // Comes after the setters, the same order as in randomHandle. A brightness of 0 leaves no
        // adjust flag set, so most rows run without the input stage.
        ASSERT_EQ(CMSettingEnable___(h.get()), kCMNoErr);
        EXPECT_EQ(onePixel(h.get(), c.r, c.g, c.b), c.expect);
    }
}

// Holds four handles for the band tests, made anew before each test. colour_ and other_ differ in
// grid size and attribute byte (1 and 2), so a test can tell from the output which of them
// converted a pixel.
class BandExamples : public testing::Test {
protected:
    void SetUp() override
    {
        // One seeded generator feeds all four handles in turn. Adding, removing or reordering a
        // call changes the LUT contents of every handle made after it.
        std::mt19937 rng(77);
        colour_ = randomHandle(rng, 17, 0x01, HandleKind::kPlain);
        other_ = randomHandle(rng, 9, 0x02, HandleKind::kPlain);
        gray_ = randomHandle(rng, 17, 0x00, HandleKind::kGray);
        grayAdjusted_ = randomHandle(rng, 17, 0x00, HandleKind::kGrayAdjusted);
        // A fatal failure here keeps the test body from running, so the tests can dereference the
        // handles without checking them.
        ASSERT_TRUE(colour_ && other_ && gray_ && grayAdjusted_);
    }
    std::unique_ptr<OpenHandle> colour_, other_, gray_, grayAdjusted_;
};

TEST_F(BandExamples, WhiteRowLeavesEveryPlaneEmpty)
{
    // White with attribute 1, the attribute of colour_. The LUT is random, so zeros in all planes
    // show that white does not take its ink from the nodes.
    const std::vector<uint32_t> words(10, 0x01FFFFFF);
    Planes out(1, 10);
    CMControl* const handles[4] = {colour_->get(), nullptr, nullptr, nullptr};
    ASSERT_EQ(runModule(Form::kBlock, handles, 1, 10, words, out), kCMNoErr);
    EXPECT_EQ(out.flags, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    for (std::size_t p = 0; p < 4; ++p) {
        // Only the ten pixels are counted, because a row of 10 takes 16 bytes in the plane. Zeros
        // here were really written, as untouched bytes hold kCanary.
        EXPECT_EQ(std::count(out.bytes[p].begin(), out.bytes[p].begin() + 10, 0), 10);
    }
}

TEST_F(BandExamples, OddWidthPadsRowsToEightAndSkipsAnInputWord)
{
    // Row 0: attributes 1, 2, 1; word 3 is the skipped pad; row 1 starts at 4.
    const uint32_t red = 0x000000FF;
    const std::vector<uint32_t> words = {0x01000000 | red, 0x02000000 | red, 0x01FFFFFF, 0xDEADBEEF,
                                         0x02FFFFFF,       0x02FFFFFF,       0x02000000, 0xDEADBEEF};
    Planes out(2, 3);
    CMControl* const handles[4] = {colour_->get(), other_->get(), nullptr, nullptr};
    ASSERT_EQ(runModule(Form::kBlock, handles, 2, 3, words, out), kCMNoErr);
    const std::vector<uint8_t> attributes(out.bytes[4].begin(), out.bytes[4].begin() + 16);
    // Each byte is the lowest bit of the attribute: 1, 2, 1 give 1, 0, 1, and the last pixel's bit
    // fills the row up to 8. Row 1 has attribute 2 throughout and gives zeros.
    EXPECT_EQ(attributes, (std::vector<uint8_t>{1, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Row 1 is white, white, then black of handle1 (attribute 2): row 1 began 4 words on.
    const uint8_t* nodes = other_->get()->lut.nodes;
    EXPECT_EQ(out.bytes[0][8], 0);
    EXPECT_EQ(out.bytes[0][10], nodes[0]);
    // A plane of 9 points has 9·9·9 = 729 nodes, so this is node (0, 0, 0) of the black plane.
    // Index 10 is pixel 2 of row 1, since that row starts at byte 8.
    EXPECT_EQ(out.bytes[3][10], nodes[3 * 729]);
    // Only the attribute plane is filled out to the padded width; the ink planes keep their old
    // bytes there.
    for (std::size_t x = 3; x < 8; ++x) {
        EXPECT_EQ(out.bytes[0][x], kCanary) << x;
        EXPECT_EQ(out.bytes[3][8 + x], kCanary) << x;
    }
}

TEST_F(BandExamples, UnmatchedAttributeUsesHandle0AndNullHandle3Fails)
{
    const uint32_t colourWord = 0x00204060;
    // The handles answer to attributes 1 and 2, so attribute 7 finds no match and falls back to
    // the first one.
    CMControl* const handles[4] = {colour_->get(), other_->get(), nullptr, nullptr};
    Planes unmatched(1, 1), direct(1, 1);
    ASSERT_EQ(runModule(Form::kBlock, handles, 1, 1, {0x07000000 | colourWord}, unmatched), kCMNoErr);
    // This form takes a single handle and chooses nothing by attribute, so it shows what colour_
    // gives for the same colour.
    ASSERT_EQ(runModule(Form::kRGBX, handles, 1, 1, {0x07000000 | colourWord}, direct), kCMNoErr);
    EXPECT_EQ(unmatched.bytes[0][0], direct.bytes[0][0]);
    EXPECT_EQ(unmatched.bytes[3][0], direct.bytes[3][0]);

    // Attribute 255 matches no set handle and selects the null fourth one.
    CMControl* const noHandle0[4] = {nullptr, colour_->get(), other_->get(), nullptr};
    Planes failed(1, 2);
    // The first pixel has attribute 1 and is converted by colour_, so the error can come only from
    // the second.
    EXPECT_EQ(runModule(Form::kBlock, noHandle0, 1, 2, {0x01000000 | colourWord, 0xFF000000 | colourWord}, failed),
              kCMCalcErr);
}

TEST_F(BandExamples, GrayPathBlackIsBlackInkOnlyInEveryForm)
{
    // Without adjustments black takes a shortcut, with them it goes through the input curves; both
    // ways must end in the same ink.
    for (CMControl* h : {gray_->get(), grayAdjusted_->get()}) {
        for (Form form : {Form::kBlock, Form::kRGBX, Form::kXRGB, Form::kRunCoded}) {
            SCOPED_TRACE(testing::Message()
                         << "form " << static_cast<int>(form) << " adjusted " << (h == grayAdjusted_->get()));
            // Black in RGBX words with attribute 0; XRGB takes any word below 256.
            const std::vector<uint32_t> words =
                form == Form::kXRGB ? std::vector<uint32_t>{0x00, 0xFF} : std::vector<uint32_t>{0, 0};
            CMControl* const handles[4] = {h, nullptr, nullptr, nullptr};
            Planes out(1, 2);
            ASSERT_EQ(runModule(form, handles, 1, 2, words, out), kCMNoErr);
            for (std::size_t x = 0; x < 2; ++x) {
                EXPECT_EQ((Ink{out.bytes[0][x], out.bytes[1][x], out.bytes[2][x], out.bytes[3][x]}),
                          (Ink{0, 0, 0, 255}));
            }
            // Black has the last flag, and it is the only one cleared, since zero ink does not
            // count as ink.
            EXPECT_EQ(out.flags, (std::array<int32_t, 4>{-1, -1, -1, 0}));
        }
    }
}

TEST_F(BandExamples, EmptyBandsReadNothing)
{
    for (Form form : {Form::kBlock, Form::kRGBX, Form::kXRGB, Form::kRunCoded}) {
        // No rows, no width, and neither: each alone must be enough to make the band empty.
        for (auto [rows, width] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
            SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " " << rows << "x" << width);
            Planes out(1, 8);
            auto planes = out.pointers();
            // Starts as an error, so success can only come from the call itself.
            int32_t result = kCMParamErr;
            CMControl* h = colour_->get();
            // The functions are called directly in order to pass a null input pointer; reading
            // even one word through it would crash the test.
            switch (form) {
            case Form::kBlock:
                result = CMBlockTransformRGBXtoCMYKX64___(h, nullptr, nullptr, nullptr, rows, width, nullptr,
                                                          planes.data(), out.flags.data());
                break;
            case Form::kRGBX:
                result = CMinteporatRGBXtoCMYKX___(h, rows, width, nullptr, planes.data(), out.flags.data());
                break;
            case Form::kXRGB:
                result = CMinteporatXRGBtoCMYKX___(h, rows, width, nullptr, planes.data(), out.flags.data());
                break;
            case Form::kRunCoded:
                result = CMinteporatRGBXtoCMYKX_C___(h, rows, width, nullptr, planes.data(), out.flags.data());
                break;
            }
            EXPECT_EQ(result, kCMNoErr);
            EXPECT_EQ(out.flags, (std::array<int32_t, 4>{-1, -1, -1, -1}));
            EXPECT_EQ(std::count(out.bytes[4].begin(), out.bytes[4].end(), kCanary),
                      static_cast<std::ptrdiff_t>(out.bytes[4].size()));
        }
    }
}

TEST_F(BandExamples, BadArgumentsAreRefused)
{
    // Valid input for four pixels, so that each call below is refused for its one bad argument.
    const std::vector<uint32_t> words(4, 0x00102030);
    Planes out(1, 4);
    auto planes = out.pointers();
    CMControl* h = colour_->get();
    EXPECT_EQ(
        CMBlockTransformRGBXtoCMYKX64___(h, nullptr, nullptr, nullptr, 1, 4, words.data(), nullptr, out.flags.data()),
        kCMParamErr);
    EXPECT_EQ(out.flags, (std::array<int32_t, 4>{-1, -1, -1, -1}));
    planes[2] = nullptr;
    EXPECT_EQ(CMinteporatRGBXtoCMYKX___(h, 1, 4, words.data(), planes.data(), out.flags.data()), kCMParamErr);
    // Takes fresh pointers to undo the null plane, which would otherwise be a second reason for
    // the refusals that follow.
    planes = out.pointers();
    EXPECT_EQ(CMinteporatXRGBtoCMYKX___(nullptr, 1, 4, words.data(), planes.data(), out.flags.data()), kCMParamErr);
    // A negative row count is an error, unlike a count of 0, which is an empty band and succeeds.
    EXPECT_EQ(CMinteporatRGBXtoCMYKX_C___(h, -1, 4, words.data(), planes.data(), out.flags.data()), kCMParamErr);
    EXPECT_EQ(CMinteporatXRGBtoCMYKX___(h, 1, 4, words.data(), planes.data(), nullptr), kCMParamErr);
    EXPECT_EQ(CMBlockTransformRGBDtoCMYK32___(), kCMNoErr);
    uint8_t r = 1;
    EXPECT_EQ(CMRGBControl___(nullptr, &r, &r, &r), kCMParamErr);
    Ink ink{};
    // A null handle is reported as kCMCalcErr by this function, where the band functions return
    // kCMParamErr.
    EXPECT_EQ(CMTransformRGBtoCMYK___(nullptr, 0, &ink[0], &ink[1], &ink[2], &ink[3], nullptr), kCMCalcErr);
    // Every plane stays untouched.
    EXPECT_EQ(std::count(out.bytes[0].begin(), out.bytes[0].end(), kCanary),
              static_cast<std::ptrdiff_t>(out.bytes[0].size()));
}

TEST_F(BandExamples, RunCountsAlwaysMoveOnAndStayInTheRow)
{
    const uint32_t colourWord = 0x00306090;
    struct Case {
        const char* name;
        std::vector<uint32_t> row;
        std::size_t filled;  // pixels that take the first word's ink
    };
    // In the first row the count bits are 0 and then 1, so two words fill one pixel each. In the
    // third, the next word is taken whole as the count and cut from 2^31 to the 3 pixels left. In
    // the fourth, 0x06 gives 3, but only one pixel remains.
    const Case cases[] = {
        {"a count of 0 fills one pixel", {colourWord, colourWord | 0x02000000, 0x00FFFFFF}, 2},
        {"a count word past the row end counts as one", {0x00FFFFFF, 0x00FFFFFF, colourWord | 0x10000000}, 1},
        {"a count of 2^31 stops at the row end", {colourWord | 0x10000000, 0x80000000, 0x00FFFFFF}, 3},
        {"a count of 3 from bits 1 and 2 stops at the row end", {0x00FFFFFF, 0x00FFFFFF, colourWord | 0x06000000}, 1},
        {"bit 5 on the first word blanks the row", {colourWord | 0x20000000, colourWord, colourWord}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMControl* const handles[4] = {colour_->get(), nullptr, nullptr, nullptr};
        Planes out(2, 3), expected(2, 3);
        std::vector<uint32_t> words = c.row;
        // The second row repeats the first, so the path that reuses the row above runs as well.
        // Rows follow each other directly here: at width 3 no pad word is skipped, unlike in the
        // block form.
        words.insert(words.end(), c.row.begin(), c.row.end());
        ASSERT_EQ(runModule(Form::kRunCoded, handles, 2, 3, words, out), kCMNoErr);
        runReference(Form::kRunCoded, handles, 2, 3, words, expected);
        EXPECT_EQ(out.bytes, expected.bytes);
        // The three bytes of colourWord, lowest first.
        const Ink ink = onePixel(colour_->get(), 0x90, 0x60, 0x30);
        std::size_t same = 0;
        for (std::size_t x = 0; x < 3; ++x) {
            same += Ink{out.bytes[0][x], out.bytes[1][x], out.bytes[2][x], out.bytes[3][x]} == ink ? 1 : 0;
        }
        EXPECT_EQ(same, c.filled);
        EXPECT_EQ(out.bytes[0][3], kCanary);
    }
}

TEST_F(BandExamples, PseudoFormComplementsWholePaddedRows)
{
    const int rows = 2, width = 5;
    // Two rows of width 5 take 8 bytes each, so the gray input has to supply the padding bytes
    // too.
    std::vector<uint8_t> gray(16);
    for (std::size_t i = 0; i < gray.size(); ++i) {
        gray[i] = static_cast<uint8_t>(i * 17);
    }
    Planes out(rows, width);
    auto planes = out.pointers();
    ASSERT_EQ(CMinteporatRGBXtoCMYKX_PSEUDO___(rows, width, gray.data(), planes.data(), 0x5A, out.flags.data()),
              kCMNoErr);
    for (std::size_t i = 0; i < 16; ++i) {
        // The complement is made as an int and must be cut back to a byte before comparing. Bytes
        // 5 to 7 of each row are padding and are complemented like the rest.
        EXPECT_EQ(out.bytes[3][i], static_cast<uint8_t>(~gray[i])) << i;
        // The attribute is stored whole, not reduced to its lowest bit as in the block form.
        EXPECT_EQ(out.bytes[4][i], 0x5A);
        EXPECT_EQ(out.bytes[0][i], kCanary);
    }
    EXPECT_EQ(out.bytes[3][16], kCanary);
    EXPECT_EQ(out.flags, (std::array<int32_t, 4>{-1, -1, -1, 0}));
}

TEST_F(BandExamples, GrayToBlackLooksUpTheGrayTable)
{
    const int rows = 3, width = 9;
    // A width of 9 is padded to 16, in the input as well as in the output.
    std::vector<uint8_t> gray(3 * 16), black(3 * 16, kCanary);
    for (std::size_t i = 0; i < gray.size(); ++i) {
        gray[i] = static_cast<uint8_t>(i * 37);
    }
    uint8_t table[256];
    ASSERT_EQ(CMGetGrayTable___(gray_->get(), table), kCMNoErr);
    ASSERT_EQ(CMBlockTransformGraytoK64___(gray_->get(), rows, width, gray.data(), black.data()), kCMNoErr);
    for (std::size_t i = 0; i < black.size(); ++i) {
        // Only the first 9 of every 16 bytes are pixels. The padding stays untouched, in contrast
        // to the pseudo form above.
        EXPECT_EQ(black[i], i % 16 < 9 ? table[gray[i]] : kCanary) << i;
    }
    EXPECT_EQ(CMBlockTransformGraytoK64___(gray_->get(), rows, width, gray.data(), nullptr), kCMParamErr);
}

}  // namespace
}  // namespace colour_test
