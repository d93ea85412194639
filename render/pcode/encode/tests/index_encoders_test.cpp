// The index encoders: records replayed against the per-pixel rule with its
// row repeat, indexes read by nibble or byte, the palette by page space,
// the palette numbers sent, and the compression rule.

#include <gtest/gtest.h>

#include "encode_fixture.h"
#include "render/pcode/encode/image_encoders.h"

namespace {

using namespace render;
using namespace render::pcode::encode;
using namespace render::pcode::encode::testing;
using test_support::OracleForm;

// On a colour page the records carry bare indexes and a palette number goes ahead of them; on a
// gray page the encoder looks each index up in the device's grayPalette and records the result.
// The replay tests express this through indexValue, given a palette or null. The stream tests use
// listed(), which writes the bands and keeps image and palette commands in order. The gray palette
// has to be on the device during the encoder calls but no longer when the bands are written.
constexpr PcodeEmitters kIndex{SetPCodeIndexImageBlock, SetPCodeIndexImageRaster};
constexpr PcodeEmitters kIndex64{SetPCodeIndexImageBlock64, SetPCodeIndexImageRaster64};

int64_t indexAt(const vora::VORAImage& image, int64_t column, int64_t row)
{
    const uint8_t* p = image.baseAddr + row * image.rowBytes;
    if (image.depth == 8 || image.depth == 108) {
        return p[column];
    }
    // Two pixels share a byte, the even column in the high nibble: column 4 is the high half of
    // byte 2, column 5 its low half.
    return column % 2 == 0 ? p[column / 2] >> 4 : p[column / 2] & 0x0F;
}

// The record pixel: the index, or its palette entry's gray (and alpha) byte.
PixelValue indexValue(const std::vector<vora::VORAColor>* palette)
{
    // The function keeps the pointer, not a copy, so the palette vector has to outlive it. Null
    // stands for a colour page and yields the index itself.
    return [palette](const vora::VORAImage& image, int64_t column, int64_t row) -> int64_t {
        const int64_t index = indexAt(image, column, row);
        if (palette == nullptr) {
            return index;
        }
        const vora::VORAColor& e = (*palette)[static_cast<size_t>(index)];
        // Depths 104 and 108 add the entry's pad byte below red: red 0x12 with pad 0x80 gives
        // 0x1280.
        return image.depth >= 100 ? (int64_t{e.red} << 8 | e.pad) : e.red;
    };
}

std::vector<vora::VORAColor> seededPalette(uint32_t seed)
{
    std::mt19937 rng(seed);
    // All 256 entries are filled, so a byte index is in range whatever the seeded image holds.
    std::vector<vora::VORAColor> out(256);
    for (vora::VORAColor& e : out) {
        e = {static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
             static_cast<uint8_t>(rng())};
    }
    return out;
}

TEST(IndexEncoders, ReplayToTheRuleByDepthPageSpaceFormAndBandHeight)
{
    std::mt19937 rng(108);
    std::vector<vora::VORAColor> palette = seededPalette(3);
    constexpr int32_t kSlot = 100;
    const int32_t bandHeights[] = {1, 7, 64, 255};
    int depthIndex = 0;
    for (const uint8_t depth : {4, 8, 104, 108}) {
        // 37 nibbles need 18.5 bytes, rounded up to 19; the remainder by 100 treats 104 like 4.
        const int32_t rowBytes = depth % 100 == 4 ? 19 : 37;
        const TestImage image(37, 23, rowBytes, depth, rng());
        // Two band heights a depth, every height twice over the depths.
        const int32_t heights[] = {bandHeights[depthIndex], bandHeights[(depthIndex + 2) % 4]};
        ++depthIndex;
        for (const int32_t bandHeight : heights) {
            for (const int32_t space : {kPageSpaceColour, kPageSpaceGray}) {
                // Heights 7 and 64 take the 64 pair on gray pages and the plain pair on colour
                // pages; heights 1 and 255 do the reverse. As each depth has one height from
                // either group, it meets both pairs in both spaces without running every
                // combination.
                const bool wide = (bandHeight == 7 || bandHeight == 64) == (space == kPageSpaceGray);
                SCOPED_TRACE(::testing::Message() << "depth " << int{depth} << " band " << bandHeight << " space "
                                                  << space << (wide ? " 64" : " plain"));
                const Page page{.width = kSlot * static_cast<int32_t>(replayMatrices().size()),
                                .bandHeight = bandHeight,
                                .bands = std::max(2, 80 / bandHeight),
                                .mode = 9,
                                .space = space};
                std::vector<Scene> scenes = slotScenes({image.image}, kSlot, page.bands * bandHeight, rng);
                const bool gray = space == kPageSpaceGray;
                for (Scene& scene : scenes) {
                    // replayAndCheck copies this onto the device for the scene's calls, and it
                    // must be the same palette that indexValue reads, or the two sides would
                    // compare different colours.
                    scene.grayPalette = gray ? palette.data() : nullptr;
                }
                replayAndCheck(page, 2, wide ? kIndex64 : kIndex, OracleForm::kExact, scenes,
                               indexValue(gray ? &palette : nullptr), !wide);
            }
        }
    }
}

TEST(IndexEncoders, ATallImageWalksInTheFX4Form)
{
    const int32_t squeeze = static_cast<int32_t>(int64_t{40000} * 65536 / 4961);
    const TestImage image(100, 40000, 100, 8, 4);
    const Page page{.width = 4961, .bandHeight = 2, .bands = 2, .mode = 9};
    // Just the height passes 32768 here, and the matrix walks down it along a page row: 4960 steps
    // of about 8.06 rows end near row 39992, still inside the image.
    replayAndCheck(page, 2, kIndex, OracleForm::kFX4,
                   {{image.image, {0, squeeze, 65536, 0, 0, 0}, {{0, 4960, 0, 1, true}, {0, 4960, 2, 2, false}}}},
                   indexValue(nullptr), true);
}

struct Listed {
    std::vector<test_support::PcodeRecord> records;
    std::string text;  // one "name type" per record of interest
};

Listed listed(StreamJob& job)
{
    Listed out;
    for (test_support::PcodeRecord& r : writtenRecords(job)) {
        if (r.opcode == 0x82) {
            out.text += "band " + std::to_string(r.band) + " image " + r.fields.at("type") + "\n";
            // The text line is built first because the move takes the record's fields away.
            out.records.push_back(std::move(r));
        } else if (r.name.find("IndexColor") != std::string::npos) {
            out.text += "band " + std::to_string(r.band) + " " + r.name + "\n";
        }
    }
    return out;
}

TEST(IndexEncoders, EachBandNamesItsPaletteBeforeItsFirstIndexRecordAndOnChange)
{
    const TestImage image(8, 8, 8, 108, 1);
    for (const int32_t space : {kPageSpaceColour, kPageSpaceGray}) {
        SCOPED_TRACE(space);
        std::vector<vora::VORAColor> palette = seededPalette(5);
        StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 2, .mode = 9, .space = space});
        job.dev.image = image.image;
        job.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
        job.dev.grayPalette = space == kPageSpaceGray ? palette.data() : nullptr;
        job.dev.indexColorNo = 3;
        // Rows 4..11 make one record in each band, and both bands need palette 3 named first. Row
        // 13 uses the same number in band 1 and adds no command; row 14 comes after the change to
        // 4 and does. Gray pages name none, as their records already hold gray values.
        ASSERT_EQ(SetPCodeIndexImageBlock(0, 7, 4, 11, &job.dev), kOK);
        ASSERT_EQ(SetPCodeIndexImageRaster(0, 7, 13, &job.dev), kOK);
        job.dev.indexColorNo = 4;
        ASSERT_EQ(SetPCodeIndexImageRaster(0, 7, 14, &job.dev), kOK);
        // The palette belongs to the test's vector, so it comes off the device before the bands
        // are written; its values have to be in the records by then.
        job.dev.grayPalette = nullptr;
        const Listed l = listed(job);
        if (space == kPageSpaceColour) {
            EXPECT_EQ(l.text, "band 0 PutIndexColor\nband 0 image 90\nband 1 PutIndexColor\nband 1 image 90\n"
                              "band 1 image 90\nband 1 PutIndexColor\nband 1 image 90\n")
                << l.text;
        } else {
            EXPECT_EQ(l.text, "band 0 image D0\nband 1 image D0\nband 1 image D0\nband 1 image D0\n") << l.text;
        }
    }
}

TEST(IndexEncoders, IndexDataIsCompressedOnlyUnderFlagTwoAndNeverByThe64Raster)
{
    struct Case {
        uint32_t flags;
        int32_t mode;
        int32_t space;
        bool wide;
        bool block;
        const char* type;
    };
    // Flag 2 and mode 0 or 1 are both needed for a coder: 86 on colour pages, 21 on gray ones.
    // Dropping the flag or using mode 2 gives 80 or 20. The 64 raster gives 80 even with both,
    // while the 64 block gives 86.
    const Case cases[] = {
        {0x2, 0, kPageSpaceColour, false, false, "86"}, {0x0, 0, kPageSpaceColour, false, true, "80"},
        {0x2, 2, kPageSpaceColour, false, true, "80"},  {0x2, 0, kPageSpaceColour, true, false, "80"},
        {0x2, 1, kPageSpaceColour, true, true, "86"},   {0x2, 0, kPageSpaceGray, false, true, "21"},
        {0x0, 1, kPageSpaceGray, false, true, "20"},
    };
    std::vector<vora::VORAColor> palette = seededPalette(9);
    std::vector<uint8_t> pixels(512 * 16, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " mode " << c.mode << " space " << c.space
                                          << (c.wide ? " 64" : "") << (c.block ? " block" : " raster"));
        StreamJob job(
            Page{.width = 2000, .bandHeight = 16, .bands = 1, .flags = c.flags, .mode = c.mode, .space = c.space});
        job.dev.image = vora::VORAImage{pixels.data(), 512, 16, 512, 8};
        job.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
        job.dev.grayPalette = c.space == kPageSpaceGray ? palette.data() : nullptr;
        job.dev.indexColorNo = 1;
        const PcodeEmitters& pair = c.wide ? kIndex64 : kIndex;
        ASSERT_EQ(c.block ? pair.block(0, 511, 0, 15, &job.dev) : pair.raster(0, 511, 3, &job.dev), kOK);
        job.dev.grayPalette = nullptr;
        const Listed l = listed(job);
        ASSERT_EQ(l.records.size(), 1u);
        EXPECT_EQ(l.records[0].fields.at("type"), c.type);
    }
}

TEST(IndexEncoders, GrayPagesWithoutAPaletteAreRefused)
{
    const TestImage image(8, 8, 8, 8, 1);
    StreamJob job(Page{.width = 64, .bandHeight = 8, .bands = 1, .mode = 9, .space = kPageSpaceGray});
    job.dev.image = image.image;
    job.dev.scaleMatrix = {65536, 0, 0, 65536, 0, 0};
    // Without a palette there is no gray value to record for an index, so the call has to return
    // kBadArg.
    EXPECT_EQ(SetPCodeIndexImageRaster(0, 7, 0, &job.dev), kBadArg);
}

}  // namespace
