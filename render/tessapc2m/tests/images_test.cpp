// TessaPC2m's images and glyph cache: placements read back from the bands
// the printer receives, refusals and what they leave with the caller, the
// palette, glyph numbering and turning, and glyphs painted as data.

#include <gtest/gtest.h>

#include "job_fixture.h"
#include "render/tessapc2m/entries.h"
#include "render_standin/reference_raster.h"
#include "render_standin/render_standin.h"

namespace render::tessapc2m {
namespace {

namespace ref = render_standin::reference;

// Every band rasterised on the host: the page comes back as rasters.
JobSetup hostJob()
{
    // A page of 512 x 128 pixels in two bands of 64 rows, 64 bytes to a raster row. The tests that
    // read the page back through pageRaster use this setup.
    return JobSetup{.lastX = 511, .lastY = 127, .bandHeight = 64, .memory = 0};
}

// A black 1-bit image of w x h pixels the library takes over.
vora::VORAImage blackImage(int32_t w, int32_t h)
{
    // Rows are rounded up to whole bytes: 100 pixels take 13 bytes, so 50 rows take 650. All bits
    // are set, including the 4 spare ones at the end of such a row, so an image painted too wide
    // shows up as extra black.
    const int32_t rowBytes = (w + 7) / 8;
    // The data must come from the heap because an accepted image is freed by the library. After a
    // refusal it still belongs to the test, which then has to free it.
    return vora::VORAImage{heapBytes(Bytes(size_t(rowBytes) * size_t(h), 0xFF)), w, h, rowBytes, 1};
}

// Places the same 100 x 50 image under three matrices and compares the page with a rectangle
// rasterised by the reference. The rule for pixels on the border differs with the turn, so an
// image placed one pixel off fails on two of its sides.
TEST(TessaPC2mImages, PlacementsCoverTheirCornersUnderThePagesPixelRule)
{
    // The corners are worked out by hand from the matrix. For the quarter turn, x' = 500 - y and
    // y' = x, so columns 10 to 110 and rows 20 to 70 become rows 10 to 110 and columns 430 to 480.
    struct Case {
        const char* name;
        vora::VORAMatrix matrix;
        int32_t x0, x1, y0, y1;
        int32_t pixelRule;  // the engine's, from the page's first matrix
    };
    for (const Case& c : {Case{"unit", {1, 0, 0, 1, 0, 0}, 10, 110, 20, 70, 0},
                          Case{"turned -3", {0, 1, -1, 0, 500, 0}, 430, 480, 10, 110, 1},
                          Case{"turned 180", {-1, 0, 0, -1, 300, 100}, 190, 290, 30, 80, 2}}) {
        SCOPED_TRACE(c.name);
        Job job(hostJob());
        ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
        // A copy, because the cases are const and VORASetMatrix takes a pointer to a matrix it
        // could change.
        vora::VORAMatrix m = c.matrix;
        ASSERT_EQ(VORASetMatrix(&m, job.handle), vora::kVoraOk);
        // Checked before anything is painted, so a wrong rule is reported as such and not only as
        // wrong pixels.
        EXPECT_EQ(job.dev()->gdiRule, c.pixelRule);
        vora::VORAImage image = blackImage(100, 50);
        ASSERT_EQ(VORAPutImage(&image, 10, 20, 100, 50, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        // In sixteenths of a pixel, as the reference expects: 430 becomes 6880.
        const std::vector<int64_t> corners{c.x0 * 16, c.y0 * 16, c.x1 * 16, c.y0 * 16,
                                           c.x1 * 16, c.y1 * 16, c.x0 * 16, c.y1 * 16};
        const ref::PixelSet want =
            ref::rasterise(ref::polygon(corners), c.pixelRule, ref::kEvenOdd, job.setup.lastX + 1, job.setup.lastY + 1);
        const Bytes page = job.pageRaster();
        int wrong = 0;
        for (int32_t y = 0; y <= job.setup.lastY; ++y) {
            for (int32_t x = 0; x <= job.setup.lastX; ++x) {
                wrong += job.black(page, x, y) != want.at(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The pixel rule decides which border pixels belong to the rectangle but not how many
        // there are, so the count is 5000 in all three cases.
        EXPECT_EQ(want.count(), 100 * 50);
    }
}

// The image covers columns 10 to 109 and rows 20 to 69, the clip columns 50 to 79 and rows 0 to
// 59. What may print is their overlap, 30 columns by 40 rows.
TEST(TessaPC2mImages, ImagesPaintOnlyInsideTheClip)
{
    Job job(hostJob());
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORARectPath(50, 0, 30, 60, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClip(0, 0, job.handle), vora::kVoraOk);
    vora::VORAImage image = blackImage(100, 50);
    ASSERT_EQ(VORAPutImage(&image, 10, 20, 100, 50, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    const Bytes page = job.pageRaster();
    int wrong = 0;
    for (int32_t y = 0; y <= job.setup.lastY; ++y) {
        for (int32_t x = 0; x <= job.setup.lastX; ++x) {
            const bool inside = x >= 50 && x < 80 && y >= 20 && y < 60;
            wrong += job.black(page, x, y) != inside ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// All the refused calls are given the same heap block. If one of them released it, the later calls
// would read freed memory and the free at the end would be a second one.
TEST(TessaPC2mImages, RefusalsLeaveTheDataWithTheCaller)
{
    Job job(hostJob());
    vora::VORAImage image = blackImage(8, 8);
    EXPECT_EQ(VORAPutImage(&image, 0, 0, 8, 8, job.handle), vora::kVoraBadArgument);  // no page
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    // Each case spoils one thing: no width, no height, no row bytes, and a row of 1 byte where 8
    // pixels of 24 bits need 24.
    for (const auto& [w, h, rb, depth] :
         {std::tuple{0, 8, 1, 1}, std::tuple{8, 0, 1, 1}, std::tuple{8, 8, 0, 1}, std::tuple{8, 8, 1, 24}}) {
        vora::VORAImage bad{image.baseAddr, w, h, rb, uint8_t(depth)};
        EXPECT_EQ(VORAPutImage(&bad, 0, 0, 8, 8, job.handle), vora::kVoraBadArgument);
    }
    // Still the test's to free, since no call accepted it.
    VORAMem_Free(image.baseAddr);
}

// The counterpart of the refusals above: once an image passes the first checks its data belongs to
// the library, even when the call then returns an error. The test frees none of these blocks, and
// doing so would free them twice.
TEST(TessaPC2mImages, AcceptedImagesAreReleasedWhateverBecomesOfThem)
{
    Job job(hostJob());
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
    vora::VORAColor colours[16] = {};
    uint32_t key = 7;
    // Wholly outside the page: nothing drawn, data and palette released.
    ASSERT_EQ(VORASetImageTable(16, colours, &key, job.handle), vora::kVoraOk);
    // The key handed in as 7 must come back as 0.
    EXPECT_EQ(key, 0u);
    // 4 x 4 pixels at 4 bits, with rows of 4 bytes though 2 would do. The page ends at column 511,
    // so a placement at 600 misses it entirely.
    vora::VORAImage index{heapBytes(Bytes(16, 0x11)), 4, 4, 4, 4};
    EXPECT_EQ(VORAPutImage(&index, 600, 0, 4, 4, job.handle), vora::kVoraOk);
    // A palette serves one image. The index image at the end of this test relies on that: it finds
    // no palette because this call used it up.
    EXPECT_EQ(job.dev()->imageTable, nullptr);
    // Singular, or an inverse past 32 bits: out of memory, data released.
    vora::VORAImage flat = blackImage(8, 8);
    // A width of 0 on the page flattens the image to a line, so its matrix has no inverse.
    EXPECT_EQ(VORAPutImage(&flat, 0, 0, 0, 8, job.handle), vora::kVoraNoMemory);
    vora::VORAImage wide = blackImage(100000, 1);
    // 100000 source columns squeezed into one unit, so that the way back from page to image has to
    // step 100000 columns at a time.
    EXPECT_EQ(VORAPutImage(&wide, 0, 0, 1, 1, job.handle), vora::kVoraNoMemory);
    // An index image without its palette is refused at set-up and released.
    vora::VORAImage bare{heapBytes(Bytes(16, 0x11)), 4, 4, 4, 4};
    EXPECT_EQ(VORAPutImage(&bare, 0, 0, 4, 4, job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
}

// For a table of two colours the grays go into the paint state: entry 1 for set bits, entry 0 for
// clear ones. The other components differ from the first, so a gray mixed from all of them would
// not match. A null key is accepted; a table of three entries is not.
TEST(TessaPC2mImages, TheTwoLevelsOfOneBitImages)
{
    Job job(hostJob());
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAColor colours[2] = {{0x40, 1, 2, 3}, {0xC0, 4, 5, 6}};
    EXPECT_EQ(VORASetImageTable(2, colours, nullptr, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->paint.maskOneGray, 0xC0);
    EXPECT_EQ(job.state()->paint.maskZeroGray, 0x40);
    EXPECT_EQ(VORASetImageTable(3, colours, nullptr, job.handle), vora::kVoraBadArgument);
}

// Storing into a slot again must give the glyph a new number, so that the printer can't take the
// old one for it. The number grows by the slot count: slot 5 of 32 goes 5, 37, 69. For slot 30000
// of 40000 the next would be 70000, past 16 bits, so the number stays as it is.
TEST(TessaPC2mGlyphs, NumbersNameOneGenerationOfASlot)
{
    struct Case {
        uint16_t slots, slot;
        std::vector<uint16_t> numbers;
    };
    for (const Case& c : {Case{32, 5, {5, 37, 69}}, Case{40000, 30000, {30000, 30000}}}) {
        SCOPED_TRACE(c.slots);
        Job job;
        ASSERT_EQ(VORASetImageCacheInfo(c.slots, job.handle), vora::kVoraOk);
        // A second call returns ok but changes nothing. With 8 slots in force the second number
        // for slot 5 would be 13, not 37.
        EXPECT_EQ(VORASetImageCacheInfo(8, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
        Bytes glyph(8, 0xA5);
        for (const uint16_t expected : c.numbers) {
            ASSERT_EQ(VORASetImageCache(0, 8, 8, 1, glyph.data(), c.slot, job.handle), vora::kVoraOk);
            EXPECT_EQ(job.job()->glyphCache->GetImageCache(c.slot)->GetNumber(), expected);
        }
        EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    }
}

// Tries both sides of each limit: 248 is the largest width or height, 0 is refused, and with 32
// slots the last valid one is 31.
TEST(TessaPC2mGlyphs, SizesAndSlotsOutOfRange)
{
    Job job;
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetImageCacheInfo(32, job.handle), vora::kVoraOk);
    // 32 bytes hold a row of 249 pixels, so the buffer covers the largest width and height tried
    // and no case reads past its end.
    Bytes glyph(249 * 32, 0x0F);
    struct Case {
        int16_t w, h;
        uint16_t slot;
        uint16_t expected;
    };
    for (const Case& c : {Case{249, 1, 0, vora::kVoraBadArgument}, Case{248, 1, 0, vora::kVoraOk},
                          Case{1, 249, 0, vora::kVoraBadArgument}, Case{1, 248, 1, vora::kVoraOk},
                          Case{0, 4, 2, vora::kVoraBadArgument}, Case{4, 0, 2, vora::kVoraBadArgument},
                          Case{4, 4, 32, vora::kVoraBadArgument}}) {
        SCOPED_TRACE(c.w * 1000 + c.h);
        EXPECT_EQ(VORASetImageCache(0, c.w, c.h, 0, glyph.data(), c.slot, job.handle), c.expected);
    }
    // Slot 2 is still empty, because both attempts to fill it above were refused. Placing from it
    // must fail just as placing from slot 32, which doesn't exist.
    EXPECT_EQ(VORAPutImageCache(0, 0, 2, job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORAPutImageCache(0, 0, 32, job.handle), vora::kVoraBadArgument);
}

// The matrix must be set before the glyph is stored, since the turning is done then and not at
// placement. The test looks into the stored cell and paints nothing.
TEST(TessaPC2mGlyphs, GlyphsTurnWithTheMatrixWhenStored)
{
    Job job;
    ASSERT_EQ(VORASetImageCacheInfo(4, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAMatrix turned{0, 1, -1, 0, 100, 0};
    ASSERT_EQ(VORASetMatrix(&turned, job.handle), vora::kVoraOk);
    // 10 x 3 with only pixel (0, 0) set.
    Bytes glyph(2 * 3, 0);
    glyph[0] = 0x80;
    ASSERT_EQ(VORASetImageCache(0, 10, 3, 2, glyph.data(), 1, job.handle), vora::kVoraOk);
    const mono::CImageCell* cell = job.job()->glyphCache->GetImageCache(1);
    ASSERT_NE(cell, nullptr);
    // The quarter turn swaps the sides, so 10 x 3 becomes 3 x 10. With x' = -y the turned glyph
    // lies in the three columns left of its origin, hence the x offset of 3. The old top row
    // becomes the last column, which takes pixel (0, 0) to column 2, and 0x80 shifted right by 2
    // is 0x20.
    EXPECT_EQ(cell->GetWidth(), 3);
    EXPECT_EQ(cell->GetHeight(), 10);
    EXPECT_EQ(cell->GetOffsets().x, 3.0f);
    EXPECT_EQ(cell->GetOffsets().y, 0.0f);
    EXPECT_EQ(cell->GetImage()[0], 0x20);  // pixel (2, 0)
}

// Takes three glyphs through the ways a placement can go: nothing to print, an ordinary cell, and
// a cell that starts left of the page.
TEST(TessaPC2mGlyphs, PlacedByNumberSkippedWhenBlankPaintedAsDataOffTheLeftEdge)
{
    Job job(hostJob());
    ASSERT_EQ(VORASetImageCacheInfo(4, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
    uint8_t blank = 0x00;
    uint8_t dot = 0x80;
    Bytes square(4, 0xF0);
    ASSERT_EQ(VORASetImageCache(0, 1, 1, 1, &blank, 0, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetImageCache(0, 1, 1, 1, &dot, 1, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetImageCache(0, 4, 4, 1, square.data(), 2, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORAPutImageCache(5, 5, 0, job.handle), vora::kVoraOk);
    // Checked before the next placement, while the blank glyph is the only thing placed so far: no
    // band may have received code for it.
    EXPECT_EQ(job.dev()->pcodeBandMax, kNoBandMax);
    EXPECT_EQ(VORAPutImageCache(40, 6, 1, job.handle), vora::kVoraOk);
    // Half off the left edge, after a scale: painted as data, the matrix kept.
    ASSERT_EQ(VORASetScale(0.5f, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORAPutImageCache(-2, 100, 2, job.handle), vora::kVoraOk);
    // Painting as data must not leave its own matrix behind. The scale set by the caller has to be
    // in force afterwards.
    EXPECT_EQ(job.state()->matrix.a, 0.5f);
    EXPECT_EQ(job.state()->matrix.type, GMat_Diag);
    // Clearing the slot makes later placements fail, but the square already placed must stay on
    // the page, as the check at the end shows.
    ASSERT_EQ(VORAClearImageCache(2, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORAPutImageCache(-2, 100, 2, job.handle), vora::kVoraBadArgument);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    const Bytes page = job.pageRaster();
    EXPECT_TRUE(job.black(page, 40, 6));
    EXPECT_FALSE(job.black(page, 5, 5));
    // Columns -1 .. 2 of the square, rows 50 .. 53 (the point scaled by 0.5).
    for (int32_t y = 49; y <= 54; ++y) {
        for (int32_t x = 0; x <= 3; ++x) {
            EXPECT_EQ(job.black(page, x, y), y >= 50 && y <= 53 && x <= 2) << x << "," << y;
        }
    }
}

// Both clips have their left side at column 14 and cut the same glyph there, so the two ways of
// painting must give the same pixels.
TEST(TessaPC2mGlyphs, GlyphsKeepToTheClip)
{
    // A rectangle cuts the placement; any other clip takes the cell as data.
    for (const bool rectangle : {true, false}) {
        SCOPED_TRACE(rectangle);
        Job job(hostJob());
        ASSERT_EQ(VORASetImageCacheInfo(4, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
        Bytes square(8, 0xFF);
        ASSERT_EQ(VORASetImageCache(0, 8, 8, 1, square.data(), 1, job.handle), vora::kVoraOk);
        if (rectangle) {
            ASSERT_EQ(VORARectPath(14, 0, 100, 100, job.handle), vora::kVoraOk);
        } else {
            // The same left side, a pointed right one.
            vora::VORAPoint rest[4] = {{100, 0}, {130, 50}, {100, 100}, {14, 100}};
            // The outline is left open on purpose or not, its last side from (14, 100) back to
            // (14, 0) is never drawn, and that is the very side that cuts the glyph. The clip has
            // to close it.
            ASSERT_EQ(VORAMoveTo(14, 0, job.handle), vora::kVoraOk);
            ASSERT_EQ(VORALinesTo(rest, 4, job.handle), vora::kVoraOk);
        }
        ASSERT_EQ(VORAClip(0, 0, job.handle), vora::kVoraOk);
        // Makes sure that each turn of the loop really takes the way it is meant to test.
        EXPECT_EQ(job.state()->clip.isRect, rectangle ? 1 : 0);
        EXPECT_EQ(VORAPutImageCache(10, 10, 1, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        const Bytes page = job.pageRaster();
        // The glyph covers columns and rows 10 to 17, and the clip leaves columns 14 to 17. The
        // window reaches two pixels beyond the glyph on every side, to catch stray dots.
        for (int32_t y = 8; y <= 19; ++y) {
            for (int32_t x = 8; x <= 19; ++x) {
                EXPECT_EQ(job.black(page, x, y), x >= 14 && x <= 17 && y >= 10 && y <= 17) << x << "," << y;
            }
        }
    }
}

// Checks the stream and not the pixels: the glyph must be sent once as a cell, and the bands it
// touches must hold records that decode without error.
TEST(TessaPC2mGlyphs, PlacedGlyphsAreRegisteredAndReferred)
{
    Job job;
    ASSERT_EQ(VORASetImageCacheInfo(4, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
    Bytes glyph(8, 0x81);
    ASSERT_EQ(VORASetImageCache(0, 8, 8, 1, glyph.data(), 3, job.handle), vora::kVoraOk);
    // Rows 60 to 67, placed so that the glyph falls into both band 0 and band 1.
    EXPECT_EQ(VORAPutImageCache(16, 60, 3, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    const mono_stream::Reading reading = job.read();
    ASSERT_TRUE(reading.ok());
    bool registration = false;
    // A block that begins with 0xAB counts as the registration of a glyph.
    for (const mono_stream::Block& block : reading.blocks) {
        registration = registration || block.bytes[0] == 0xAB;
    }
    EXPECT_TRUE(registration);
    for (const uint16_t band : {0, 1}) {
        const mono_stream::BandCode code = mono_stream::decodeRecords(mono_stream::bandCodeOnly(reading, band));
        EXPECT_TRUE(code.ok());
        EXPECT_FALSE(code.records.empty());
    }
}

// Reads the stream as the printer would: first the downloads, then the bands, each pixel compared
// in both planes.
TEST(TessaPC2mGlyphs, OnPGIPagesGlyphsGoOutAsOneBitCellsAndPrintInBothPlanes)
{
    // The PGI page keeps two 1-bit planes; a cell (1-bit, its rows (w + 7)
    // / 8 bytes) marks both, so its dots print at the full level. Bands in
    // p-code and bands painted on the host alike.
    for (const uint16_t memory : {4, 0}) {
        SCOPED_TRACE(memory);
        Job job(JobSetup{.lastX = 255, .lastY = 127, .bandHeight = 64, .memory = memory, .pgi = 1});
        ASSERT_EQ(VORASetImageCacheInfo(4, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
        vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
        ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
        // The rows differ and the glyph isn't square, so a cell sent with wrong sides or row
        // length can't pass unnoticed.
        const Bytes glyph = {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81, 0xFF, 0x00};  // 8 x 10
        ASSERT_EQ(VORASetImageCache(0, 8, 10, 1, const_cast<uint8_t*>(glyph.data()), 3, job.handle), vora::kVoraOk);
        EXPECT_EQ(VORAPutImageCache(20, 58, 3, job.handle), vora::kVoraOk);  // rows 58..67: two bands
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        const mono_stream::Reading reading = job.read();
        ASSERT_TRUE(reading.ok());
        mono_stream::PrinterState printer;
        printer.bandHeight = 64;
        // 256 columns at one bit each make 32 bytes, the same figure used for the byte index
        // below.
        printer.rowBytes = 32;
        // Must run before printPage, because it fills the printer state with the cells that the
        // bands refer to. The strings returned are errors; front() is safe to write here since
        // gtest evaluates the message only after a failure.
        const std::vector<std::string> downloads = mono_stream::takeDownloads(reading, printer);
        ASSERT_TRUE(downloads.empty()) << downloads.front();
        // With memory 0 the bands arrive already painted, so cells are looked for only in the
        // other case.
        if (memory != 0) {
            ASSERT_EQ(printer.cells.size(), 1u);
            const mono_stream::PrinterState::Cell& cell = printer.cells.begin()->second;
            EXPECT_EQ(cell.width, 8);
            EXPECT_EQ(cell.height, 10);
            EXPECT_EQ(cell.rows, glyph);
        }
        const mono_stream::Page printed = mono_stream::printPage(reading, printer, 2);
        ASSERT_TRUE(printed.errors.empty()) << printed.errors.front();
        // The loop below uses one index for both planes, so their sizes must agree first.
        ASSERT_EQ(printed.plane2.size(), printed.plane.size());
        for (int32_t y = 0; y < 128; ++y) {
            for (int32_t x = 0; x < 256; ++x) {
                // For pixel (20, 58) this reads glyph row 0, 0x81, with mask 0x80, so it is ink.
                // On the page the same pixel is byte 58 * 32 + 2 = 1858, mask 0x08.
                const bool ink =
                    y >= 58 && y <= 67 && x >= 20 && x <= 27 && (glyph[size_t(y - 58)] & (0x80 >> (x - 20))) != 0;
                const size_t at = size_t(y) * 32 + size_t(x / 8);
                const auto bit = uint8_t(0x80 >> (x % 8));
                EXPECT_EQ((printed.plane[at] & bit) != 0, ink) << x << "," << y;
                EXPECT_EQ((printed.plane2[at] & bit) != 0, ink) << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace render::tessapc2m
