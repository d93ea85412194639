// Every kind of image record the encoders compress, decoded, equals the
// plain record the same calls make in page mode 2.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "encode_fixture.h"
#include "render/image/rotate.h"
#include "render/pcode/encode/image_encoders.h"
#include "test_support/image_records.h"

namespace {

using namespace render;
using namespace render::pcode::encode;
using namespace render::pcode::encode::testing;
using test_support::PcodeRecord;

// The size fits the page built in imageRecordsOf: 48 rows are exactly three bands of 16, so a
// Block and a Raster can both lie inside the image.
constexpr int32_t kWidth = 128;
constexpr int32_t kHeight = 48;

// Bytes of a row of the depth's image kWidth wide: packed, gray rows padded.
int32_t rowBytes(uint8_t depth)
{
    // Gray rows take 131 bytes for 128 pixels, so an encoder that steps by width instead of stride
    // reads the wrong pixels and fails the comparison.
    return depth == 255 ? kWidth + 3 : static_cast<int32_t>(render::image::packedRowBytes(depth, kWidth));
}

// A smooth image of the depth, so that every coder gains: slow ramps with
// a little noise, indexes along a diagonal, a disc of set bits.
std::vector<uint8_t> smoothImage(uint8_t depth)
{
    const int32_t stride = rowBytes(depth);
    std::vector<uint8_t> bytes(static_cast<size_t>(stride) * kHeight, 0);
    // Seeding with the depth makes the noise the same on every run, so a failure can be repeated.
    std::mt19937 rng(depth);
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = bytes.data() + static_cast<ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < kWidth; ++x) {
            const int32_t dx = x - 60;
            const int32_t dy = y - 20;
            switch (depth) {
            case 1:
                // The set pixels form an ellipse about (60, 20): columns 21 to 99 at its widest,
                // rows 1 to 39.
                if (dx * dx + 4 * dy * dy < 1600) {
                    // The leftmost pixel is the top bit. For x = 60 this sets 0x80 >> 4 = 0x08 in
                    // byte 7.
                    row[x / 8] = static_cast<uint8_t>(row[x / 8] | 0x80 >> (x % 8));
                }
                break;
            case 4:
            case 104:
                // Even columns fill the high nibble, odd ones the low. The index grows by one
                // every 12 steps along the diagonal: x = 25, y = 0 puts 25 / 12 = 2 in the low
                // half of byte 12. The largest sum, 127 + 47 = 174, gives 14, so the index never
                // wraps.
                row[x / 2] = static_cast<uint8_t>(row[x / 2] | ((x + y) / 12 % 16) << (x % 2 == 0 ? 4 : 0));
                break;
            case 8:
            case 108:
                // Indexes come in runs of three and reach at most 174 / 3 = 58.
                row[x] = static_cast<uint8_t>((x + y) / 3);
                break;
            default: {
                const int32_t bytesAPixel = depth == 255 ? 1 : depth == 254 ? 2 : 4;
                for (int32_t k = 0; k < bytesAPixel; ++k) {
                    // Noise adds 0 to 2, and the cast wraps the ramp at 256. With k = 3 the fourth
                    // byte of 24-bit pixels is filled too, which is why the test has to clear it
                    // for some coders.
                    row[x * bytesAPixel + k] =
                        static_cast<uint8_t>(x * 2 + y * 3 + 50 * k + static_cast<int32_t>(rng() % 3));
                }
                break;
            }
            }
        }
    }
    return bytes;
}

// A palette whose gray (and alpha) bytes follow the index.
std::vector<vora::VORAColor> smoothPalette()
{
    std::vector<vora::VORAColor> out(256);
    for (size_t i = 0; i < out.size(); ++i) {
        // Entry 58 is {58, 0, 0, 226}: the first byte rises with the index while the last falls
        // from 255 to 128, so neighbouring indexes stay close in both.
        out[i] = {static_cast<uint8_t>(i), 0, 0, static_cast<uint8_t>(255 - i / 2)};
    }
    return out;
}

// One row of the table: the emitter pair to call, the device state it is called with, and the
// coder expected in the result.
struct Kind {
    const char* name;
    PcodeEmitters pair;
    uint8_t depth;
    int32_t space;
    int32_t compressType;  // the device's coder for colour Blocks
    GDMatrix m;            // or the placement, with gdiRule
    int32_t gdiRule;
    // Where compressType is not 0, form repeats it; the other rows name a coder that appears
    // without that setting.
    int32_t form;  // the coder the Block records show; 0: every record stays plain
};

constexpr GDMatrix kEnlarged{32768, 0, 0, 40000, 3, -5};
// 65536 stands for one here, the scale against which kEnlarged and kThirty are written.
constexpr GDMatrix kUnit{65536, 0, 0, 65536, 0, 0};
// Turned bitmaps read only the translation.
constexpr GDMatrix kTurned{0, 0, 0, 0, 127 * 16, 2 * 16};
// 56756 / 65536 is about 0.866 and 32768 / 65536 is 0.5, the cosine and sine of 30 degrees.
constexpr GDMatrix kThirty{56756, -32768, 32768, 56756, 40 * 16, -10 * 16};
// Placements: scales, orientation, an unused word, origin.
constexpr GDMatrix kPlaced3{3, 3, -3, 0, 2, 1};
constexpr GDMatrix kPlaced2{2, 1, 3, 0, 0, 0};

constexpr int kColour = kPageSpaceColour;
constexpr int kGray = kPageSpaceGray;

// A new row needs a depth that smoothImage can draw; its default branch writes four bytes a pixel
// for anything but 254 and 255.
const Kind kKinds[] = {
    {"colour rgbx", {SetPCodeImageBlock, SetPCodeImageRaster}, 24, kColour, 2, kEnlarged, -1, 2},
    {"colour planes", {SetPCodeImageBlock, SetPCodeImageRaster}, 24, kColour, 4, kEnlarged, -1, 4},
    {"colour alpha lanes", {SetPCodeImageBlock, SetPCodeImageRaster}, 124, kColour, 9, kEnlarged, -1, 9},
    {"colour on gray", {SetPCodeImageBlock, SetPCodeImageRaster}, 24, kGray, 1, kEnlarged, -1, 1},
    {"colour alpha on gray", {SetPCodeImageBlock, SetPCodeImageRaster}, 124, kGray, 10, kEnlarged, -1, 10},
    {"colour 64", {SetPCodeImageBlock64, SetPCodeImageRaster64}, 24, kColour, 4, kThirty, -1, 4},
    {"gray", {SetPCodeGrayImageBlock, SetPCodeGrayImageRaster}, 255, kGray, 0, kEnlarged, -1, 1},
    {"gray 64", {SetPCodeGrayImageBlock64, SetPCodeGrayImageRaster64}, 255, kGray, 0, kThirty, -1, 1},
    {"gray-plus", {SetPCodeGrayImage2Block, SetPCodeGrayImage2Raster}, 254, kGray, 0, kEnlarged, -1, 10},
    {"index", {SetPCodeIndexImageBlock, SetPCodeIndexImageRaster}, 8, kColour, 0, kEnlarged, -1, 6},
    {"index nibbles", {SetPCodeIndexImageBlock, SetPCodeIndexImageRaster}, 4, kColour, 0, kEnlarged, -1, 6},
    {"index 64", {SetPCodeIndexImageBlock64, SetPCodeIndexImageRaster64}, 108, kColour, 0, kThirty, -1, 6},
    {"index on gray", {SetPCodeIndexImageBlock, SetPCodeIndexImageRaster}, 8, kGray, 0, kEnlarged, -1, 1},
    {"index alpha on gray", {SetPCodeIndexImageBlock, SetPCodeIndexImageRaster}, 104, kGray, 0, kEnlarged, -1, 10},
    {"exceptive rgbx", {SetPCodeExceptiveImageBlock, SetPCodeExceptiveImageRaster}, 24, kColour, 2, kUnit, -1, 2},
    {"exceptive planes", {SetPCodeExceptiveImageBlock, SetPCodeExceptiveImageRaster}, 24, kColour, 4, kUnit, -1, 4},
    {"exceptive lanes", {SetPCodeExceptiveImageBlock, SetPCodeExceptiveImageRaster}, 124, kColour, 9, kUnit, -1, 9},
    {"scaled planes", {SetPCodeScaleImageBlock, SetPCodeScaleImageRaster}, 24, kColour, 4, kEnlarged, -1, 4},
    {"scaled 64 lanes", {SetPCodeScaleImageBlock64, SetPCodeScaleImageRaster64}, 124, kColour, 9, kEnlarged, -1, 9},
    {"bitmap", {SetPCodeBitmapBlock, SetPCodeBitmapRaster}, 1, kColour, 0, kUnit, -1, 3},
    {"bitmap 90", {SetPCode90BitmapBlock, SetPCode90BitmapRaster}, 1, kColour, 0, kTurned, -1, 3},
    {"bitmap 180", {SetPCode180BitmapBlock, SetPCode180BitmapRaster}, 1, kColour, 0, kTurned, -1, 3},
    {"bitmap 270", {SetPCode270BitmapBlock, SetPCode270BitmapRaster}, 1, kColour, 0, kTurned, -1, 3},
    {"arbitrary bitmap", {SetPCodeArbitraryBitmapBlock, SetPCodeArbitraryBitmapRaster}, 1, kColour, 0, kThirty, -1, 0},
    {"mask", {SetPCodeMaskImageBlock, SetPCodeMaskImageRaster}, 1, kColour, 0, kEnlarged, -1, 0},
    {"placed mask", {SetPCodeMaskImageBlock_I, SetPCodeMaskImageRaster_I}, 1, kColour, 0, kPlaced2, -1, 0},
    {"placed colour", {SetPCodeImageBlock_I, SetPCodeImageRaster_I}, 24, kColour, 2, kPlaced3, -1, 2},
    {"placed colour planes", {SetPCodeImageBlock_I, SetPCodeImageRaster_I}, 24, kColour, 4, kPlaced2, -1, 4},
    {"placed colour lanes", {SetPCodeImageBlock_I, SetPCodeImageRaster_I}, 124, kColour, 9, kPlaced3, -1, 9},
    {"placed colour on gray", {SetPCodeImageBlock_I, SetPCodeImageRaster_I}, 24, kGray, 1, kPlaced2, -1, 1},
    {"placed gray", {SetPCodeGrayImageBlock_I, SetPCodeGrayImageRaster_I}, 255, kGray, 0, kPlaced3, -1, 1},
    {"placed gray-plus", {SetPCodeGrayImage2Block_I, SetPCodeGrayImage2Raster_I}, 254, kGray, 0, kPlaced2, -1, 10},
    {"placed index", {SetPCodeIndexImageBlock_I, SetPCodeIndexImageRaster_I}, 8, kColour, 0, kPlaced3, -1, 6},
    {"placed index on gray", {SetPCodeIndexImageBlock_I, SetPCodeIndexImageRaster_I}, 108, kGray, 0, kPlaced2, -1, 10},
};

// The image records (82, 83, 92) of the kind's calls on a page of the mode:
// a Block over three bands and a Raster below it.
std::vector<PcodeRecord> imageRecordsOf(const Kind& kind, const std::vector<uint8_t>& pixels, int32_t mode)
{
    // The device keeps a bare pointer to this palette, so it has to live until the emitters have
    // run.
    std::vector<vora::VORAColor> palette = smoothPalette();
    StreamJob job(Page{.width = 320, .bandHeight = 16, .bands = 3, .flags = 0x2, .mode = mode, .space = kind.space});
    // The same pixels serve the plain run and both coded runs, so the emitters must leave them
    // unchanged despite the const_cast.
    job.dev.image =
        vora::VORAImage{const_cast<uint8_t*>(pixels.data()), kWidth, kHeight, rowBytes(kind.depth), kind.depth};
    job.dev.scaleMatrix = kind.m;
    job.dev.gdiRule = kind.gdiRule;
    job.dev.compressType = kind.compressType;
    job.dev.imageDataState = 1;
    job.dev.grayPalette = palette.data();
    // Rows 5 to 40 touch all three bands (0-15, 16-31, 32-47). EXPECT is used because gtest's
    // ASSERT macros cannot return from a function that yields a value.
    EXPECT_EQ(kind.pair.block(0, kWidth - 1, 5, 40, &job.dev), kOK);
    EXPECT_EQ(kind.pair.raster(0, kWidth - 1, 44, &job.dev), kOK);
    std::vector<PcodeRecord> out;
    for (PcodeRecord& r : writtenRecords(job)) {
        if (r.opcode == 0x82 || r.opcode == 0x83 || r.opcode == 0x92) {
            out.push_back(std::move(r));
        }
    }
    return out;
}

// The coder of a record; 0 when plain.
int64_t coderOf(const PcodeRecord& r)
{
    if (r.fields.count("compressed") == 0) {
        return 0;
    }
    // A compressed 0x83 record counts as coder 3 whatever its type; elsewhere the low four bits of
    // the type name the coder, so a type ending in hex A gives 10.
    return r.opcode == 0x83 ? 3 : r.hexNumber("type") & 0x0F;
}

TEST(CodedRecords, DecodeToTheirPlainTwinsForEveryEncoderKind)
{
    for (const Kind& kind : kKinds) {
        const std::vector<uint8_t> pixels = smoothImage(kind.depth);
        // The plain records are made once per kind and serve as the reference for both modes.
        const std::vector<PcodeRecord> plain = imageRecordsOf(kind, pixels, 2);
        for (const int32_t mode : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << kind.name << " mode " << mode);
            const std::vector<PcodeRecord> coded = imageRecordsOf(kind, pixels, mode);
            // The loop below indexes both lists with i, so a size mismatch has to stop the test
            // here.
            ASSERT_EQ(coded.size(), plain.size());
            // Three bands of the Block plus the Raster give at least four records.
            ASSERT_GE(coded.size(), 4u);
            bool formSeen = false;
            for (size_t i = 0; i < coded.size(); ++i) {
                SCOPED_TRACE(::testing::Message() << "record " << i << ": " << coded[i].name);
                const PcodeRecord& c = coded[i];
                const PcodeRecord& p = plain[i];
                ASSERT_EQ(c.opcode, p.opcode);
                // Guards the reference itself: if mode 2 compressed, the comparison would no
                // longer be against plain data.
                EXPECT_EQ(coderOf(p), 0);
                // Only the plain record's fields are walked, so extra ones in the coded record,
                // such as "compressed", pass unchecked. The type is skipped because it carries the
                // coder.
                for (const auto& [key, value] : p.fields) {
                    if (key != "type" && key != "flags" && key != "bytes") {
                        // The count comes first because at() throws on a missing key; a missing
                        // field compares as an empty string.
                        EXPECT_EQ(c.fields.count(key) == 1 ? c.fields.at(key) : "", value) << key;
                    }
                }
                const int64_t coder = coderOf(c);
                if (kind.form == 0) {
                    EXPECT_EQ(coder, 0);
                }
                // One record with the expected coder is enough, so coders 4, 4, 4, 0 satisfy form
                // 4. The others may be plain or use another coder, but must still decode
                // correctly.
                formSeen = formSeen || coder == kind.form;
                const auto decoded = test_support::plainImageData(c);
                ASSERT_TRUE(decoded.has_value());
                std::vector<uint8_t> expected = p.data;
                // The rgbx and plane coders drop each word's fourth byte.
                if (coder == 2 || coder == 4) {
                    // Clears bytes 3, 7, 11 and so on in a copy of the plain data. For other
                    // coders all four bytes must match.
                    for (size_t at = 3; at < expected.size(); at += 4) {
                        expected[at] = 0;
                    }
                }
                EXPECT_EQ(*decoded, expected);
            }
            // Without this a kind whose records all stayed plain would pass, since plain data
            // trivially equals its twin.
            EXPECT_TRUE(kind.form == 0 || formSeen);
        }
    }
}

}  // namespace
