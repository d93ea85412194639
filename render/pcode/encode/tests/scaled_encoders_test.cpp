// The scaled encoders: the source block, scales and phases of each record,
// whole-width blocks in place, and the coders.

#include <gtest/gtest.h>

#include <cstring>

#include "encode_fixture.h"
#include "render/pcode/encode/image_encoders.h"

namespace {

using namespace render;
using namespace render::pcode::encode;
using namespace render::pcode::encode::testing;

struct Listed {
    std::string text;  // the phase and ScaledImage lines, without data
    std::vector<test_support::PcodeRecord> records;
};

Listed listed(StreamJob& job)
{
    Listed out;
    for (test_support::PcodeRecord& r : writtenRecords(job)) {
        if (r.opcode == 0x92) {
            out.text += "band " + std::to_string(r.band) + " row=" + r.fields.at("row") + " x=" + r.fields.at("x") +
                        " out=" + r.fields.at("out") + " in=" + r.fields.at("in") + "\n";
            out.records.push_back(std::move(r));
        } else if (r.name == "Mask2") {
            out.text += "band " + std::to_string(r.band) + " phase top=" + r.fields.at("top") +
                        " left=" + r.fields.at("left") + "\n";
        }
    }
    return out;
}

constexpr PcodeEmitters kPairs[] = {{SetPCodeScaleImageBlock, SetPCodeScaleImageRaster},
                                    {SetPCodeScaleImageBlock64, SetPCodeScaleImageRaster64}};

TEST(ScaledEncoders, RecordsCarryTheSourceBlockItsScalesAndPhases)
{
    struct Case {
        const char* name;
        GDMatrix m;
        GDImageOrigin origin;  // the image point of device pixel (0, 0)
        int32_t x0, x1, y0, y1;
        int32_t state;
        const char* text;
    };
    const int32_t third = 65536 / 3;
    // Both pairs record the same: the phases keep every bit of the start.
    const Case cases[] = {
        // A row through an image enlarged three times, half a source column
        // in: the whole width in place, the phase the full start position.
        // The span reaches a sixth of a column past the image: the record
        // ends with the last column.
        {"whole width",
         {third, 0, 0, third, 8, 0},
         {32768, 0},
         0,
         29,
         4,
         4,
         2,
         "band 0 phase top=21844 left=32768\nband 0 row=4 x=0 out=29x1 in=10x1\n"},
        {"a start between sixteenths of a pixel",
         {third, 0, 0, third, 8, 0},
         {32768 + 1000, 700},
         0,
         29,
         4,
         4,
         2,
         "band 0 phase top=22544 left=33768\nband 0 row=4 x=0 out=29x1 in=10x1\n"},
        {"a part past the last column",
         {third, 0, 0, third, 8, 0},
         {32768, 0},
         3,
         29,
         4,
         4,
         0,
         "band 0 phase top=21844 left=32767\nband 0 row=4 x=3 out=26x1 in=9x1\n"},
        {"one pixel",
         {third, 0, 0, third, 0, 0},
         {0, 0},
         7,
         7,
         4,
         4,
         0,
         "band 0 phase top=21844 left=21843\nband 0 row=4 x=7 out=1x1 in=1x1\n"},
        // Ten rows at half a source row, enlarged four times: three rows.
        {"half a row down",
         {16384, 0, 0, 16384, 0, 8},
         {0, 32768},
         0,
         3,
         0,
         9,
         0,
         "band 0 phase top=32768 left=0\nband 0 row=0 x=0 out=4x10 in=2x3\n"},
        // A raster at three quarters of a row: one row.
        {"three quarters",
         {16384, 0, 0, 16384, 0, 12},
         {0, 49152},
         0,
         3,
         0,
         0,
         0,
         "band 0 phase top=49152 left=0\nband 0 row=0 x=0 out=4x1 in=2x1\n"},
        // The image's last two rows under ten device rows: the record ends
        // with the last row. The band starts at phase 0, so none is sent.
        {"bottom edge",
         {16384, 0, 0, 16384, 0, 13 * 16},
         {0, 13 * 65536},
         0,
         3,
         0,
         9,
         0,
         "band 0 row=0 x=0 out=4x8 in=2x2\n"},
        // Rows below the image show none of it.
        {"below the last row", {16384, 0, 0, 16384, 0, 0}, {0, 0}, 0, 3, 60, 63, 0, ""},
    };
    for (const Case& c : cases) {
        for (const PcodeEmitters& pair : kPairs) {
            SCOPED_TRACE(::testing::Message() << c.name << (&pair == &kPairs[0] ? " plain" : " 64"));
            StreamJob job(Page{.width = 64, .bandHeight = 16, .bands = 4, .mode = 9});
            const TestImage image(10, 15, 40, 24, 2);
            job.dev.image = image.image;
            job.dev.scaleMatrix = c.m;
            job.dev.scaleOrigin = c.origin;
            const Result r =
                c.y0 == c.y1 ? pair.raster(c.x0, c.x1, c.y0, &job.dev) : pair.block(c.x0, c.x1, c.y0, c.y1, &job.dev);
            ASSERT_EQ(r, kOK);
            EXPECT_EQ(job.dev.imageDataState, c.state);
            const Listed l = listed(job);
            EXPECT_EQ(l.text, c.text);
            // The replay fails a record that would read past its block.
            test_support::replayImages(writtenRecords(job), 64, 64, 16);
        }
    }
}

TEST(ScaledEncoders, BothPairsRecordsReplayToThePixelRuleAcrossBands)
{
    // Enlarged about 4 and 3.9 times from starts between sixteenths of a
    // pixel; the printer shows block column (xPhase + i a) / 65536 and row
    // (yPhase + j d) / 65536, which is the pixel rule itself.
    const TestImage image(37, 23, 37 * 4, 24, 93);
    struct Case {
        GDMatrix m;
        GDImageOrigin origin;
        int32_t lastColumn;  // the device column over the image's last one
    };
    const Case cases[] = {
        {{65536 * 37 / 150, 0, 0, 65536 * 23 / 90, 5, 3}, {5 * 4096 + 1234, 3 * 4096 + 77}, 148},
        {{16384, 0, 0, 16800, 9, 16 + 1}, {9 * 4096 + 4000, 17 * 4096 + 2048}, 145},
    };
    for (const int32_t bandHeight : {1, 7, 64}) {
        for (const Case& c : cases) {
            for (const PcodeEmitters& pair : kPairs) {
                SCOPED_TRACE(::testing::Message()
                             << "band " << bandHeight << " a " << c.m.a << (&pair == &kPairs[0] ? " plain" : " 64"));
                const Page page{
                    .width = 160, .bandHeight = bandHeight, .bands = (80 + bandHeight) / bandHeight, .mode = 9};
                // A partial block, a whole-width one and a one-pixel raster.
                replayAndCheck(page, 2, pair, test_support::OracleForm::kExact,
                               {{image.image,
                                 c.m,
                                 {{3, 70, 2, 40, true}, {0, c.lastColumn, 45, 70, true}, {77, 77, 75, 75, false}},
                                 nullptr,
                                 c.origin}},
                               colourValue(false));
            }
        }
    }
}

TEST(ScaledEncoders, BlocksAreCompressedInModesZeroAndOneWithTheDevicesCoder)
{
    struct Case {
        uint8_t depth;
        int32_t mode;
        int32_t cmp;
        const char* type;
        int32_t state;
    };
    // The stream's type byte of a scaled record is its coder.
    const Case cases[] = {{24, 0, 2, "02", 0}, {124, 1, 9, "09", 0}, {124, 2, 9, "00", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StreamJob job(Page{.width = 2000, .bandHeight = 16, .bands = 1, .mode = c.mode});
        std::vector<uint8_t> pixels(512 * 8 * 4, 0x40);
        job.dev.image = vora::VORAImage{pixels.data(), 512, 8, 2048, c.depth};
        job.dev.scaleMatrix = {32768, 0, 0, 32768, 0, 0};
        job.dev.compressType = c.cmp;
        ASSERT_EQ(SetPCodeScaleImageBlock(0, 1023, 0, 15, &job.dev), kOK);
        EXPECT_EQ(job.dev.imageDataState, c.state);
        const Listed l = listed(job);
        ASSERT_EQ(l.records.size(), 1u);
        EXPECT_EQ(l.records[0].fields.at("type"), c.type) << l.records[0].name;
    }
}

}  // namespace
