// The copy of a spread state for the PGI second plane.

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "render/core/memory.h"
#include "render/mono/spread_mode.h"
#include "render_standin/render_standin.h"

namespace render::mono {
namespace {

// Checks that copying a spread state yields a second state with equal members and a raster of its
// own, and that the copy is null when it cannot be made. sample() fills a state over vectors the
// test owns, VORAExpandCopyArea copies it, and the test frees what it got back.
uint8_t keepDestination(uint8_t, uint8_t, uint8_t d)
{
    return d;
}

SpreadMode sample(std::vector<uint8_t>& raster, std::vector<uint8_t>& tile)
{
    SpreadMode s{};
    s.raster = raster.data();
    s.width = 99;
    s.height = 5;
    // 16 row bytes times 5 rows is the 80 bytes the callers allocate; the copy reads that many.
    s.rowBytes = 16;
    s.depth = 1;
    s.logicalFunc = keepDestination;
    s.logicalFunc2 = keepDestination;
    s.srcColor = {tile.data(), 1, 2, 3};
    s.srcOpaque = 1;
    s.mask = {tile.data(), 4, 5, 6};
    s.pattern = {nullptr, 0, 0, 0};
    s.patternOpaque = 0;
    s.srcColumnOffset = 7;
    s.srcRowOffset = 0;
    s.rejectedRecords = 3;
    // 37 is odd, so the 80 values are all different and a shifted or partial copy shows.
    for (size_t k = 0; k < raster.size(); ++k) {
        raster[k] = static_cast<uint8_t>(k * 37);
    }
    return s;
}

TEST(MonoSpreadCopy, CopiesEveryMemberWithItsOwnRaster)
{
    std::vector<uint8_t> raster(80);
    std::vector<uint8_t> tile(8);
    const SpreadMode area = sample(raster, tile);
    SpreadMode* copy = VORAExpandCopyArea(&area);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->raster, area.raster);
    EXPECT_EQ(std::memcmp(copy->raster, raster.data(), raster.size()), 0);
    // Tiles and functions are shared.
    const auto slot = [](const IMSrcColor& c) { return std::tuple(c.tile, c.phase, c.height, c.rowBytes); };
    // The raster pointer is left out because it must differ. A member added to SpreadMode needs a
    // place here to be checked.
    const auto members = [&](const SpreadMode& s) {
        return std::tuple(s.width, s.height, s.rowBytes, s.depth, s.logicalFunc, s.logicalFunc2, slot(s.srcColor),
                          s.srcOpaque, slot(s.mask), slot(s.pattern), s.patternOpaque, s.srcColumnOffset,
                          s.srcRowOffset, s.rejectedRecords);
    };
    EXPECT_EQ(members(*copy), members(area));
    // The raster goes first, since its pointer is read from the copy.
    VORAMem_Free(copy->raster);
    VORAMem_Free(copy);
}

TEST(MonoSpreadCopy, NullWhenMemoryRunsOutOrTheSizeDoesNotFit)
{
    std::vector<uint8_t> raster(80);
    std::vector<uint8_t> tile(8);
    SpreadMode area = sample(raster, tile);
    // Both rounds must hit a failure, so the copy makes at least two allocations.
    for (uint64_t n : {1u, 2u}) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        EXPECT_EQ(VORAExpandCopyArea(&area), nullptr);
        EXPECT_TRUE(render_standin::allocationFailed());
        render_standin::failAllocation(0);
    }
    // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits.
    area.rowBytes = 0x10000;
    area.height = 0x10000;
    EXPECT_EQ(VORAExpandCopyArea(&area), nullptr);
    area.height = -1;
    EXPECT_EQ(VORAExpandCopyArea(&area), nullptr);
    EXPECT_EQ(VORAExpandCopyArea(nullptr), nullptr);
}

}  // namespace
}  // namespace render::mono
