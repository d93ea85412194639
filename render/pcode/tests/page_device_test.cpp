// The colour p-code page device: which bands go out at each band window and
// at the page's end, the page width blocks, the last band's clearing
// records, the download, failed callbacks and dropped pages.

#include <gtest/gtest.h>

#include <string>

#include "render/core/font_cache.h"
#include "render/geometry/gstate.h"
#include "stream_page.h"

namespace render::pcode::testing {
namespace {

// The checker's listing without the checksums.
std::string listing(const StreamPage& page)
{
    std::string out;
    std::string text = page.dump();
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        if (line.rfind("end sum=", 0) == 0) {
            out += "end\n";
        } else {
            out += line + "\n";
        }
        at = end + 1;
    }
    return out;
}

TEST(PageDevice, ABlankPageWritesNothingAndEmptiesTheCaches)
{
    StreamPage page(100, 100, 20);
    page.open(0);
    vora::VORAImage screen{};
    uint8_t bits[4] = {0xAA, 0x55, 0xAA, 0x55};
    screen = vora::VORAImage{bits, 32, 1, 4, 1};
    ASSERT_EQ(entries::VORASetScreen(&screen, 1, page.handle), kOK);
    ASSERT_NE(page.job->patternCache->firstBlock, nullptr);
    page.close();
    EXPECT_TRUE(page.capture.calls.empty());
    EXPECT_EQ(page.job->patternCache->firstBlock, nullptr);
    EXPECT_EQ(page.job->fontCache->GetDepotHead(), nullptr);
}

TEST(PageDevice, ModeZeroWritesTheDrawnBandThenTheLastBandWithoutBandEnd)
{
    StreamPage page(100, 100, 20);
    page.open(0);
    ASSERT_EQ(page.fill(10, 2, 5, 3), kOK);
    page.close();
    EXPECT_EQ(listing(page), "announce band 0 length 20\n"
                             "  A0 LogicalFunc rop=A0\n"
                             "  85 Rectangle row=2 x=10 width=5 height=3\n"
                             "  87 BandEnd\n"
                             "end\n"
                             "announce band 4 length 8\n"
                             "  AC ClearIndexColor\n"
                             "end\n");
}

// The bands a listing announces, in order.
std::string bands(const StreamPage& page)
{
    std::string out;
    for (const test_support::PcodeCall& c : page.capture.calls) {
        if (c.kind == 0x101) {
            out += (out.empty() ? "" : " ") + std::to_string(c.band);
        }
    }
    return out;
}

int blockEnds(const StreamPage& page)
{
    int n = 0;
    for (const test_support::PcodeCall& c : page.capture.calls) {
        n += c.kind == 0x102 ? 1 : 0;
    }
    return n;
}

// Drawing before the first window and outside the window is dropped; the
// next window's start writes the window's bands.
TEST(PageDevice, ModeOneDiscardsThenWritesTheWindowsBands)
{
    StreamPage page(100, 200, 20);
    page.open(1);
    // No window yet: the default clip covers no row.
    ASSERT_EQ(page.fill(0, 0, 100, 200), kOK);
    ASSERT_EQ(entries::VORANextBand(3, page.handle), kOK);
    EXPECT_TRUE(page.capture.calls.empty());
    EXPECT_EQ(page.dev()->windowFirst, 0);
    EXPECT_EQ(page.dev()->windowLast, 2);
    ASSERT_EQ(page.fill(0, 0, 100, 200), kOK);
    ASSERT_EQ(entries::VORANextBand(3, page.handle), kOK);
    EXPECT_EQ(bands(page), "0 1 2");
    EXPECT_EQ(page.dev()->windowFirst, 3);
    EXPECT_EQ(page.dev()->windowLast, 5);
    // The window's bands hold nothing: only the last band goes at the close.
    page.close();
    EXPECT_EQ(bands(page), "0 1 2 9");
    page.dump();
}

TEST(PageDevice, PageWidthBlocksGoAtTheWindowAndAtTheCloseOnlyInModesZeroAndOne)
{
    struct Case {
        uint16_t mode;
        const char* calls;
    };
    // Announcements as length@band: page width blocks (8), bands; in page
    // mode 3 bands go unannounced, one block each.
    const Case cases[] = {{0, "8@0 20@0 8@3 20@3 8@9"}, {3, "8@0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        StreamPage page(100, 200, 20, 0x2);
        page.open(c.mode);
        ASSERT_EQ(page.fill(10, 0, 5, 5), kOK);
        ASSERT_EQ(entries::VORANextBand(1, page.handle), kOK);
        ASSERT_EQ(page.fill(10, 60, 5, 5), kOK);
        page.close();
        std::string got;
        for (const test_support::PcodeCall& call : page.capture.calls) {
            if (call.kind == 0x101) {
                got += (got.empty() ? "" : " ") + std::to_string(call.length) + "@" + std::to_string(call.band);
            }
        }
        EXPECT_EQ(got, c.calls);
        if (c.mode == 3) {
            EXPECT_EQ(blockEnds(page), 4);  // page width, band 0, band 3, band 9
        }
        page.dump();
    }
}

// n of 0 or less opens one band; page mode 3's extra band never goes out.
TEST(PageDevice, AWindowOfNoBandsIsOneAndModeThreesExtraBandIsNeverWritten)
{
    StreamPage page(100, 100, 20);
    page.open(2);
    ASSERT_EQ(entries::VORANextBand(0, page.handle), kOK);
    EXPECT_EQ(page.dev()->windowFirst, 0);
    EXPECT_EQ(page.dev()->windowLast, 0);
    ASSERT_EQ(entries::VORANextBand(-5, page.handle), kOK);
    EXPECT_EQ(page.dev()->windowFirst, 1);
    EXPECT_EQ(page.dev()->windowLast, 1);
    page.close();

    StreamPage three(100, 100, 20);
    three.open(3);
    EXPECT_EQ(three.dev()->bandCount, 6);
    // The extra band holds p-code all the same.
    CColorBandTbl* extra = three.job->streamGlobal->GetBandTbl(5);
    ASSERT_EQ(extra->NewPcodeManager(5, three.dev()), kOK);
    ASSERT_EQ(three.fill(0, 0, 100, 100), kOK);
    ASSERT_EQ(entries::VORANextBand(2, three.handle), kOK);
    three.close();
    // Bands 0 to 4, one block each, the last with its clearing record.
    EXPECT_EQ(blockEnds(three), 5);
    const std::string text = three.dump();
    EXPECT_NE(text.find("AC ClearIndexColor", text.rfind("block\n")), std::string::npos) << text;
}

// A page whose only band written is its last: the download goes with it,
// so the pattern its records use reaches the printer before it is cleared.
TEST(PageDevice, TheLastBandWrittenFirstTakesThePagesDownloadBeforeClearing)
{
    StreamPage page(64, 20, 20);
    page.open(0);
    uint8_t bits[4] = {0xF0, 0xF0, 0xF0, 0xF0};
    vora::VORAImage screen{bits, 32, 1, 4, 1};
    ASSERT_EQ(entries::VORASetScreen(&screen, 1, page.handle), kOK);
    ASSERT_EQ(page.fill(0, 0, 8, 8), kOK);
    page.close();
    const std::string text = page.dump();
    EXPECT_NE(text.find("A2 PatternDownload pattern=0001 width=32 height=1"), std::string::npos) << text;
    const size_t download = text.find("PatternDownload");
    const size_t put = text.find("PutPattern");
    const size_t clear = text.find("A4 ClearPattern");
    EXPECT_LT(download, put);
    EXPECT_LT(put, clear);
    EXPECT_NE(text.find("AC ClearIndexColor"), std::string::npos);
    EXPECT_EQ(page.job->patternCache->firstBlock, nullptr);
}

// A band the callback fails for is lost, counted on the job; the rest of the
// page is written and the close answers 0.
TEST(PageDevice, AFailedCallbackCostsItsBandAndTheRestIsWritten)
{
    StreamPage page(100, 100, 20);
    page.capture.failAt = {1};  // the end of band 0's block
    page.open(0);
    ASSERT_EQ(page.fill(0, 0, 100, 100), kOK);
    page.close();
    EXPECT_EQ(bands(page), "0 1 2 3 4");
    EXPECT_EQ(page.job->lostBands, 1u);
}

// A dropped page frees every band list, buffer, replaced cell and pattern
// (the leak checker stands behind this test).
TEST(PageDevice, ADroppedPageWritesNothingAndKeepsNothing)
{
    StreamPage page(100, 100, 20);
    page.open(0);
    ASSERT_EQ(entries::VORASetImageCacheInfo(4, page.handle), kOK);
    uint8_t glyph[8] = {0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
    ASSERT_EQ(page.job->fontCache->SetImageCache(8, 8, glyph, 0, &page.state()->matrix, 0), kOK);
    ASSERT_EQ(page.job->fontCache->SetImageCache(8, 8, glyph, 0, &page.state()->matrix, 0), kOK);
    ASSERT_NE(page.job->fontCache->GetDepotHead(), nullptr);
    uint8_t bits[4] = {0xAA, 0x55, 0xAA, 0x55};
    vora::VORAImage screen{bits, 32, 1, 4, 1};
    ASSERT_EQ(entries::VORASetScreen(&screen, 1, page.handle), kOK);
    ASSERT_EQ(page.fill(0, 0, 100, 100), kOK);
    entries::closePageGeometry(page.job);
    ASSERT_EQ(jobDisposePage(page.job), kOK);
    EXPECT_TRUE(page.capture.calls.empty());
    EXPECT_EQ(page.job->fontCache->GetDepotHead(), nullptr);
    EXPECT_EQ(page.job->patternCache->firstBlock, nullptr);
}

}  // namespace
}  // namespace render::pcode::testing
