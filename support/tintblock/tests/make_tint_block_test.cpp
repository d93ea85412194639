// Tests of the tint-block generator: sizes, screening, bands, outputs and failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/tint_block_codecs.h"
#include "platform/cf/plist.h"
#include "test_support/pattern_harness.h"
#include "test_support/temp_root.h"
#include "test_support/ticket_builder.h"
#include "tintblock/tindrel_entry_points.h"

namespace {

using tindrel_test::Bytes;
using tindrel_test::makePlane;
using tindrel_test::makeTicket;
using tindrel_test::PatternRun;
using tindrel_test::PlaneParams;

// The entry points take no handle: the loaded ticket and the generator are state shared by the
// whole library, so tests follow the order alloc, init, start or run, free, release.
class GeneratorTest : public testing::Test {
protected:
    // Also runs after a failed ASSERT, so the next test starts with neither ticket nor generator;
    // InitChecksInOrder depends on that for its missing ticket error.
    void TearDown() override
    {
        free_TintBlock();
        release_TintBlock();
    }

    // An ASSERT here ends only this helper; after a failed load the test goes on to its own init
    // check.
    void loadTicket(const PlaneParams& params = {})
    {
        const std::string path = root_.path("/Model_Ticket.plist").string();
        ASSERT_EQ(platform::cf::writePlistFile(path, makeTicket({{"K", makePlane(params)}})), 0);
        ASSERT_EQ(alloc_TintBlock(path.c_str()), 0);
    }

    // Callers often pass a temporary config, and the callbacks struct dies on return, so init has
    // to copy what start needs later.
    int init(PatternRun& run, const _t_TBConfig& config)
    {
        const _t_TBcallbackFunctions callbacks = run.callbacks();
        return init_TintBlock(&config, &callbacks);
    }

    _t_TBinfo info()
    {
        _t_TBinfo i{};
        EXPECT_EQ(getImageInfo_TintBlock(&i), i.imageSize);
        return i;
    }

    test_support::TempRoot root_;
};

// A ticket whose high matrix dots every pixel and whose low matrix dots
// none: the output shows where the generator put the mask.
PlaneParams maskShowingParams()
{
    // Scaling only moves the low matrix further out of reach: at a level of 255, 1000000 * 64770 /
    // (63 * 255) is about 4 million.
    PlaneParams params;
    params.high.assign(64, 0);
    params.low.assign(64, 1000000);
    return params;
}

TEST_F(GeneratorTest, TileOutputSizeAndMaskOffset)
{
    loadTicket(maskShowingParams());
    PatternRun run{tindrel_test::solidImage(1000, 500, 0), tindrel_test::shadedImage(100, 70)};
    ASSERT_EQ(init(run, run.config()), 0);
    const _t_TBinfo i = info();
    // 1000 needs nine tiles of 112, which is 1008, and 500 needs seven of 80, which is 560; 1008
    // pixels pack into 126 bytes.
    EXPECT_EQ(i.width, 1008u);  // tile 112 x 80
    EXPECT_EQ(i.height, 560u);
    EXPECT_EQ(i.bytesPerRow, 126u);
    EXPECT_EQ(i.imageSize, 126u * 560u);
    ASSERT_EQ(start_TintBlock(), 0);
    const Bytes out = run.written();
    ASSERT_EQ(out.size(), i.imageSize);
    for (uint32_t y = 0; y < i.height; y += 1) {
        for (uint32_t x = 0; x < i.width; x += 1) {
            // The mask is centred: (1008 - 1000) / 2 = 4 columns on the left and (560 - 500) / 2 =
            // 30 rows on top.
            const bool inMask = x >= 4 && x < 1004 && y >= 30 && y < 530;
            ASSERT_EQ(tindrel_test::dotAt(out, i.bytesPerRow, x, y), inMask) << x << "," << y;
        }
    }
    // The 60 margin rows ask for no mask data.
    EXPECT_EQ(run.maskRowsRead, 500u);
}

TEST_F(GeneratorTest, ReverseScreensTheMarginWithTheHighMatrix)
{
    loadTicket(maskShowingParams());
    PatternRun run{tindrel_test::solidImage(40, 20, 0), tindrel_test::shadedImage(16, 16)};
    // The arguments are output flags, fixed size and reverse.
    ASSERT_EQ(init(run, run.config(0, 0, 1)), 0);
    const _t_TBinfo i = info();
    ASSERT_EQ(i.width, 48u);  // step 16 x 16 of the high matrix
    ASSERT_EQ(i.height, 32u);
    ASSERT_EQ(start_TintBlock(), 0);
    const Bytes out = run.written();
    for (uint32_t y = 0; y < i.height; ++y) {
        for (uint32_t x = 0; x < i.width; ++x) {
            // The margins are (48 - 40) / 2 = 4 and (32 - 20) / 2 = 6; with reverse the dots fall
            // outside the mask.
            const bool inMask = x >= 4 && x < 44 && y >= 6 && y < 26;
            ASSERT_EQ(tindrel_test::dotAt(out, i.bytesPerRow, x, y), !inMask) << x << "," << y;
        }
    }
}

TEST_F(GeneratorTest, FixedSizeKeepsTheMaskSize)
{
    loadTicket();
    PatternRun run{tindrel_test::shadedImage(37, 21), tindrel_test::shadedImage(100, 70)};
    ASSERT_EQ(init(run, run.config(0, 1)), 0);
    const _t_TBinfo i = info();
    EXPECT_EQ(i.width, 37u);
    EXPECT_EQ(i.height, 21u);
    // 37 pixels need (37 + 7) / 8 = 5 bytes, the last one only partly used.
    EXPECT_EQ(i.bytesPerRow, 5u);
}

TEST_F(GeneratorTest, CallbacksComeInBandsOfY)
{
    loadTicket();
    PatternRun run{tindrel_test::shadedImage(20, 19), tindrel_test::shadedImage(30, 30)};
    ASSERT_EQ(init(run, run.config(0, 1)), 0);
    ASSERT_EQ(start_TintBlock(), 0);
    ASSERT_EQ(run.opens.size(), 1u);
    EXPECT_EQ(run.opens[0].width, 20u);
    EXPECT_EQ(run.opens[0].height, 19u);
    EXPECT_EQ(run.opens[0].reserved, nullptr);
    ASSERT_EQ(run.writes.size(), 3u);
    // 19 rows split into two full bands of 8 and a rest of 3; 20 pixels take 3 bytes, so the
    // writes hold 24, 24 and 9 bytes.
    const unsigned long rows[] = {8, 8, 3};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(run.writes[k].rows, rows[k]);
        EXPECT_EQ(run.writes[k].width, 20u);
        EXPECT_EQ(run.writes[k].data.size(), rows[k] * 3);
    }
    EXPECT_EQ(run.closes, 1);
    EXPECT_EQ(getImageSize_TintBlock(), 3u * 19u);
    // Something was screened: a mid-gray background gets dots.
    const Bytes out = run.written();
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](uint8_t b) { return b != 0; }));
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](uint8_t b) { return b != 0xFF; }));
}

TEST_F(GeneratorTest, OutputsOfOneBandOrLess)
{
    // Heights below, at and just above one band, and exactly two bands: 8 rows give one write, 9
    // give two and 16 still two, with no empty write at the end.
    for (const uint32_t height : {1u, 5u, 8u, 9u, 16u}) {
        loadTicket();
        PatternRun run{tindrel_test::shadedImage(20, height), tindrel_test::shadedImage(30, 30)};
        ASSERT_EQ(init(run, run.config(0, 1)), 0);
        ASSERT_EQ(start_TintBlock(), 0);
        uint32_t rows = 0;
        for (const auto& w : run.writes) {
            EXPECT_LE(w.rows, 8u);
            rows += static_cast<uint32_t>(w.rows);
        }
        EXPECT_EQ(rows, height);
        EXPECT_EQ(run.writes.size(), (height + 7) / 8);
        EXPECT_EQ(run.closes, 1);
        free_TintBlock();
    }
}

TEST_F(GeneratorTest, FailedWriteInAMiddleBandEndsWithoutClose)
{
    loadTicket();
    PatternRun run{tindrel_test::shadedImage(20, 40), tindrel_test::shadedImage(30, 30)};
    run.failWrite = 0;  // the first of five bands, written in the main loop
    run.failValue = 42;
    ASSERT_EQ(init(run, run.config(0, 1)), 0);
    // The callback's own value comes back unchanged; the band that failed is recorded and no later
    // one follows.
    EXPECT_EQ(start_TintBlock(), 42);
    EXPECT_EQ(run.writes.size(), 1u);
    EXPECT_EQ(run.closes, 0);
}

TEST_F(GeneratorTest, FailedWriteInTheLastBandsStillCloses)
{
    // Bands 3 and 4 are the last two of the five and are handled after the main loop, where a
    // failure no longer skips the close.
    for (const int failing : {3, 4}) {
        loadTicket();
        PatternRun run{tindrel_test::shadedImage(20, 40), tindrel_test::shadedImage(30, 30)};
        run.failWrite = failing;
        ASSERT_EQ(init(run, run.config(0, 1)), 0);
        EXPECT_EQ(start_TintBlock(), 7);
        EXPECT_EQ(run.writes.size(), static_cast<size_t>(failing + 1));
        EXPECT_EQ(run.closes, 1);
        free_TintBlock();
    }
}

TEST_F(GeneratorTest, CompressedAndBufferedOutputsMatchTheBands)
{
    // Loads and inits afresh without a free, so init over a live generator is exercised too. The
    // last run stays current after the return, which lets the size queries below refer to it.
    // EXPECT is used because ASSERT cannot return from a lambda that yields a value.
    const auto generate = [&](uint8_t flags, void* buffer) {
        loadTicket();
        PatternRun run{tindrel_test::shadedImage(200, 90), tindrel_test::shadedImage(60, 40)};
        EXPECT_EQ(init(run, run.config(flags)), 0);
        EXPECT_EQ(buffer == nullptr ? start_TintBlock() : run_TintBlock(buffer), 0);
        EXPECT_EQ(run.opens.size(), 1u);
        EXPECT_EQ(run.closes, 1);
        return std::make_pair(run, info());
    };
    const auto [raw, i] = generate(0, nullptr);
    const Bytes bands = raw.written();
    ASSERT_EQ(bands.size(), i.imageSize);

    const auto [compressed, ci] = generate(kTBOutputCompress, nullptr);
    ASSERT_EQ(compressed.writes.size(), 1u);
    const Bytes stream = compressed.writes[0].data;
    EXPECT_EQ(compressed.writes[0].width, i.width);
    EXPECT_EQ(compressed.writes[0].rows, i.height);
    EXPECT_EQ(getImageSize_TintBlock(), stream.size());
    Bytes decoded(i.imageSize), row(i.bytesPerRow);
    // The decoder takes the width in bits, here the whole bytes of a row, and must return the full
    // raw size; row is a one-row work buffer.
    ASSERT_EQ(decompress5(stream.data(), static_cast<uint32_t>(stream.size()), i.bytesPerRow * 8, i.height,
                          decoded.data(), i.imageSize, row.data()),
              static_cast<int32_t>(i.imageSize));
    EXPECT_EQ(decoded, bands);

    Bytes buffered(i.imageSize);
    const auto [plain, pi] = generate(kTBOutputBuffer, buffered.data());
    // Buffer mode still makes one open and one close call, checked in generate, but no write.
    EXPECT_TRUE(plain.writes.empty());
    EXPECT_EQ(buffered, bands);
    EXPECT_EQ(getImageSize_TintBlock(), i.imageSize);

    // Sized for the raw image, because the packed length is known only after the run; bytes past
    // it are not compared.
    Bytes packed(i.imageSize);
    const auto [both, bi] = generate(kTBOutputBuffer | kTBOutputCompress, packed.data());
    EXPECT_TRUE(both.writes.empty());
    ASSERT_EQ(getImageSize_TintBlock(), stream.size());
    EXPECT_TRUE(std::equal(stream.begin(), stream.end(), packed.begin()));
}

TEST_F(GeneratorTest, ModeMismatchesProduceNothing)
{
    loadTicket();
    PatternRun run{tindrel_test::shadedImage(20, 20), tindrel_test::shadedImage(30, 30)};
    ASSERT_EQ(init(run, run.config(0)), 0);
    Bytes buffer(info().imageSize);
    // Without kTBOutputBuffer only start fits, and with it only run with a non-null buffer; a
    // mismatch is refused before the open callback.
    EXPECT_EQ(run_TintBlock(buffer.data()), kTBConfigErr);
    EXPECT_TRUE(run.opens.empty());
    ASSERT_EQ(init(run, run.config(kTBOutputBuffer)), 0);
    EXPECT_EQ(start_TintBlock(), kTBConfigErr);
    EXPECT_EQ(run_TintBlock(nullptr), kTBConfigErr);
    EXPECT_TRUE(run.opens.empty());
}

TEST_F(GeneratorTest, IncompressiblePatternIsReportedNotDelivered)
{
    // Plain screening of noise with noise matrices: about one bit in two,
    // at random, which the row coding cannot bring under the raw size.
    PlaneParams params;
    params.low.clear();
    params.high.clear();
    for (int k = 0; k < 64; ++k) {
        // 37 and 23 are odd, so both sequences visit each value from 0 to 63 once in scattered
        // order: the low one begins 0, 37, 10.
        params.low.push_back((k * 37) % 64);
        params.high.push_back(static_cast<uint8_t>((k * 23) % 64));
    }
    for (const uint8_t flags : {uint8_t{kTBOutputCompress}, uint8_t{kTBOutputCompress | kTBOutputBuffer}}) {
        loadTicket(params);
        PatternRun run{tindrel_test::noiseImage(256, 64, 1), tindrel_test::noiseImage(256, 64, 2)};
        _t_TBConfig config = run.config(flags, 1);
        config.screenType = 1;
        ASSERT_EQ(init(run, config), 0);
        Bytes buffer(info().imageSize);
        // Close is still called, but nothing is written and the reported size is 0, not a partial
        // length.
        EXPECT_EQ((flags & kTBOutputBuffer) != 0 ? run_TintBlock(buffer.data()) : start_TintBlock(), kTBMemoryErr);
        EXPECT_TRUE(run.writes.empty());
        EXPECT_EQ(run.closes, 1);
        EXPECT_EQ(getImageSize_TintBlock(), 0u);
        free_TintBlock();
    }
}

TEST_F(GeneratorTest, InitChecksInOrder)
{
    PatternRun run{tindrel_test::shadedImage(20, 20), tindrel_test::shadedImage(30, 30)};
    _t_TBConfig config = run.config();
    _t_TBcallbackFunctions callbacks = run.callbacks();
    EXPECT_EQ(init_TintBlock(nullptr, &callbacks), kTBConfigErr);
    EXPECT_EQ(init_TintBlock(&config, nullptr), kTBCallbackErr);
    // No ticket yet: the plane read fails before the callbacks are looked at.
    callbacks.closeOutputData = nullptr;
    EXPECT_EQ(init_TintBlock(&config, &callbacks), kTBTicketErr);
    loadTicket();
    // The same arguments now get past the plane read, so the missing close callback is what is
    // refused.
    EXPECT_EQ(init_TintBlock(&config, &callbacks), kTBCallbackErr);
    callbacks = run.callbacks();
    config.camouflageHeight = 0;
    EXPECT_EQ(init_TintBlock(&config, &callbacks), kTBConfigErr);
    config = run.config();
    // Each side fits 32 bits, but 536870910 bytes a row times that many rows do not.
    config.maskWidth = 0xFFFFFFF0u;  // a packed image beyond 32 bits
    config.maskHeight = 0xFFFFFF00u;
    EXPECT_EQ(init_TintBlock(&config, &callbacks), kTBConfigErr);
    config = run.config();
    EXPECT_EQ(init_TintBlock(&config, &callbacks), 0);
    EXPECT_GT(getMemorySize_TintBlock(), 0u);
    EXPECT_EQ(free_TintBlock(), 0);
    EXPECT_EQ(getMemorySize_TintBlock(), 0u);
    EXPECT_EQ(start_TintBlock(), kTBConfigErr);  // no generator
}

TEST_F(GeneratorTest, PlainScreeningUsesBothMatrices)
{
    // Mask 0 everywhere (reverse of white): high matrix of zeros dots all.
    loadTicket(maskShowingParams());
    PatternRun run{tindrel_test::solidImage(16, 16, 255), tindrel_test::shadedImage(16, 16)};
    _t_TBConfig config = run.config(0, 1, 1);
    config.screenType = 1;
    ASSERT_EQ(init(run, config), 0);
    ASSERT_EQ(start_TintBlock(), 0);
    // 16 rows of 16 pixels, 2 bytes each, with every dot set.
    EXPECT_EQ(run.written(), Bytes(2 * 16, 0xFF));
}

}  // namespace
