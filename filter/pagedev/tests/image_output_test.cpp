// The image component into a memory writer, decoded back: every image
// kind, colour keys, soft masks, stencil masks, the size cap, short masks
// and the CTM after each call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fake_models.h"
#include "filter/interp/gfx_path.h"
#include "filter/pagedev/image_render.h"
#include "image_fixture.h"

using image_test::Bench;
using image_test::BytesStream;

namespace {

// w x h RGB samples, each pixel different.
std::string rgbSamples(int w, int h)
{
    // Pixel i is (40 * i, 100, 255 - i), each cut to a byte: pixel 7 has red 280 - 256 = 24. Red
    // and blue together repeat after 256 pixels, so only small images have a distinct colour in
    // each place.
    std::string s;
    for (int i = 0; i < w * h; ++i) {
        s.push_back(char(i * 40));
        s.push_back(char(100));
        s.push_back(char(255 - i));
    }
    return s;
}

bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

size_t countPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    // rfind with position 0 can match at the very start only, which makes it a starts-with test
    // that does not search the rest of the line.
    return size_t(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

void drawRGB(Bench& b, int w, int h, int kind, int* maskColors = nullptr, const std::string* samples = nullptr)
{
    // Without samples of its own a call gets the generated w x h pattern. Passing an empty string
    // is different: it gives the component a stream that ends at once.
    BytesStream str(samples != nullptr ? *samples : rgbSamples(w, h));
    std::unique_ptr<GfxImageColorMap> map(image_test::rgbMap());
    b.images.drawImage(&b.state, nullptr, &str, w, h, map.get(), maskColors, 0, kind);
}

// A colour job at 1200 dpi (drawing mode 3) on a made-up model that has it.
std::unique_ptr<filter::job::GlobalVPParams> job1200()
{
    constexpr int16_t kModel = 4323;
    // The fake table stays set after this function returns, because the job's services point at
    // it; the test that uses the job empties it at the end.
    filter::job::test::setFakeModels({{.id = kModel, .edit = [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
                                           env.mResolutionCount = 1;
                                           env.mResolutionList[0] = 3;
                                           env.mResolutionDefault = 3;
                                           env.mSuperFineSupport = 1;
                                           env.mColorPrinter = 1;
                                       }}});
    filter::job::testing::OfflineJob offline;
    offline.options = "KlxpageResolution=3";
    auto services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kModel));
    services.modelTables = &filter::job::test::fakeModelCalls();
    return filter::job::testing::makeOfflineJob(offline, std::move(services));
}

std::array<double, 6> ctmOf(GfxState& state)
{
    // getCTM returns a pointer to the matrix, so the values are copied; comparing through the
    // pointer later would compare the matrix with itself.
    const double* m = state.getCTM();
    return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

}  // namespace

TEST(ImageOutput, UprightImageGoesDirectWithColourCorrectionElseRenderedAtBoxSize)
{
    const std::string samples = rgbSamples(4, 2);
    {
        SCOPED_TRACE("colour correction on: the printer scales the samples");
        Bench b;
        // This setting alone separates the two blocks: with it the samples go out as they are,
        // without it they are first drawn at the size of the box.
        b.params->userParams().record().colorCorrection.colorCorrectionType = 1;
        b.setCTM(40, 0, 0, 20, 100, 100);
        drawRGB(b, 4, 2, 0);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_TRUE(has(d.lines, "X 100"));
        // Counted from the top of the page: 1000 - (100 + 20) = 880.
        EXPECT_TRUE(has(d.lines, "Y 880"));
        // The samples' size, 4 by 2, comes before the size on the page, 40 by 20; in the second
        // block both pairs are 40 by 20 because the scaling is already done.
        EXPECT_TRUE(has(d.lines, "scrI 2;102;0;30;4;2;40;20;0"));
        ASSERT_EQ(d.blocks.size(), 1u);
        ASSERT_TRUE(d.blocks[0].decoded);
        EXPECT_EQ(std::string(d.blocks[0].data.begin(), d.blocks[0].data.end()), samples);
        EXPECT_EQ(b.images.directImage, 1);
    }
    {
        SCOPED_TRACE("colour correction off: drawn into the box first");
        Bench b;
        b.setCTM(40, 0, 0, 20, 100, 100);
        drawRGB(b, 4, 2, 0);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_TRUE(has(d.lines, "scrI 2;102;0;30;40;20;40;20;0"));
        ASSERT_EQ(d.blocks.size(), 1u);
        const auto& rows = d.blocks[0].data;
        ASSERT_EQ(rows.size(), 40u * 20 * 3);
        // Box pixel (0, 0) is sample 0; (39, 19) is sample 7.
        EXPECT_EQ(std::string(rows.begin(), rows.begin() + 3), samples.substr(0, 3));
        // Sample 7 is the last of the eight and starts at byte 7 * 3 = 21.
        EXPECT_EQ(std::string(rows.end() - 3, rows.end()), samples.substr(21, 3));
        EXPECT_EQ(b.images.directImage, 0);
    }
}

TEST(ImageOutput, EveryKindSendsItsRasterOperation)
{
    struct Case {
        int kind;
        bool alpha;
        const char* rop;     // "" : none written
        const char* header;  // "" : no image sent
    };
    const Case cases[] = {
        {0, false, "wfE 3;204", "scrI 2;102;0;30;4;2;4;2;0"},
        {1, false, "wfE 3;238", "scrI 2;102;0;30;4;2;4;2;0"},
        {2, false, "wfE 3;153", "scrI 2;102;0;30;4;2;4;2;0"},
        {3, false, "wfE 3;102", "scrI 2;102;0;30;4;2;4;2;0"},
        {4, false, "wfE 3;168", "scrI 2;102;0;30;4;2;4;2;0"},
        {0, true, "wfE 3;204", "scrI 2;104;0;30;4;2;4;2;0"},
        {5, true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.alpha ? " with alpha" : ""));
        Bench b(true, c.alpha);
        // The box is 4 by 2 dots, the same as the samples, so the header reads alike whether or
        // not the image is drawn into its box first. What varies is the raster operation and, with
        // alpha, 104 in place of 102.
        b.setCTM(4, 0, 0, 2, 10, 10);
        drawRGB(b, 4, 2, c.kind);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        if (*c.rop != 0) {
            EXPECT_TRUE(has(d.lines, c.rop));
        }
        if (*c.header != 0) {
            EXPECT_TRUE(has(d.lines, c.header));
            ASSERT_EQ(d.blocks.size(), 1u);
            EXPECT_TRUE(d.blocks[0].decoded);
        } else {
            // Kind 5 must leave no trace in the output, not even a position or a raster operation.
            EXPECT_TRUE(d.lines.empty());
        }
    }
}

TEST(ImageOutput, SoftMaskOfKindFiveBecomesTheAlphaOfKindSix)
{
    Bench b(true, true);
    b.setCTM(4, 0, 0, 2, 10, 10);
    // The length is given because the first byte is zero; without it the string would end there
    // and be empty.
    const std::string mask("\x00\x40\x80\xC0\xFF\x10\x20\x30", 8);
    {
        BytesStream str(mask);
        std::unique_ptr<GfxImageColorMap> map(image_test::grayMap());
        b.images.drawImage(&b.state, nullptr, &str, 4, 2, map.get(), nullptr, 0, 5);
    }
    EXPECT_TRUE(b.decoded().lines.empty());
    // Room for one byte a sample is required, and the buffer may be larger.
    ASSERT_EQ(b.images.softMask.size() >= 8, true);
    drawRGB(b, 4, 2, 6);
    const auto d = b.decoded();
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_TRUE(has(d.lines, "scrI 2;104;0;30;4;2;4;2;0"));
    ASSERT_EQ(d.blocks.size(), 1u);
    const auto& rgba = d.blocks[0].data;
    ASSERT_EQ(rgba.size(), 4u * 2 * 4);
    const std::string samples = rgbSamples(4, 2);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Four bytes a pixel: the first is the red of the colour image and the fourth the mask's
        // sample, unchanged. For i = 2 that is red 80 and alpha 0x80.
        EXPECT_EQ(rgba[size_t(i) * 4], uint8_t(samples[size_t(i) * 3]));
        EXPECT_EQ(rgba[size_t(i) * 4 + 3], uint8_t(mask[size_t(i)]));
    }
    // Drawing kind 6 uses the mask up, so it cannot reach a later image.
    EXPECT_TRUE(b.images.softMask.empty());
}

TEST(ImageOutput, SoftMaskWithoutAlphaBlendingIsKeptNotPrinted)
{
    // The soft mask's buffer holds one byte a sample; drawing it as an image
    // of its box would write past it.
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour job" : "mono job");
        Bench b(colour, false);
        // The box has 64 * 32 = 2048 dots against 8 samples, so a draw at box size would run far
        // past a buffer made for the mask.
        b.setCTM(64, 0, 0, 32, 10, 10);
        drawRGB(b, 4, 2, 5);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(countPrefix(d.lines, "scrI"), 0u);
        EXPECT_TRUE(d.blocks.empty());
        EXPECT_GE(b.images.softMask.size(), 8u);
    }
}

TEST(ImageOutput, WhiteKeyWithoutAlphaPaintsBlackThroughTheKeyedOperation)
{
    // A key is a lowest and highest value for each component; 255 to 255 three times picks out
    // pure white and nothing else.
    int key[6] = {255, 255, 255, 255, 255, 255};
    for (const bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour job" : "mono job");
        Bench b(colour);
        b.setCTM(4, 0, 0, 2, 10, 10);
        drawRGB(b, 4, 2, 0, key);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_TRUE(has(d.lines, colour ? "wfE 3;248" : "wfE 3;136"));
        // The raster operation does the keying here, so no colour range is opened, unlike the gray
        // key in the next test.
        EXPECT_EQ(countPrefix(d.lines, "lopE"), 0u);
    }
}

TEST(ImageOutput, GrayKeyUnderOpacitySetsAndEndsAColourRange)
{
    Bench b(true, true);
    b.state.setFillOpacity(0.5);
    b.setCTM(4, 0, 0, 2, 10, 10);
    // A gray image has one component, so its key is a single pair. The samples are all 0x80 and
    // none falls in 0 to 0; the range is sent all the same.
    int key[2] = {0, 0};
    BytesStream str(std::string(8, '\x80'));
    std::unique_ptr<GfxImageColorMap> map(image_test::grayMap());
    b.images.drawImage(&b.state, nullptr, &str, 4, 2, map.get(), key, 0, 0);
    const auto d = b.decoded();
    ASSERT_TRUE(d.ok) << d.error;
    const auto set = std::find(d.lines.begin(), d.lines.end(), "lopE 1;2;0;2;3;0;0;0;0;0;0");
    const auto end = std::find(d.lines.begin(), d.lines.end(), "lopE 0");
    ASSERT_NE(set, d.lines.end());
    ASSERT_NE(end, d.lines.end());
    // Order matters as well as presence: the range has to be closed after it was opened, or it
    // would still be in force for whatever is drawn next.
    EXPECT_LT(set, end);
}

TEST(ImageOutput, TwelvePixelMaskSendsTwoBytesARowUprightAndRenderedInline)
{
    // 12 x 2, painted where the sample bit is 0 (invert 0).
    const std::string bits = "\x0F\xFF\xF0\xFF";
    {
        SCOPED_TRACE("upright, not inline: the printer scales");
        Bench b;
        b.setCTM(24, 0, 0, 4, 10, 10);
        BytesStream str(bits);
        b.images.drawImageMask(&b.state, nullptr, &str, 12, 2, 0, 0);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_TRUE(has(d.lines, "srI 5;12;2;24;4;0"));
        ASSERT_EQ(d.blocks.size(), 1u);
        // A set bit in the output is a painted dot, so each sample bit is turned over: 0F FF
        // becomes F0 00. Twelve pixels fill one and a half bytes, and the four spare bits of each
        // row stay 0.
        EXPECT_EQ(d.blocks[0].data, (std::vector<uint8_t>{0xF0, 0x00, 0x0F, 0x00}));
    }
    {
        SCOPED_TRACE("inline: drawn first, a row of 16 dots");
        Bench b;
        b.setCTM(12, 0, 0, 2, 10, 10);
        BytesStream str(bits);
        b.images.drawImageMask(&b.state, nullptr, &str, 12, 2, 0, 1);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        // Twelve dots are rounded up to whole bytes, 16. The size on the page is widened by the
        // same amount, otherwise the printer would squeeze 16 dots into 12.
        EXPECT_TRUE(has(d.lines, "srI 5;16;2;16;2;0"));
        ASSERT_EQ(d.blocks.size(), 1u);
        EXPECT_EQ(d.blocks[0].data, (std::vector<uint8_t>{0xF0, 0x00, 0x0F, 0x00}));
    }
}

TEST(ImageOutput, AnInlineMaskIsReadFromTheStreamTheInterpreterMadeOfIt)
{
    Bench b;
    b.setCTM(12, 0, 0, 2, 10, 10);
    PDFStream str(std::vector<uint8_t>{0x0F, 0xFF, 0xF0, 0xFF}, platform::pdf::StreamFormat::Raw, nullptr);
    b.images.drawImageMask(&b.state, nullptr, &str, 12, 2, 0, 1);
    const auto d = b.decoded();
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].data, (std::vector<uint8_t>{0xF0, 0x00, 0x0F, 0x00}));
}

// The sample bit of a mask's rows (a set bit painted).
bool painted(const std::string& rows, int w, int x, int y)
{
    // Rows are padded to whole bytes and the leftmost sample is the highest bit. With w = 3,
    // sample (2, 1) of A0 60 is in byte 1: 0x60 >> 5 = 3, whose low bit is 1.
    return (static_cast<uint8_t>(rows[size_t(y) * size_t((w + 7) / 8) + size_t(x) / 8]) >> (7 - x % 8)) & 1;
}

TEST(ImageOutput, AMaskCostsOnlyItsPartOnTheSheet)
{
    const double r45 = std::sqrt(0.5);
    const std::string cross = "\x18\x18\xFF\xFF\x18\x18\x18\x18";  // 8 x 8
    {
        SCOPED_TRACE("turned, across the sheet's left edge: its part on the sheet");
        Bench b;
        // A 200 dot square turned 45 degrees about (0, 500) reaches 200 * 0.707 = 141.4 dots to
        // either side, so half of it lies left of the sheet. The visible 142 dots round up to 144
        // in whole bytes.
        b.setCTM(200 * r45, 200 * r45, -200 * r45, 200 * r45, 0, 500);
        BytesStream str(cross);
        b.images.drawImageMask(&b.state, nullptr, &str, 8, 8, 1, 1);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        ASSERT_TRUE(has(d.lines, "X 0"));
        ASSERT_EQ(d.blocks.size(), 1u);
        // Counting the set bits makes sure the part that is sent carries the cross; a blank bitmap
        // would pass the width check.
        size_t ink = 0;
        for (uint8_t v : d.blocks[0].data)
            ink += size_t(__builtin_popcount(v));
        EXPECT_GT(ink, 1000u);
        for (const std::string& l : d.lines) {
            if (l.rfind("srI ", 0) == 0) {
                EXPECT_LE(std::stoi(l.substr(l.find(';') + 1)), 144) << l;  // the half on the sheet
            }
        }
    }
    {
        SCOPED_TRACE("wholly off the sheet: nothing at all");
        Bench b;
        // The turned square reaches about 71 dots either side of x = 2000, so its left edge is far
        // beyond the 1000 dot sheet.
        b.setCTM(100 * r45, 100 * r45, -100 * r45, 100 * r45, 2000, 500);
        BytesStream str(cross);
        b.images.drawImageMask(&b.state, nullptr, &str, 8, 8, 1, 1);
        EXPECT_TRUE(b.writer.bytes().empty());
    }
    {
        SCOPED_TRACE("upright, more samples than its box has dots: drawn at the box");
        Bench b;
        b.setCTM(40, 0, 0, 40, 100, 100);
        // 400 samples are 50 bytes a row, 20000 bytes in all, whereas the 40 by 40 box needs only
        // 200. Sending the samples for the printer to reduce would cost a hundred times more.
        BytesStream str(std::string(50 * 400, '\xF0'));
        b.images.drawImageMask(&b.state, nullptr, &str, 400, 400, 1, 0);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_TRUE(has(d.lines, "srI 5;40;40;40;40;0"));
        EXPECT_FALSE(has(d.lines, "srI 5;400;400;40;40;0"));
    }
}

TEST(ImageOutput, ADrawnMaskGoesCodedWhenThatIsShorterAndDecodesToItsDots)
{
    // An 8 x 8 cross turned 30 degrees and enlarged: rows that repeat.
    const std::string cross = "\x18\x18\xFF\xFF\x18\x18\x18\x18";
    const double a = 0.5235987756;
    // A 320 dot square at 30 degrees needs a box of about 320 * (0.866 + 0.5) = 437 dots each way,
    // which is some 24000 bytes uncoded.
    const double ctm[6] = {320 * std::cos(a), 320 * std::sin(a), -320 * std::sin(a), 320 * std::cos(a), 300, 300};
    Bench b;
    b.setCTM(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
    BytesStream str(cross);
    b.images.drawImageMask(&b.state, nullptr, &str, 8, 8, 1, 1);
    const auto d = b.decoded();
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.blocks.size(), 1u);
    // The coded form has a mnemonic of its own, distinct from the srI of plain rows. The decoder
    // undoes the coding, so the data can be compared dot by dot below.
    EXPECT_EQ(d.blocks[0].mnemonic, "r{I");
    ASSERT_TRUE(d.blocks[0].decoded);
    // The same box drawn whole by the renderer.
    _ctmInfo info;
    filter::pagedev::getCTMInfo(ctm, &info);
    uint32_t bw = uint32_t(info.boxWidth);
    uint32_t bh = uint32_t(info.boxHeight);
    std::vector<uint8_t> rows(size_t((bw + 7) / 8) * bh);
    ASSERT_EQ(filter::pagedev::rotateImageMaskCG(ctm, reinterpret_cast<const uint8_t*>(cross.data()), rows.data(), 8, 8,
                                                 &bw, &bh, 1),
              0);
    EXPECT_EQ(d.blocks[0].data, rows);
    EXPECT_LT(b.writer.bytes().size(), rows.size() / 4);
}

TEST(ImageOutput, AGreatlyEnlargedMaskGoesAsTheOutlineOfItsPaintedSamples)
{
    // 3 x 2 samples, 100 dots each way, turned a quarter: not scaled by
    // the printer, and cheaper as six rectangles at most than as dots.
    const std::string rows = "\xA0\x60";  // 1 0 1 / 0 1 1
    Bench b;
    std::unique_ptr<GfxPath> filled;
    // The hook takes the place of the device's fill. It copies the path because the component puts
    // the state's own path back before the draw call returns.
    b.images.setOutlineFill([&](GfxState* s) { filled.reset(s->getPath()->copy()); });
    b.setCTM(0, 300, -200, 0, 500, 200);
    BytesStream str(rows);
    b.images.drawImageMask(&b.state, nullptr, &str, 3, 2, 1, 1);
    ASSERT_NE(filled, nullptr);
    EXPECT_FALSE(b.state.getPath()->isPath());  // the state's path is as it was
    EXPECT_TRUE(b.writer.bytes().empty());      // the device's fill writes the outline
    // Every sample's centre (image space) lies in the outline exactly when painted.
    auto inside = [&](double px, double py) {
        for (int i = 0; i < filled->getNumSubpaths(); ++i) {
            const GfxSubpath* sp = filled->getSubpath(i);
            double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
            // The bounding box stands in for the subpath itself, which is exact only because the
            // outline is made of rectangles with sides along the image's axes.
            for (int k = 0; k < sp->getNumPoints(); ++k) {
                x0 = std::min(x0, sp->getX(k));
                x1 = std::max(x1, sp->getX(k));
                y0 = std::min(y0, sp->getY(k));
                y1 = std::max(y1, sp->getY(k));
            }
            if (px > x0 && px < x1 && py > y0 && py < y1)
                return true;
        }
        return false;
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            // The path is in the image's unit square, where y points up while sample rows run
            // down: row 0 has its centres at y = 1 - 0.25 = 0.75.
            EXPECT_EQ(inside((x + 0.5) / 3, 1 - (y + 0.5) / 2), painted(rows, 3, x, y));
        }
    // Four samples are painted, so more subpaths than that would mean one was split. Joining
    // neighbours in a row would give three: two in the first row and one in the second.
    EXPECT_LE(filled->getNumSubpaths(), 4);
}

TEST(ImageOutput, ShortMaskLeavesTheRestUnpainted)
{
    Bench b;
    b.setCTM(12, 0, 0, 2, 10, 10);
    // One byte where two rows of two are due; the explicit length keeps the zero byte.
    BytesStream str(std::string("\x00", 1));
    b.images.drawImageMask(&b.state, nullptr, &str, 12, 2, 0, 0);
    const auto d = b.decoded();
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.blocks.size(), 1u);
    // The eight samples present are 0 and paint. The missing ones must not be read as zeros, since
    // with invert 0 those would paint as well.
    EXPECT_EQ(d.blocks[0].data, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x00}));
}

TEST(ImageOutput, ImagesOverTheCapAreDroppedWithOneDebugLine)
{
    Bench b;
    b.setCTM(40, 0, 0, 20, 100, 100);
    const auto before = ctmOf(b.state);
    const std::string none;
    testing::internal::CaptureStderr();
    // 70000 * 70000 is 4.9 thousand million, more than 32 bits hold, so a size check done in 32
    // bits would see a much smaller image. The empty stream is enough because the samples are not
    // needed.
    drawRGB(b, 70000, 70000, 0, nullptr, &none);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_EQ(err.rfind("DEBUG: ", 0), 0u) << err;
    EXPECT_TRUE(b.writer.bytes().empty());
    EXPECT_EQ(ctmOf(b.state), before);

    testing::internal::CaptureStderr();
    BytesStream str("");
    // 2^20 * 2^14 = 2^34 samples, a product whose low 32 bits are all zero, so this too needs a
    // wider type to be noticed.
    b.images.drawImageMask(&b.state, nullptr, &str, 1 << 20, 1 << 14, 0, 0);
    const std::string maskErr = testing::internal::GetCapturedStderr();
    EXPECT_EQ(maskErr.rfind("DEBUG: ", 0), 0u) << maskErr;
}

// The image's buffers are held against the job's memory budget while it is
// drawn: past it the image is left out with one debug line, and its bytes
// come back afterwards.
TEST(ImageOutput, AnImagePastTheJobsMemoryBudgetIsLeftOutWithOneDebugLine)
{
    for (const uint64_t budget : {uint64_t{1} << 20, filter::job::JobMemory::kDefaultBudget}) {
        SCOPED_TRACE(budget);
        Bench b;
        b.params->memory().setBudget(budget);
        b.setCTM(400, 0, 0, 400, 100, 100);
        const std::string samples = rgbSamples(300, 300);
        testing::internal::CaptureStderr();
        drawRGB(b, 300, 300, 0, nullptr, &samples);
        const std::string err = testing::internal::GetCapturedStderr();
        // The run at the default budget is the control: the same image is printed and nothing is
        // logged, which ties the refusal to the 1 MiB limit.
        const bool over = budget < filter::job::JobMemory::kDefaultBudget;
        EXPECT_EQ(countPrefix(b.decoded().lines, "scrI "), over ? 0u : 1u);
        EXPECT_EQ(err.rfind("DEBUG: an image of ", 0) == 0, over) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), over ? 1 : 0) << err;
        // Checked in both runs: a refused image must give back what it had taken, just as a
        // printed one does.
        EXPECT_EQ(b.params->memory().held(), 0u);
    }
}

// A cancelled job stops converting an image's pixels: the image is left
// out instead of holding the job for seconds.
TEST(ImageOutput, ACancelledJobLeavesTheImageOut)
{
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled);
        Bench b;
        if (cancelled) {
            // Cancelled before the draw call starts; the other run shows that the same image is
            // printed otherwise.
            b.params->setCancelJob();
        }
        b.setCTM(400, 0, 0, 400, 100, 100);
        const std::string samples = rgbSamples(300, 300);
        drawRGB(b, 300, 300, 0, nullptr, &samples);
        EXPECT_EQ(countPrefix(b.decoded().lines, "scrI "), cancelled ? 0u : 1u);
    }
}

TEST(ImageOutput, TheCTMIsTheSameAfterEveryImage)
{
    const double r30 = 3.141592654 / 6;
    struct Case {
        const char* name;
        double ctm[6];
        int width;
        int height;
        int kind;
    };
    const Case cases[] = {
        {"upright", {40, 0, 0, 20, 100, 100}, 4, 2, 0},
        {"rotated",
         {40 * std::cos(r30), 40 * std::sin(r30), -20 * std::sin(r30), 20 * std::cos(r30), 300, 300},
         4,
         2,
         0},
        {"one rotated row in user space", {0, 40, -2, 0, 300, 300}, 4, 1, 0},
        {"over the printable area", {1200, 0, 0, 1100, -100, -50}, 4, 2, 0},
        {"beyond 50 inches", {40000, 0, 0, 20, 0, 0}, 4, 2, 0},
        {"no samples", {40, 0, 0, 20, 100, 100}, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        filter::pagedev::ImagePage page = b.images.page();
        // Dots to points at 300 dpi. The row drawn in user space depends on this inverse matrix,
        // so that case needs it set.
        page.defaultInverseCTM[0] = page.defaultInverseCTM[3] = 72.0 / 300.0;
        b.images.setPage(page);
        b.setCTM(c.ctm[0], c.ctm[1], c.ctm[2], c.ctm[3], c.ctm[4], c.ctm[5]);
        const auto before = ctmOf(b.state);
        const std::string samples = rgbSamples(std::max(c.width, 0), c.height);
        drawRGB(b, c.width, c.height, c.kind, nullptr, &samples);
        // Equality is exact, with no tolerance: a matrix scaled and then scaled back could differ
        // in its last digit and would fail. This covers the skipped images as well as the drawn
        // ones.
        EXPECT_EQ(ctmOf(b.state), before);
        EXPECT_TRUE(b.decoded().ok);
    }
}

TEST(ImageOutput, OneRotatedRowIsDrawnInUserSpaceAndEnlargedByThePrinter)
{
    Bench b;
    filter::pagedev::ImagePage page = b.images.page();
    // Halving stands for user space at two dots a unit: the quarter-turned row covers |c| = 2 by
    // |b| = 40 dots on the page, and 1 by 20 in user space.
    page.defaultInverseCTM[0] = page.defaultInverseCTM[3] = 0.5;
    b.images.setPage(page);
    b.setCTM(0, 40, -2, 0, 300, 300);
    drawRGB(b, 4, 1, 0);
    EXPECT_EQ(b.images.userSpaceImage, 1);
    const auto d = b.decoded();
    ASSERT_TRUE(d.ok) << d.error;
    // Drawn into a 1 x 20 box, shown over the 2 x 40 dots of the page.
    EXPECT_TRUE(has(d.lines, "scrI 2;102;0;30;1;20;2;40;0")) << testing::PrintToString(d.lines);
}

TEST(ImageOutput, RotatedImagesAreClippedToTheirOutline)
{
    const double r30 = 3.141592654 / 6;
    const double ctm[6] = {40 * std::cos(r30), 40 * std::sin(r30), -20 * std::sin(r30), 20 * std::cos(r30), 300, 300};
    {
        SCOPED_TRACE("the printer intersects: a pushed clip path, popped after the image");
        Bench b(true, false, true);
        b.setCTM(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
        drawRGB(b, 4, 2, 0);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        // The clip stack push is what marks this route; the second block expects the same line to
        // be absent.
        EXPECT_TRUE(has(d.lines, "capG 0;2;1"));
        EXPECT_EQ(countPrefix(d.lines, "lnpG 0;4;"), 1u);
        EXPECT_EQ(b.images.rotatedImage, 1);
    }
    {
        SCOPED_TRACE("the device intersects: the outline within the page clip goes out");
        Bench b;
        // Gives the device state its page clip, which the image's outline is intersected with; the
        // count of 1 at the end shows that this clip alone remains.
        b.gstate.startPage(1000, 1000);
        b.setCTM(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
        drawRGB(b, 4, 2, 0);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        // The image's outline goes out as the clip, with no push of the
        // printer's clip stack.
        EXPECT_FALSE(has(d.lines, "capG 0;2;1"));
        // The image's point (0, 1) lands at x = 300 - 20 * 0.5 = 290 and y = 300 + 20 * 0.866 =
        // 317.3. From the page top that is 682.7, cut to 682.
        EXPECT_TRUE(has(d.lines, "mvpG 0;290;682")) << testing::PrintToString(d.lines);
        EXPECT_EQ(countPrefix(d.lines, "lnpG 0;5;"), 1u);
        // The page's clip stays the device's.
        EXPECT_EQ(b.gstate.clipCount, 1);
    }
}

TEST(ImageOutput, MonoJobSendsInkAndGrayModeDrawsInk)
{
    Bench b(false);
    b.setCTM(4, 0, 0, 2, 10, 10);
    const std::string white(24, '\xFF');
    drawRGB(b, 4, 2, 0, nullptr, &white);
    const auto d = b.decoded();
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(countPrefix(d.lines, "scrI 1;1;1;0;"), 1u) << testing::PrintToString(d.lines);
    ASSERT_EQ(d.blocks.size(), 1u);
    // One byte a pixel, counting ink instead of light, so the eight white pixels become eight
    // zeros.
    EXPECT_EQ(d.blocks[0].data, std::vector<uint8_t>(8, 0));
}

TEST(ImageOutput, HighResolutionImagesAreRenderedAt72Or144DotsAnInch)
{
    struct Case {
        int samples;
        const char* header;
    };
    const Case cases[] = {
        {100, "scrI 2;102;0;30;144;144;2400;2400;0"},
        {200, "scrI 2;102;0;30;288;288;2400;2400;0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        Bench b(true, false, false, job1200());
        // These conditions come from the made-up model and its option. They are asserted first
        // because without them the image would not take the reduced route under test.
        ASSERT_EQ(b.params->getResolution(), 1200);
        ASSERT_EQ(b.params->getPDEdrawingMode(), 3);
        ASSERT_NE(b.params->isDepend1200DPI(), 0);
        filter::pagedev::ImagePage page = b.images.page();
        // The usual 1000 dot page is too small for an image that reaches 1000 + 2400 = 3400 dots.
        page.pageHeight = 10000;
        page.printableWidth = page.printableHeight = 9000;
        b.images.setPage(page);
        b.setCTM(2400, 0, 0, 2400, 1000, 1000);
        const auto before = ctmOf(b.state);
        const std::string samples = rgbSamples(c.samples, c.samples);
        drawRGB(b, c.samples, c.samples, 0, nullptr, &samples);
        EXPECT_EQ(b.images.reducedImage, 1);
        EXPECT_EQ(ctmOf(b.state), before);
        const auto d = b.decoded();
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_TRUE(has(d.lines, c.header)) << testing::PrintToString(d.lines);
    }
    // Leaves no made-up model behind for the tests that follow.
    filter::job::test::setFakeModels({});
}

TEST(ImageOutput, SkippedInlineImagesStillConsumeTheirData)
{
    // Beyond 50 inches (300 dpi): nothing drawn, and the content stream goes
    // on after the image's 24 bytes.
    Bench b;
    b.setCTM(40000, 0, 0, 20, 0, 0);
    BytesStream str(rgbSamples(4, 2) + "after");
    std::unique_ptr<GfxImageColorMap> map(image_test::rgbMap());
    b.images.drawImage(&b.state, nullptr, &str, 4, 2, map.get(), nullptr, 1, 0);
    // 4 * 2 pixels of 3 bytes. Stopping short would leave samples to be read as page operators,
    // and going further would swallow the text after the image.
    EXPECT_EQ(str.pos, 24u);
    EXPECT_TRUE(b.writer.bytes().empty());
}

TEST(ImageOutput, PhotoCorrectionReplacesTheSamplesAtItsScale)
{
    struct Calls {
        int prepared = 0;
        int converted = 0;
        long form = -1;
    } calls;
    filter::pagedev::PhotoCorrection hooks;
    hooks.context = &calls;
    // The hooks are plain function pointers, so the lambdas capture nothing and reach the counters
    // through context; calls therefore has to outlive the draw.
    hooks.prepare = [](void* context, long, long, unsigned long* scale) -> int32_t {
        ++static_cast<Calls*>(context)->prepared;
        *scale = 2;
        return 0;
    };
    hooks.convert = [](void* context, long form, long, long, long dstWidth, long dstHeight, char*,
                       char* dst) -> int32_t {
        auto* c = static_cast<Calls*>(context);
        ++c->converted;
        c->form = form;
        // The hook fills the whole enlarged buffer, three bytes a pixel: 8 * 4 * 3 = 96. A
        // constant byte that differs from the samples proves that the replaced pixels are the ones
        // sent.
        std::fill(dst, dst + dstWidth * dstHeight * 3, char(0x42));
        return 0;
    };
    Bench b;
    b.params->userParams().record().colorCorrection.colorCorrectionType = 2;
    b.images.setPhotoCorrection(hooks);
    b.setCTM(40, 0, 0, 20, 100, 100);
    drawRGB(b, 4, 2, 0);
    EXPECT_EQ(calls.prepared, 1);
    EXPECT_EQ(calls.converted, 1);
    EXPECT_EQ(calls.form, 1);
    const auto d = b.decoded();
    ASSERT_TRUE(d.ok) << d.error;
    // Sent at its doubled size; the printer scales it to the box.
    EXPECT_TRUE(has(d.lines, "scrI 2;102;0;30;8;4;40;20;0")) << testing::PrintToString(d.lines);
    ASSERT_EQ(d.blocks.size(), 1u);
    EXPECT_EQ(d.blocks[0].data, std::vector<uint8_t>(8 * 4 * 3, 0x42));
}
