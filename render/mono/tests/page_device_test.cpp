// The mono page device: its fields at page start, the order of the page
// close, the discard, and buffers handed to the bands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_device_fixture.h"
#include "render_standin/render_standin.h"

namespace render::mono {
namespace {

using Log = std::vector<std::string>;

// Gives bands first to last (inclusive) a p-code manager each; the close later writes an EndBand
// for each band opened this way. ASSERT_EQ returns from this helper alone, so after a failure the
// calling test still runs on.
void openBands(MonoPage& page, device* dev, int first, int last)
{
    for (int band = first; band <= last; ++band) {
        ASSERT_EQ(page.writer.GetBandTbl(uint16_t(band))->NewPcodeManager(uint16_t(band), dev), kOK);
    }
}

// Call after the device is closed or disposed of but while the page still lives: the band tables
// belong to the page's writer, not to the device, so they can still be inspected.
void expectAllBandsFreed(MonoPage& page)
{
    for (auto& table : page.writer.tables()) {
        EXPECT_EQ(table.IsExisted(), 0);
        EXPECT_EQ(table.GetLsetBuf(), nullptr);
    }
}

TEST(MonoPageDevice, StartsFromTheJobWithEveryPaintFieldAtItsDefault)
{
    // The fixture's default row of 128 bytes gives the width of 1024 pixels expected below (128 *
    // 8).
    MonoPage page(64, 10);
    page.job.pgiType = 1;
    page.job.jobFlags = 0x10;
    device* dev = page.open();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->pageWidth, 1024);
    EXPECT_EQ(dev->bandHeight, 64);
    EXPECT_EQ(dev->bandCount, 10);
    EXPECT_EQ(dev->pgiMode, 1);
    EXPECT_EQ(dev->jobFlags, 0x10u);
    EXPECT_EQ(dev->pattern.number, kNoPattern);
    EXPECT_EQ(dev->srcColor.number, kNoPattern);
    EXPECT_EQ(dev->effectiveRop, 0xEEu);
    EXPECT_EQ(dev->requestedRop, 0xEEu);
    EXPECT_EQ(dev->gdiRule, -1);
    // An empty band range has its minimum above its maximum, so no band number lies inside it
    // until one is opened.
    EXPECT_EQ(dev->pcodeBandMin, 0x7FFF);
    EXPECT_EQ(dev->pcodeBandMax, -1);
    EXPECT_EQ(dev->lsetBandMin, 0x7FFF);
    EXPECT_EQ(dev->newBandsAllowed, 1);
    EXPECT_EQ(dev->matrixType, 3);
    EXPECT_EQ(dev->targetType->GetTargetType(), TARGET_OTHER);
    EXPECT_EQ(page.writer.tables().size(), 10u);
    GDDisposeGDevice(dev);
    EXPECT_TRUE(page.writer.log.empty());
}

TEST(MonoPageDevice, FailedStartLeavesNothingAllocated)
{
    MonoPage page;
    page.writer.refuseBands = true;
    EXPECT_EQ(GDNewGDevice(&page.job), nullptr);
    page.writer.refuseBands = false;
    // The start makes at least two allocations, and n picks the one that fails. allocationFailed()
    // proves that the nth was reached, so the null result comes from it and not from some other
    // refusal.
    for (uint64_t n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        EXPECT_EQ(GDNewGDevice(&page.job), nullptr);
        EXPECT_TRUE(render_standin::allocationFailed());
    }
    render_standin::failAllocation(0);
}

TEST(MonoPageDevice, AnEmptyPageWritesOnlyTheRegistrations)
{
    struct Case {
        uint8_t clearAll;
        Log log;
    };
    // With no band opened, the clear is logged under band 0, and there is no PageWidth, EndBand or
    // ClearCache entry.
    for (const Case& c : {Case{0, {"RegisterCache"}}, Case{1, {"ClearAllImage 0", "RegisterCache"}}}) {
        SCOPED_TRACE(int(c.clearAll));
        MonoPage page;
        page.job.clearImageCache = c.clearAll;
        GDCloseGDevice(page.open());
        EXPECT_EQ(page.writer.log, c.log);
        // The request is used up by the close, which sets the job's flag back to 0.
        EXPECT_EQ(page.job.clearImageCache, 0);
    }
}

TEST(MonoPageDevice, BandsAreWrittenInOrderAndTheLastDropsThePagesPatterns)
{
    struct Case {
        uint8_t clearAll;
        bool cachesOver;
        Log log;
    };
    // Unopened bands (0 to 2, 8 and 9) leave no entry. The page width must precede the first
    // band's end, and the cache is dropped once, after the last band.
    const Log bands = {"PageWidth 3", "EndBand 3", "EndBand 4", "EndBand 5", "EndBand 6", "EndBand 7", "ClearCache 7"};
    Log cleared = bands;
    // The clear comes before even the page width and carries the first opened band, 3, where an
    // empty page uses 0.
    cleared.insert(cleared.begin(), "ClearAllImage 3");
    for (const Case& c : {Case{0, false, bands}, Case{1, false, cleared}, Case{0, true, bands}}) {
        SCOPED_TRACE(::testing::Message() << int(c.clearAll) << " " << c.cachesOver);
        MonoPage page;
        page.job.clearImageCache = c.clearAll;
        page.writer.cachesOver = c.cachesOver;
        device* dev = page.open();
        openBands(page, dev, 3, 7);
        // Pending buffers and handed data go with their bands.
        ASSERT_EQ(page.writer.GetBandTbl(5)->SecureRaster(dev), kOK);
        // The block's ownership passes to dConstructBand, so the test keeps no pointer and never
        // frees it.
        ASSERT_EQ(dConstructBand(static_cast<uint8_t*>(VORAMem_Alloc(64, 1)), dev), kOK);
        GDCloseGDevice(dev);
        EXPECT_EQ(page.writer.log, c.log);
        expectAllBandsFreed(page);
    }
}

TEST(MonoPageDevice, ALoneBandIsBothFirstAndLast)
{
    MonoPage page;
    device* dev = page.open();
    openBands(page, dev, 0, 0);
    GDCloseGDevice(dev);
    EXPECT_EQ(page.writer.log, (Log{"PageWidth 0", "EndBand 0", "ClearCache 0"}));
    expectAllBandsFreed(page);
}

TEST(MonoPageDevice, DiscardWritesNothingAndFreesEveryBand)
{
    MonoPage page;
    device* dev = page.open();
    openBands(page, dev, 2, 4);
    ASSERT_EQ(page.writer.GetBandTbl(2)->SecureRaster(dev), kOK);
    // Band 2 now holds a pending raster buffer and a handed block is waiting too, so the discard
    // has more to free than the managers.
    ASSERT_EQ(dConstructBand(static_cast<uint8_t*>(VORAMem_Alloc(16, 1)), dev), kOK);
    GDDisposeGDevice(dev);
    EXPECT_TRUE(page.writer.log.empty());
    expectAllBandsFreed(page);
}

TEST(MonoPageDevice, HandedDataGoesToTheLastBandOrIsFreed)
{
    MonoPage page;
    device* dev = page.open();
    // No band has p-code: freed at once (the leak checker watches).
    EXPECT_EQ(dConstructBand(static_cast<uint8_t*>(VORAMem_Alloc(16, 0)), dev), kOK);
    openBands(page, dev, 1, 2);
    // The count includes the block allocated in the call's own argument: that is number 1, so
    // number 2 fails inside dConstructBand. The block must be freed there even though kMemFull
    // comes back.
    render_standin::failAllocation(2);
    EXPECT_EQ(dConstructBand(static_cast<uint8_t*>(VORAMem_Alloc(16, 0)), dev), kMemFull);
    render_standin::failAllocation(0);
    // Other page modes use the other range, which the mono library never widens.
    dev->pageMode = 2;
    EXPECT_EQ(dConstructBand(static_cast<uint8_t*>(VORAMem_Alloc(16, 0)), dev), kOK);
    GDDisposeGDevice(dev);
}

}  // namespace
}  // namespace render::mono
