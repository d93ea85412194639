// The mono p-code library with the job record the device fills for printer
// mode 0: a page of TessaPC2m with an image reaches the writer's stream
// through the mono callback as band announcements and block bytes, which the
// stream reader takes whole: every block's length and sum, the page width,
// and each band's p-code.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "filter/pagelang/testing/memory_writer.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_band_output.h"
#include "filter/renderdev/vora_job.h"
#include "model_job.h"
#include "mono_stream/mono_stream.h"
#include "test_support/temp_root.h"

namespace renderdev_test {
namespace {

using namespace filter::renderdev;

TEST(MonoPcodeLibrary, APageWithAnImageReachesTheStreamAsAnnouncedBlocks)
{
    test_support::TempRoot root;
    char* bytes = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&bytes, &size);
    ASSERT_NE(stream, nullptr);
    auto params = makeModelJob(nullptr, "media=Custom.595x842 KlxpageResolution=2");
    auto writer = std::make_unique<filter::pagelang::testing::MemoryWriter>(params.get());
    const VoraInfoParam info{};
    testing::internal::CaptureStderr();
    auto facade = std::make_unique<VORA>(0, 0, 0, &info, VoraJobSettings{});
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(facade->status(), kVoraStatusBound);
    ASSERT_EQ(facade->getPrinterMode(), 0);
    setVoraOutputState({stream, 0, params.get(), writer.get(), nullptr});
    {
        // The job record the device fills for printer mode 0, with a dither
        // in place of the model's (the test models carry no threshold tables).
        VoraJob job(*facade, *params, writer.get(), 0);
        vora::JobInfo info = job.setupJobInfoUnified();
        EXPECT_EQ(info.ImgDataOut, &VoraImgDataOutMONOUnified);
        uint8_t thresholds[16];
        for (int i = 0; i < 16; ++i) {
            thresholds[i] = static_cast<uint8_t>(8 + i * 16);
        }
        VoraDither dither;
        dither.values[0] = 0x0400;  // 4 x 4, most significant byte first
        dither.values[1] = 0x0400;
        dither.matrix = thresholds;
        info.dither = &dither;
        auto init = reinterpret_cast<vora::VORAInitProc>(facade->getFunctionPointerForName("VORAInit"));
        auto newPage = reinterpret_cast<vora::VORANewPageProc>(facade->getFunctionPointerForName("VORANewPage"));
        auto matrix = reinterpret_cast<vora::VORASetMatrixProc>(facade->getFunctionPointerForName("VORASetMatrix"));
        auto putImage = reinterpret_cast<vora::VORAPutImageProc>(facade->getFunctionPointerForName("VORAPutImage"));
        auto closePage = reinterpret_cast<vora::VORAClosePageProc>(facade->getFunctionPointerForName("VORAClosePage"));
        auto end = reinterpret_cast<vora::VORAEndProc>(facade->getFunctionPointerForName("VORAEnd"));
        ASSERT_TRUE(init && newPage && matrix && putImage && closePage && end);
        vora::PageInfo page{4959, 7015, 64};
        const uint64_t h = init(&info, &page);
        ASSERT_NE(h, 0u);
        ASSERT_EQ(newPage(0, h), 0);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        EXPECT_EQ(matrix(&unit, h), 0);
        // A gray ramp, 64 x 64, which the library takes over.
        auto* ramp = static_cast<uint8_t*>(std::malloc(64 * 64));
        for (int i = 0; i < 64 * 64; ++i) {
            ramp[i] = static_cast<uint8_t>(i % 64 * 4);
        }
        vora::VORAImage image{ramp, 64, 64, 64, 255};
        EXPECT_EQ(putImage(&image, 100, 100, 128, 128, h), 0);
        EXPECT_EQ(closePage(h), 0);
        EXPECT_EQ(end(h), 0);
    }
    setVoraOutputState({});
    std::fclose(stream);
    const std::string out(bytes, size);
    std::free(bytes);
    filter::job::test::setFakeModels({});

    size_t skipped = 0;
    const mono_stream::Reading reading = mono_stream::readStream(mono_stream::callsOfPrinterStream(out, &skipped));
    EXPECT_EQ(skipped, 0u);
    ASSERT_TRUE(reading.ok()) << reading.errors.front();
    ASSERT_GE(reading.blocks.size(), 2u);
    for (const mono_stream::Block& block : reading.blocks) {
        EXPECT_TRUE(block.complete && block.checksumOk) << block.band;
    }
    EXPECT_EQ(reading.blocks[0].bytes[0], 0xF0);
    // Each band with content came as p-code or, past the printer's memory
    // share, as a raster record; the image covers columns 100 to 227.
    size_t bands = 0;
    for (uint16_t band = 0; band < 200; ++band) {
        const std::vector<uint8_t> code = mono_stream::bandCodeOnly(reading, band);
        if (code.empty()) {
            continue;
        }
        const mono_stream::BandCode records = mono_stream::decodeRecords(code);
        EXPECT_TRUE(records.ok()) << band << ": " << (records.errors.empty() ? "" : records.errors.front());
        ++bands;
    }
    constexpr int kRowBytes = 620;
    for (const mono_stream::Block& block : reading.blocks) {
        const uint8_t kind = block.bytes[0];
        if (kind != 0xD0 && kind != 0xD1 && kind != 0xE0) {
            continue;
        }
        const mono_stream::BandRaster r = mono_stream::decodeBandRaster(block.bytes, kRowBytes, 64);
        ASSERT_TRUE(r.ok()) << r.errors.front();
        size_t inside = 0;
        size_t outside = 0;
        for (size_t i = 0; i < r.plane.size(); ++i) {
            const size_t x = i % kRowBytes * 8;
            const size_t dots = static_cast<size_t>(__builtin_popcount(r.plane[i]));
            (x >= 96 && x < 232 ? inside : outside) += dots;
        }
        EXPECT_GT(inside, 0u) << block.band;
        EXPECT_EQ(outside, 0u) << block.band;
        ++bands;
    }
    EXPECT_GT(bands, 0u);
}

}  // namespace
}  // namespace renderdev_test
