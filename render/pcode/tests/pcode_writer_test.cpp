// The per-job p-code writer: the band's sub-block limit, the download block
// of image cells, patterns and palettes, the stream forms of the image
// records, callback failures at every call, and allocation failures.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>

#include "render/core/caches.h"
#include "render/core/font_cache.h"
#include "render/core/memory.h"
#include "render/geometry/matrix.h"
#include "render_standin/render_standin.h"
#include "stream_fixture.h"

namespace render::pcode {
namespace {

using testing::calls;
using testing::Page;
using testing::StreamJob;

// The announcement lengths of the captured blocks, in order.
std::vector<uint32_t> announced(const test_support::PcodeCapture& capture)
{
    // Calls of other kinds are skipped, so a band that goes out with no announcement, as the mode
    // 2 case below expects, leaves this list empty.
    std::vector<uint32_t> lengths;
    for (const test_support::PcodeCall& c : capture.calls) {
        if (c.kind == CSpoolData::kKindAnnounce) {
            lengths.push_back(c.length);
        }
    }
    return lengths;
}

// One image record of exactly `size` stream bytes (an RGB row: 8 + 4 x width).
void imageOfSize(CPcodeManager* list, std::vector<uint8_t>& data, uint32_t size)
{
    // The size must be 8 plus a multiple of 4, and the width must fit 16 bits. 204792 gives
    // (204792 - 8) / 4 = 51196 pixels.
    const auto width = static_cast<uint16_t>((size - 8) / 4);
    // The pixels live in the caller's vector, not in this helper, so they still exist when the
    // test ends the band later.
    data.assign(static_cast<size_t>(width) * 4, 0x55);
    const PcodeSetsBBA at{0, 0, {}};
    // A failed ASSERT leaves only this helper. The calling test runs on, with the failure
    // recorded.
    ASSERT_EQ(list->MakePcodeImage(&at, width, 1, kDataRGB, 0, data.data(), 0), kOK);
}

// The lengths show where a band is cut. Each announced length includes the 4-byte sum that closes
// a sub-block, so it is 4 more than the records in it.
TEST(PcodeWriter, ABandSplitsOnlyOnceItsSubBlockPassesTheLimit)
{
    // Records are whole words: 204792 is the most a sub-block holds unsplit.
    struct Case {
        uint32_t size;
        int32_t mode;
        std::vector<uint32_t> lengths;
    };
    // 204792 bytes of records plus the sum make 204796, one block. One more word passes the limit:
    // the sub-block closes at 204796 + 4 = 204800, and what follows holds no record, only its sum,
    // hence the 4.
    const Case cases[] = {
        {204792, 0, {204796}},
        {204796, 0, {204800, 4}},
        {204796, 1, {204800, 4}},
        {204796, 2, {}},  // no separator is pending: the band stays one block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " in mode " + std::to_string(c.mode));
        StreamJob job(Page{.mode = c.mode});
        std::vector<uint8_t> data;
        imageOfSize(job.list(0), data, c.size);
        ASSERT_EQ(job.endBand(0), kOK);
        EXPECT_EQ(announced(job.capture), c.lengths);
        job.dump();
    }
}

// The limit is checked after a record has been added, so the record that crosses it stays in the
// old sub-block and the next one opens a new sub-block.
TEST(PcodeWriter, TheRecordThatPassesTheLimitEndsItsSubBlock)
{
    StreamJob job(Page{.mode = 0});
    CPcodeManager* list = job.list(1);
    std::vector<uint8_t> data;
    // This fills the sub-block to exactly the most it may hold, so the next 4-byte record is the
    // one that crosses the limit.
    imageOfSize(list, data, 204792);
    ASSERT_EQ(list->MakePcodeLogicalFunc(0xCC), kOK);  // 204796: over
    ASSERT_EQ(list->MakePcodeLogicalFunc(0x33), kOK);
    ASSERT_EQ(list->MakePcodeBandEnd(), kOK);
    ASSERT_EQ(job.endBand(1), kOK);
    // First block: 204792 + 4 for the record that crosses + 4 for the sum = 204800. Second block:
    // two 4-byte records + 4 for the sum = 12.
    EXPECT_EQ(announced(job.capture), (std::vector<uint32_t>{204800, 12}));
    const std::string out = job.dump();
    // The first text shows that CC is the last record before the sum, the second that 33 opens the
    // next sub-block and that the band end follows it there.
    EXPECT_NE(out.find("  A0 LogicalFunc rop=CC\nend sum="), std::string::npos) << out;
    EXPECT_NE(out.find("announce band 1 length 12\n  A0 LogicalFunc rop=33\n  87 BandEnd\nend"), std::string::npos)
        << out;
}

TEST(PcodeWriter, InPageModesEightAndNineTheLastSubBlockIsAnnouncedAsFour)
{
    for (int32_t mode : {8, 9}) {
        SCOPED_TRACE(mode);
        StreamJob job(Page{.mode = mode});
        ASSERT_EQ(job.list(0)->MakePcodeLogicalFunc(0xCC), kOK);
        ASSERT_EQ(job.endBand(0), kOK);
        // The announcement says 4 although 8 bytes follow: one record and its sum. The sum adds
        // the bytes of the record: A0 + CC = 16C.
        EXPECT_EQ(calls(job.capture), "101 band 0 len 4\n102 band 0 len 8: A0CC0000 0000016C\n");
        job.dump();  // the checker does not trust a 4 there
    }
}

// A pattern of the given depth and size, registered in cache.
uint16_t registerPattern(CPatternControl& cache, uint8_t depth, int32_t width, int32_t height, uint8_t fill = 0xA5)
{
    // Depth 1 packs eight pixels to a byte, so its width must be a multiple of 8 or the remainder
    // is lost. Depth 8 takes one byte a pixel, 254 takes two, and the other depths used here, 24
    // and 124, take four: 300 pixels at depth 24 make 1200 bytes.
    const int32_t rowBytes = depth == 1 ? width / 8 : width * (depth == 8 ? 1 : depth == 254 ? 2 : 4);
    // The buffer comes from the renderer's own allocator and goes to the cache through the image.
    // This helper does not free it.
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(rowBytes * height), 0));
    std::memset(data, fill, static_cast<size_t>(rowBytes * height));
    vora::VORAImage image{};
    image.baseAddr = data;
    image.width = width;
    image.height = height;
    image.rowBytes = rowBytes;
    image.depth = depth;
    // The result is the pattern's number in the cache. The tests treat 0 as not registered, since
    // entry 0 stands for no pattern.
    return cache.SetPattern(&image);
}

TEST(PcodeWriter, PatternDownloadRecordsByWidthKindAndSpace)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t space;
        uint8_t depth;
        int32_t width;
        const char* record;
    };
    // With flag 4, a width of 255 still goes out as an A2 record, while 300, which does not fit in
    // one byte, goes out as B2. The top bits of the number follow the kind and the space: C001 for
    // colour, 8001 for alpha in colour, and 4001 for both kinds in gray. The low bits stay the
    // cache's own count, here 1.
    const Case cases[] = {
        {"300 wide with flag 4", kFlagNarrow, kPageSpaceColour, 24, 300,
         "  B2 PatternDownload pattern=C001 width=300 height=1 alpha=0 bytes=1200\n"},
        {"255 wide with flag 4", kFlagNarrow, kPageSpaceColour, 24, 255,
         "  A2 PatternDownload pattern=C001 width=255 height=1 alpha=0 bytes=1020\n"},
        {"alpha pattern in colour", 0, kPageSpaceColour, 124, 3,
         "  A2 PatternDownload pattern=8001 width=3 height=1 alpha=1 bytes=12\n"},
        {"gray-plus pattern in gray", 0, kPageSpaceGray, 254, 3,
         "  A2 PatternDownload pattern=4001 width=3 height=1 alpha=1 bytes=6\n"},
        {"gray pattern", 0, kPageSpaceGray, 8, 5,
         "  A2 PatternDownload pattern=4001 width=5 height=1 alpha=0 bytes=5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamJob job(Page{.flags = c.flags, .space = c.space});
        Owned<CPatternControl> cache;
        if (c.space == kPageSpaceGray) {
            cache = makeOwned<CGrayPatternControl>();
        } else {
            cache = makeOwned<CColorPatternControl>();
        }
        ASSERT_NE(registerPattern(*cache, c.depth, c.width, 1), 0);
        // The band gets a list but no records, so the pattern records in the dump can come only
        // from the download block.
        job.list(0);
        ASSERT_EQ(job.endBand(0, nullptr, cache.get()), kOK);
        const std::string out = job.dump();
        // The cache's entry 0 (no pattern) goes first.
        EXPECT_NE(
            out.find("  A2 PatternDownload pattern=0000 width=0 height=0 alpha=0 bytes=0\n" + std::string(c.record)),
            std::string::npos)
            << out;
    }
}

// The cache numbers alpha patterns from 8001 in both spaces. Only the number written to the stream
// changes: in gray, 8003 goes out as 4003 with its low bits kept.
TEST(PcodeWriter, AnAlphaPatternIsRenumberedAsGrayInTheGraySpace)
{
    for (const int32_t space : {kPageSpaceColour, kPageSpaceGray}) {
        SCOPED_TRACE(space);
        StreamJob job(Page{.space = space});
        Owned<CPatternControl> cache;
        if (space == kPageSpaceGray) {
            cache = makeOwned<CGrayPatternControl>();
        } else {
            cache = makeOwned<CColorPatternControl>();
        }
        // Each space has its own alpha depth: 254 with two bytes a pixel in gray, 124 with four in
        // colour.
        const uint8_t depth = space == kPageSpaceGray ? 254 : 124;
        // The three patterns have the same size and differ only in their fill byte, and each gets
        // a number of its own.
        ASSERT_EQ(registerPattern(*cache, depth, 2, 2, 1), 0x8001);
        ASSERT_EQ(registerPattern(*cache, depth, 2, 2, 2), 0x8002);
        ASSERT_EQ(registerPattern(*cache, depth, 2, 2, 3), 0x8003);
        job.list(0);
        ASSERT_EQ(job.endBand(0, nullptr, cache.get()), kOK);
        const std::string out = job.dump();
        EXPECT_NE(out.find(space == kPageSpaceGray ? "pattern=4003 width=2 height=2 alpha=1"
                                                   : "pattern=8003 width=2 height=2 alpha=1"),
                  std::string::npos)
            << out;
    }
}

TEST(PcodeWriter, WidenedOneBitScreensCountWhatTheirRecordsCarry)
{
    // The screen entry widens 1-bit screens to a whole number of 32-bit
    // words, so the cache's unrounded count is always a whole word.
    StreamJob job(Page{.flags = kFlagNarrow});
    CColorPatternControl cache;
    for (int32_t w = 1; w <= 64; ++w) {
        // This is the least common multiple of w and 32: w = 3 gives 96, w = 63 gives 2016, and w
        // = 1, 2 and 4 all give 32.
        const int32_t widened = w * 32 / std::gcd(w, 32);
        for (int32_t h = 1; h <= 5; ++h) {
            // Different w can give the same width, so the fill keeps the patterns apart: at height
            // 1, w = 1 fills with 9 and w = 2 with 17, both 32 wide. The fill wraps at 256, but no
            // two patterns of equal size end up with the same one.
            ASSERT_NE(registerPattern(cache, 1, widened, h, static_cast<uint8_t>(w * 8 + h)), 0);
        }
    }
    job.list(0);
    ASSERT_EQ(job.endBand(0, nullptr, &cache), kOK);
    const std::string out = job.dump();  // checks the announced length against the records
    // With five heights for each w, w = 63 at height 5 is number 62 x 5 + 5 = 315, or 13B. Its
    // rows take 2016 / 8 = 252 bytes, and five of them make 1260.
    EXPECT_NE(out.find("pattern=013B width=2016 height=5 alpha=0 bytes=1260\n"), std::string::npos) << out;
}

TEST(PcodeWriter, PalettesGoWithTheirCountLessOne)
{
    StreamJob job;
    CIndexTableControl palettes;
    std::vector<vora::VORAColor> colours(256, vora::VORAColor{1, 2, 3, 4});
    // SetIndexTable returns the palette's number, counted from 0, so the 0 expected here is the
    // first palette and not a result code.
    ASSERT_EQ(palettes.SetIndexTable(256, colours.data()), 0);
    ASSERT_EQ(palettes.SetIndexTable(16, colours.data()), 1);
    job.list(2);
    ASSERT_EQ(job.endBand(2, nullptr, nullptr, &palettes), kOK);
    const std::string out = job.dump();
    // Each palette has a 4-byte head and 4 bytes a colour: (4 + 1024) + (4 + 64) + 4 for the sum =
    // 1100.
    EXPECT_NE(out.find("announce band 2 length 1100\n"
                       "  AA PaletteDownload palette=0 colours=256\n"
                       "  AA PaletteDownload palette=1 colours=16\n"
                       "end sum="),
              std::string::npos)
        << out;
    // Call 0 is the announcement, so the records start in call 1. The count byte holds 256 - 1 =
    // FF, because 256 itself would not fit in a byte.
    EXPECT_EQ(job.capture.calls[1].data[0], 0xAA);
    EXPECT_EQ(job.capture.calls[1].data[1], 0xFF);
}

TEST(PcodeWriter, TheDownloadGoesOncePerPageBeforeTheFirstBandWritten)
{
    StreamJob job;
    CIndexTableControl palettes;
    const vora::VORAColor colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    ASSERT_EQ(palettes.SetIndexTable(2, colours), 0);
    job.list(3);
    job.list(1);
    // Band 3 is ended before band 1, so what counts is the order of writing and not the band
    // number: the download goes out with band 3.
    ASSERT_EQ(job.endBand(3, nullptr, nullptr, &palettes), kOK);
    ASSERT_EQ(job.endBand(1, nullptr, nullptr, &palettes), kOK);
    // The download is 4 + 2 x 4 for the palette + 4 for the sum = 16. Each band is empty and sends
    // only its sum, 4 bytes.
    EXPECT_EQ(announced(job.capture), (std::vector<uint32_t>{16, 4, 4}));
    EXPECT_EQ(job.capture.calls[0].band, 3);
    // A new page sends its palettes again.
    job.global.InitWriteCache();
    // The first page's lists were freed when their bands ended, so the band needs a new one.
    job.list(0);
    ASSERT_EQ(job.endBand(0, nullptr, nullptr, &palettes), kOK);
    EXPECT_EQ(announced(job.capture), (std::vector<uint32_t>{16, 4, 4, 16, 4}));
    job.dump();
}

TEST(PcodeWriter, EmptyCachesSendNoDownloadBlock)
{
    StreamJob job;
    CColorPatternControl patterns;
    CIndexTableControl palettes;
    CFontCache images(&render_standin::services());
    job.list(0);
    job.list(1);
    ASSERT_EQ(job.endBand(0, &images, &patterns, &palettes), kOK);
    // A palette registered after the page's first band waits for the next page.
    const vora::VORAColor colour{1, 1, 1, 0};
    ASSERT_EQ(palettes.SetIndexTable(1, &colour), 0);
    ASSERT_EQ(job.endBand(1, &images, &patterns, &palettes), kOK);
    // Kind 101 announces a block and 102 carries its data. The data call gives band 0 even for
    // band 1, so only the announcement tells which band a block belongs to.
    EXPECT_EQ(calls(job.capture),
              "101 band 0 len 4\n102 band 0 len 4: 00000000\n101 band 1 len 4\n102 band 0 len 4: 00000000\n");
    // The download counts as sent once the first band is written, even when there was nothing to
    // send. That is why the later palette does not go out with band 1.
    EXPECT_EQ(job.global.IsDownloadSent(), 1);
}

TEST(PcodeWriter, ImageCellsGoFirstInTheDownloadOnceEach)
{
    StreamJob job;
    CFontCache images(&render_standin::services());
    // The cache is given its number of cells before the glyph is stored as cell 5.
    ASSERT_EQ(images.SetMaxnum(32), kOK);
    GMatrix unit{};
    unit.a = 1.0f;
    unit.d = 1.0f;
    unit.type = GMat_Unit;
    // 8 x 16 pixels at one bit each take one byte a row, 16 bytes in all.
    std::vector<uint8_t> glyph(16, 0x81);
    ASSERT_EQ(images.SetImageCache(8, 16, glyph.data(), 5, &unit, 0), kOK);
    CIndexTableControl palettes;
    const vora::VORAColor colour{1, 1, 1, 0};
    ASSERT_EQ(palettes.SetIndexTable(1, &colour), 0);
    job.list(0);
    ASSERT_EQ(job.endBand(0, &images, nullptr, &palettes), kOK);
    const std::string out = job.dump({"--data"});
    // Cell: 8 + 16 bytes. Palette: 4 + 4. With the 4-byte sum that makes 36. The cell comes before
    // the palette.
    EXPECT_NE(
        out.find("announce band 0 length 36\n"
                 "  C0 ImageDownload cell=5 width=8 height=16 type=0 bytes=16 data=81818181818181818181818181818181\n"
                 "  AA PaletteDownload palette=0 colours=1 data=01010100\n"),
        std::string::npos)
        << out;
    // Writing the download marks the cell as used in the cache. The mark outlives the page, unlike
    // the record that the page's download was sent.
    EXPECT_EQ(images.GetImageCache(5)->IsUsed(), 1);
    // Sent once: the next page's download has only the palette.
    job.global.InitWriteCache();
    job.list(0);
    ASSERT_EQ(job.endBand(0, &images, nullptr, &palettes), kOK);
    EXPECT_EQ(announced(job.capture).back(), 4u);
    // Entries 0 and 1 belong to the first page, 36 and 4. Entry 2 is the second page's download,
    // now without the cell: 4 + 4 for the palette + 4 for the sum = 12.
    EXPECT_EQ(announced(job.capture)[2], 12u);
}

TEST(PcodeWriter, StreamImageRecordsCountTheirData)
{
    struct Case {
        const char* name;
        std::function<Result(CPcodeManager*, const void*)> make;
        uint32_t size;
        uint8_t type;
    };
    const PcodeSetsBBA at{0, 0, {}};
    // Sizes are the head, 8 bytes or 16 when scaled, plus the data rounded up to whole words. The
    // rounding covers the whole image and not each row: 5 x 3 gray is 15 bytes and takes 16. A
    // 13-pixel bitmap row takes 2 bytes, so three rows are 6 and take 8. For scaled images the
    // source size counts, not the 10 x 2 target.
    const Case cases[] = {
        {"8-bit 5x3 with alpha",
         [&](CPcodeManager* m, const void* d) { return m->MakePcodeImage(&at, 5, 3, kDataGray, 0, d, 1); }, 8 + 16,
         0xC0},
        {"plain gray 5x3 as gray",
         [&](CPcodeManager* m, const void* d) { return m->MakePcodeImage(&at, 5, 3, kDataGrayPlain, 0, d, 0); }, 8 + 16,
         0x20},
        {"plain RGB as RGB, alpha form",
         [&](CPcodeManager* m, const void* d) { return m->MakePcodeImage(&at, 1, 1, kDataRGBPlain, 0, d, 1); }, 8 + 4,
         0xA0},
        {"index with alpha",
         [&](CPcodeManager* m, const void* d) { return m->MakePcodeImage(&at, 3, 1, kDataIndex, 0, d, 1); }, 8 + 4,
         0x60},
        {"gray alpha keeps its type",
         [&](CPcodeManager* m, const void* d) { return m->MakePcodeImage(&at, 3, 1, kDataGrayAlpha, 0, d, 1); }, 8 + 8,
         0xD0},
        {"bitmap 13x3", [&](CPcodeManager* m, const void* d) { return m->MakePcodeBitmap(&at, 13, 3, 0, d); }, 8 + 8,
         0x00},
        {"scaled without alpha: compression type only",
         [&](CPcodeManager* m, const void* d) {
             return m->MakePcodeScaledImage(&at, 10, 2, 1, 1, kDataRGB, 0, 0x20000, 0x20000, d, 0, kPageSpaceColour);
         },
         16 + 4, 0x00},
        {"scaled gray",
         [&](CPcodeManager* m, const void* d) {
             return m->MakePcodeScaledImage(&at, 10, 2, 3, 1, kDataGray, 0, 0x20000, 0x20000, d, 1, kPageSpaceGray);
         },
         16 + 4, 0x20},
        {"scaled with alpha",
         [&](CPcodeManager* m, const void* d) {
             return m->MakePcodeScaledImage(&at, 10, 2, 1, 1, kDataRGB, 0, 0x20000, 0x20000, d, 1, kPageSpaceColour);
         },
         16 + 4, 0xA0},
    };
    // 64 bytes are enough for every case, the largest of which reads 16 bytes of image data.
    const std::vector<uint8_t> data(64, 0x11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTargetType target;
        // A list on its own, without a job or a page, is enough here because only its records are
        // looked at and nothing is written.
        CPcodeManager list(&target, &streamBehaviour());
        ASSERT_EQ(list.InitPcodeManager(2, kPageSpaceColour, 0), kOK);
        ASSERT_EQ(c.make(&list, data.data()), kOK);
        EXPECT_EQ(list.GetPcodeSize(), c.size);
        const auto* record = static_cast<const CPcodeImage*>(list.GetBlockControl()->GetPcodeBlock()->GetPcode(0));
        // A scaled image keeps its data type in a different field, so the kind has to be read
        // before the record is taken as one type or the other.
        const uint8_t type =
            record->kind == PcodeKind::ScaledImage
                ? static_cast<const CPcodeScaledImage*>(list.GetBlockControl()->GetPcodeBlock()->GetPcode(0))->dataType
                : record->dataType;
        EXPECT_EQ(type, c.type);
    }
}

TEST(PcodeWriter, CompressedDataWithAnUncountableLengthIsRefused)
{
    CTargetType target;
    CPcodeManager list(&target, &streamBehaviour());
    ASSERT_EQ(list.InitPcodeManager(2, kPageSpaceColour, 0), kOK);
    const PcodeSetsBBA at{0, 0, {}};
    const uint32_t three = 3;
    EXPECT_EQ(list.MakePcodeImage(&at, 4, 4, kDataRGB, 3, &three, 0), kBadArg);
    EXPECT_EQ(list.MakePcodeBitmap(&at, 4, 4, 3, &three), kBadArg);
    EXPECT_EQ(list.MakePcodeScaledImage(&at, 4, 4, 2, 2, kDataRGB, 3, 1, 1, &three, 0, kPageSpaceColour), kBadArg);
    // Refused data must leave nothing behind: after three failed calls the list has not even
    // started a block.
    EXPECT_EQ(list.GetBlockControl()->GetPcodeBlock(), nullptr);
}

// A page with a page width block, a download, a band of several chunks with
// a set record, and a small band after it.
struct FailurePage {
    Result widthResult = kOK;
    Result first = kOK;
    Result second = kOK;
    size_t bandOneAt = 0;  // the first call of band 1
    uint32_t lostDownloads = 0;
    // How full the spool was after the page width, after band 0 and after band 1. Anything but 0
    // would mean that bytes of one block could run into the next.
    std::vector<int32_t> filled;

    // The whole page is drawn here so that each run makes the same calls in the same order. The
    // checks are EXPECT because gtest's ASSERT cannot be used in a constructor, and because the
    // page must go on after a callback has failed.
    explicit FailurePage(StreamJob& job)
    {
        CIndexTableControl palettes;
        const vora::VORAColor colours[2] = {{9, 9, 9, 0}, {7, 7, 7, 0}};
        EXPECT_EQ(palettes.SetIndexTable(2, colours), 0);
        std::vector<uint8_t> row(1200 * 4, 0x5A);
        widthResult = job.global.VORAPcodePageWidth(0);
        filled.push_back(job.global.GetSpool()->Filled());
        CPcodeManager* list = job.list(0);
        const PcodeSetsBBA at{2, 8, {}};
        EXPECT_EQ(list->MakePcodeLogicalFunc(0x66), kOK);
        // The buffer is sized for the head and exactly two entries, which has to match the count
        // in the head and the count passed to MakePcodeLset. It is not freed here.
        auto* lines = static_cast<LsetBuffer*>(VORAMem_Alloc(sizeof(PcodeSetHeader) + 2 * sizeof(PcodeLsetData), 0));
        lines->head = PcodeSetHeader{0, 2};
        lines->entries()[0] = PcodeLsetData{1, 10, 300};
        lines->entries()[1] = PcodeLsetData{2, 10, 301};
        EXPECT_EQ(list->MakePcodeLset(2, lines), kOK);
        EXPECT_EQ(list->MakePcodeImage(&at, 1200, 1, kDataRGB, 0, row.data(), 0), kOK);
        EXPECT_EQ(list->MakePcodeLset(1, setCopy()), kOK);
        EXPECT_EQ(list->MakePcodeBandEnd(), kOK);
        // As the first band written, band 0 takes the palette download with it. Its result is kept
        // and not checked, since it depends on which call fails.
        first = job.endBand(0, nullptr, nullptr, &palettes);
        filled.push_back(job.global.GetSpool()->Filled());
        // Taken before band 1 makes any call, so it is the index of that band's first one.
        bandOneAt = job.capture.calls.size();
        const PcodeSetsBBA corner{0, 0, {}};
        EXPECT_EQ(job.list(1)->MakePcodeRectangle(&corner, 4, 4, 32, 0), kOK);
        second = job.endBand(1, nullptr, nullptr, &palettes);
        filled.push_back(job.global.GetSpool()->Filled());
        lostDownloads = job.global.GetLostDownloads();
    }

    // Makes the one-entry buffer for the second set record, which follows the image, so that the
    // band has set data on both sides of a long record.
    static void* setCopy()
    {
        auto* lines = static_cast<LsetBuffer*>(VORAMem_Alloc(sizeof(PcodeSetHeader) + sizeof(PcodeLsetData), 0));
        lines->head = PcodeSetHeader{0, 1};
        lines->entries()[0] = PcodeLsetData{3, 0, 1000};
        return lines;
    }
};

// The checker's lines from the block announced for band to its end.
std::string blockText(const std::string& dump, const std::string& announcement)
{
    // An empty string means that the block was not found or has no end line. Otherwise the text
    // includes the whole sum line with its line break.
    const size_t from = dump.find(announcement);
    if (from == std::string::npos) {
        return {};
    }
    const size_t end = dump.find("end sum=", from);
    return end == std::string::npos ? std::string() : dump.substr(from, dump.find('\n', end) + 1 - from);
}

TEST(PcodeWriter, AFailingCallbackLosesOnlyItsChunkAndTheRestOfItsBand)
{
    StreamJob reference;
    // The reference run has no failing call. It gives the number of calls and the block texts that
    // the failing runs are compared with.
    const FailurePage clean(reference);
    ASSERT_EQ(clean.first, kOK);
    const std::string cleanDump = reference.dump();
    const std::string pageWidth = blockText(cleanDump, "announce band 0 length 8\n");
    const std::string bandOne = blockText(cleanDump, "announce band 1 length");
    // A search for an empty text succeeds anywhere, so without these two checks the comparisons in
    // the loop could pass without testing anything.
    ASSERT_FALSE(pageWidth.empty());
    ASSERT_FALSE(bandOne.empty());
    const size_t total = reference.capture.calls.size();
    ASSERT_GT(total, 8u);

    // Each call of the clean run is made to fail once, on a fresh job. Calls 0 and 1 are the page
    // width block, 2 and 3 the download, then come band 0 and, from bandOneAt on, band 1.
    for (size_t k = 0; k < total; ++k) {
        SCOPED_TRACE(k);
        StreamJob job;
        job.capture.failAt = {k};
        const FailurePage page(job);
        // Up to the failing call the stream is the same.
        for (size_t i = 0; i <= k; ++i) {
            EXPECT_EQ(job.capture.calls[i].kind, reference.capture.calls[i].kind);
            EXPECT_EQ(job.capture.calls[i].data, reference.capture.calls[i].data);
        }
        // A failed block is dropped from the spool as well, so the block after it starts with
        // nothing left over.
        EXPECT_EQ(page.filled, (std::vector<int32_t>{0, 0, 0}));
        const bool inWidth = k < 2;
        const bool inDownload = k >= 2 && k < 4;
        const bool inBandOne = k >= clean.bandOneAt;
        EXPECT_EQ(page.widthResult, inWidth ? kCallbackFailed : kOK);
        // A lost download is only counted. The band that carried it still returns kOK, so this
        // counter is the one place where the loss shows.
        EXPECT_EQ(page.lostDownloads, inDownload ? 1u : 0u);
        EXPECT_EQ(page.first, !inWidth && !inDownload && !inBandOne ? kCallbackFailed : kOK);
        EXPECT_EQ(page.second, inBandOne ? kCallbackFailed : kOK);
        // The capture is dumped directly because the job's own dump expects the checker to
        // succeed, and a stream with a broken block may not check.
        const test_support::CommandResult r = job.capture.dump();
        // A block outside the failing part must arrive whole: the page width block when band 1
        // failed, band 1 when anything before it did.
        if (inBandOne) {
            EXPECT_NE(r.out.find(pageWidth), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.out.find(bandOne), std::string::npos) << r.out;
        }
    }
}

TEST(PcodeWriter, AllocationFailuresLeaveNoTablesAndNoLeak)
{
    // The n-th allocation is made to fail, with n growing until a run gets through without
    // reaching it. That run is the only normal way out of the loop.
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        StreamJob job(Page{.bands = 3});
        ASSERT_EQ(job.list(1)->MakePcodeLogicalFunc(0x33), kOK);
        // Band 1 holds a record and a raster before the tables are replaced, so InitBandTbl has
        // filled tables to release and not just empty ones.
        ASSERT_EQ(job.table(1)->SecureRaster(&job.dev), kOK);
        render_standin::failAllocation(n);
        const Result result = job.global.InitBandTbl(5);
        // The flag is read before the next call changes the failure setting, and the checks run
        // after it, so they are not hit by the planned failure.
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (!failed) {
            EXPECT_EQ(result, kOK);
            EXPECT_EQ(job.global.GetBandCount(), 5);
            break;
        }
        EXPECT_EQ(result, kMemFull);
        // The three old tables are gone as well: a failure leaves the page without tables, not
        // with the earlier ones or some of the new.
        EXPECT_EQ(job.global.GetBandCount(), 0);
        EXPECT_EQ(job.global.GetBandTbl(0), nullptr);
    }
}

TEST(PcodeWriter, MakingTheWriterFailsCleanlyAtEveryAllocation)
{
    for (uint64_t n = 1;; ++n) {
        SCOPED_TRACE(n);
        test_support::PcodeCapture capture;
        // Each round starts with a new writer, so nothing from a failed attempt can help the next
        // one.
        CColorPcodeGlobal global(&streamBehaviour());
        render_standin::failAllocation(n);
        const Result result =
            global.InitPcodeGlobal(100, 64, 32, 2, test_support::PcodeCapture::callback, capture.user(), 0, 0);
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (!failed) {
            EXPECT_EQ(result, kOK);
            break;
        }
        EXPECT_EQ(result, kMemFull);
        // After a failure at any allocation the writer has no spool, even if the spool itself had
        // already been made.
        EXPECT_EQ(global.GetSpool(), nullptr);
    }
}

TEST(PcodeWriter, TablesComeWithThePageAndAreNotReachedPastTheirCount)
{
    test_support::PcodeCapture capture;
    CColorPcodeGlobal global(&streamBehaviour());
    ASSERT_EQ(global.InitPcodeGlobal(100, 64, 32, 2, test_support::PcodeCapture::callback, capture.user(), 0, 0), kOK);
    // InitPcodeGlobal is given two bands but makes no tables. They exist only after InitBandTbl.
    EXPECT_EQ(global.GetBandCount(), 0);
    EXPECT_EQ(global.GetBandTbl(0), nullptr);
    ASSERT_EQ(global.InitBandTbl(2), kOK);
    EXPECT_NE(global.GetBandTbl(1), nullptr);
    EXPECT_EQ(global.GetBandTbl(2), nullptr);
    // Bands are 32 lines high, so band 1 starts at 1 x 32.
    EXPECT_EQ(global.GetBandTbl(1)->GetBandTop(), 32);
    // The table asked for is one past the end, so null is passed. The call is refused before
    // anything reaches the callback.
    EXPECT_EQ(global.VORAPcodeEndBand(2, global.GetBandTbl(2), 0, kPageSpaceColour, nullptr, nullptr, nullptr),
              kBadArg);
    EXPECT_TRUE(capture.calls.empty());
}

TEST(PcodeWriter, TheJobsEndReportsTheLastBlock)
{
    StreamJob job;
    // The word stays in the spool, as no callback has run yet, so the call set to fail next is the
    // one made by closeStream.
    ASSERT_EQ(job.global.GetSpool()->WriteLong(0x87000000), kOK);
    job.capture.failAt = {0};
    EXPECT_EQ(job.global.closeStream(), kCallbackFailed);
    // The second close finds nothing left to send. The failure is reported once and the lost block
    // is not tried again.
    EXPECT_EQ(job.global.closeStream(), kOK);
}

TEST(PcodeWriter, AlphaBlendingWithoutKeepClearsEveryPseudoGrayMark)
{
    StreamJob job(Page{.bands = 3});
    job.global.VORAPcodeAlphaBlendGB(1, 1);
    // The last of the three tables is checked to show that the mark reaches beyond the first band.
    EXPECT_EQ(job.table(2)->IsPSEUDO(), 1);
    EXPECT_EQ(job.global.GetAlphaBlend(), 1);
    job.global.VORAPcodeAlphaBlendGB(0, 0);
    // All the tables are checked, because a mark left on a single band would still be in force
    // when that band is written.
    for (uint16_t band = 0; band < 3; ++band) {
        EXPECT_EQ(job.table(band)->IsPSEUDO(), 0);
    }
}

}  // namespace
}  // namespace render::pcode
