// The page device: its values at creation, the close sending every band in
// order, and the disposal sending none; failures leave nothing behind.

#include "render/tessahb2/page_device.h"

#include <gtest/gtest.h>

#include "render/geometry/edges.h"
#include "render/geometry/path.h"
#include "render_standin/render_standin.h"
#include "writer_fixture.h"

namespace {

using namespace render::tessahb2;
using tessahb2_test::Writer;

// A job of R-byte rows over the writer's page.
struct Job {
    Writer writer;
    gglobal job{};
    Job(int32_t rowBytes, int16_t bandHeight, int32_t bandCount, uint32_t scaleMode = 0) : writer(0, scaleMode)
    {
        EXPECT_EQ(VORAPcodeStartPage(rowBytes * 8, rowBytes, bandHeight, bandCount, writer.global), 0);
        job = {writer.global, rowBytes * 8, bandHeight * bandCount, bandHeight, bandCount, 0, scaleMode,
               nullptr,       nullptr};
    }
    ~Job() { VORAPcodeEndPage(writer.global); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
};

TEST(Hb2PageDevice, ANewDeviceHoldsTheJobsPageAndTheStartingState)
{
    Job job(4, 8, 3);
    device* dev = GDNewGDevice(&job.job);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->pcodeGlobal, job.writer.global);
    EXPECT_EQ(dev->job, &job.job);
    EXPECT_EQ(dev->pageWidth, 32);
    EXPECT_EQ(dev->pageHeight, 24);
    EXPECT_EQ(dev->bandHeight, 8);
    EXPECT_EQ(dev->bandCount, 3);
    EXPECT_EQ(dev->logicalFunc, 0xEA);
    EXPECT_EQ(dev->requestedFunc2, 0xEA);
    EXPECT_EQ(dev->clearBitGray, 255);
    EXPECT_EQ(dev->gdiRule, -1);
    EXPECT_EQ(dev->matrixType, 3);
    EXPECT_EQ(dev->lsetFirstBand, 32767);
    EXPECT_EQ(dev->vsetLastBand, -1);
    EXPECT_EQ(dev->cmplset.count, -1);
    EXPECT_EQ(dev->edges.first, nullptr);
    EXPECT_EQ(dev->regionList.first, nullptr);
    for (int32_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(dev->bands[b].block, nullptr);
        EXPECT_EQ(dev->bands[b].logicalFunc, 0xEA);
        EXPECT_EQ(dev->bands[b].sourceOpaque, 1);
        EXPECT_EQ(dev->bands[b].patternOpaque, 1);
    }
    GDDisposeGDevice(dev);
}

TEST(Hb2PageDevice, AJobWithoutBandsGetsNoDevice)
{
    gglobal job{};
    EXPECT_EQ(GDNewGDevice(&job), nullptr);
    EXPECT_EQ(GDNewGDevice(nullptr), nullptr);
}

// Of three bands only the middle one is painted: an empty band, the
// painted block, an empty band; in scale mode 2 every band is two.
TEST(Hb2PageDevice, ClosingSendsEveryBandInOrder)
{
    struct Case {
        uint32_t scaleMode;
        std::vector<uint16_t> bands;
    };
    for (const Case& c : {Case{0, {0, 1, 2}}, Case{2, {0, 1, 2, 3, 4, 5}}}) {
        SCOPED_TRACE(c.scaleMode);
        Job job(4, 8, 3, c.scaleMode);
        device* dev = GDNewGDevice(&job.job);
        ASSERT_NE(dev, nullptr);
        dev->logicalFunc = dev->requestedFunc = 0xFF;
        ASSERT_EQ(SetPCodeRectangle(2, 9, 10, 12, dev), 0);
        ASSERT_NE(dev->bands[1].block, nullptr);
        ASSERT_EQ(dev->bands[0].block, nullptr);
        GDCloseGDevice(dev);
        const auto& sent = job.writer.sent.bands;
        ASSERT_EQ(sent.size(), c.bands.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(sent[i].band, c.bands[i]);
        }
        // The painted band differs from the white ones around it.
        const size_t painted = c.scaleMode == 2 ? 2 : 1;
        EXPECT_NE(sent[painted].data, sent[0].data);
        EXPECT_EQ(sent[painted + (c.scaleMode == 2 ? 2 : 1)].data, sent[0].data);
    }
}

TEST(Hb2PageDevice, DisposingSendsNothingAndFreesEdgesAndBands)
{
    Job job(4, 8, 2);
    device* dev = GDNewGDevice(&job.job);
    ASSERT_NE(dev, nullptr);
    dev->logicalFunc = dev->requestedFunc = 0xFF;
    ASSERT_EQ(SetPCodeRectangle(0, 9, 0, 12, dev), 0);
    // Past one block of each chain.
    for (int i = 0; i < 45; ++i) {
        ASSERT_NE(render::GDAllocEdge(&dev->edgeStorage), nullptr);
    }
    GDDisposeGDevice(dev);
    EXPECT_TRUE(job.writer.sent.bands.empty());
}

TEST(Hb2PageDevice, AFailedCreationLeavesNothing)
{
    Job job(4, 8, 3);
    for (int n : {1, 2}) {  // the device's block, then its path-cell pool
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        EXPECT_EQ(GDNewGDevice(&job.job), nullptr);
        EXPECT_TRUE(render_standin::allocationFailed());
        render_standin::failAllocation(0);
    }
}

}  // namespace

namespace {

// Cells of 72, 32, 32, ... bytes: a second block starts when fewer than the
// asked bytes remain of 548; freeing the second block's first cell frees it.
TEST(Hb2PageDevice, PathCellsComeFromBlocksOf548BytesFreedWithTheDevice)
{
    Job job(4, 8, 1);
    device* dev = GDNewGDevice(&job.job);
    ASSERT_NE(dev, nullptr);
    ASSERT_NE(dev->cellPool, nullptr);
    std::vector<void*> cells{render::GetPathCell(72, dev->cellPool)};
    for (int i = 0; i < 15; ++i) {  // 72 + 15 * 32 = 552: the last one no longer fits
        cells.push_back(render::GetPathCell(32, dev->cellPool));
        ASSERT_NE(cells.back(), nullptr);
    }
    render::PathBlock* first = dev->cellPool->first;
    EXPECT_EQ(dev->cellPool->current->next, first);
    EXPECT_EQ(cells.back(), dev->cellPool->current->room);
    render::FreePathCell(cells.back(), dev->cellPool);
    EXPECT_EQ(dev->cellPool->current, first);
    EXPECT_EQ(first->used, 72u + 14 * 32);
    cells.push_back(render::GetPathCell(32, dev->cellPool));
    EXPECT_NE(dev->cellPool->current, first);
    GDDisposeGDevice(dev);
}

}  // namespace
