// The mono pattern registry: blocks and numbers, the count cap, lookups by
// bits, key and address, emptying, and refusals for memory.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/core/memory.h"
#include "render/mono/pattern_cache.h"
#include "render_standin/render_standin.h"

namespace render::mono {
namespace {

uint8_t* plane(int32_t bytes, uint8_t fill)
{
    auto* p = static_cast<uint8_t*>(VORAMem_Alloc(uint32_t(bytes), 0));
    std::memset(p, fill, size_t(bytes));
    return p;
}

// A 32 x 2 mask whose bytes all hold fill.
vora::VORAImage mask(uint8_t fill, uint8_t depth = 1)
{
    return vora::VORAImage{plane(8, fill), 32, 2, 4, depth};
}

IMMDPGIImage pgiImage(uint8_t fill, bool second)
{
    return IMMDPGIImage{plane(8, fill), second ? plane(8, uint8_t(~fill)) : nullptr, 32, 2, 4, 8};
}

// A gray slot's record as the halftone makers leave it.
IMMDPGIImage* newPGISlot()
{
    auto* g = static_cast<IMMDPGIImage*>(VORAMem_Alloc(sizeof(IMMDPGIImage), 1));
    g->data = plane(4, 0);
    g->data2 = plane(4, 0);
    return g;
}

TEST(MonoPatternCache, FiftyPatternsABlockAndNumbersByIndex)
{
    CNormalMonoControl registry;
    std::vector<uint8_t*> data;
    for (int i = 0; i < 51; ++i) {
        vora::VORAImage m = mask(uint8_t(i));
        data.push_back(registry.SearchPatternWithMask(&m));
        ASSERT_EQ(data.back(), m.baseAddr);
    }
    EXPECT_EQ(registry.count, 51);
    EXPECT_EQ(registry.GetPattern(50)->GetImageSrc(), data[50]);
    EXPECT_EQ(registry.GetPattern(50)->number, 50);
    // The sort bits are ignored.
    for (uint16_t number : {uint16_t(5), uint16_t(0x4005), uint16_t(0xC005)}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(registry.GetPattern(number), registry.GetPattern(5));
    }
    EXPECT_EQ(registry.GetPattern(51), nullptr);
    EXPECT_EQ(registry.SearchCacheNumber(data[7], nullptr), 7);
    EXPECT_EQ(registry.SearchCacheNumber(data[7], data[8]), kNoNumber);
    uint8_t other = 0;
    EXPECT_EQ(registry.SearchCacheNumber(&other, nullptr), kNoNumber);
}

TEST(MonoPatternCache, TheSixteenThousandAndFirstRegistrationIsRefused)
{
    CNormalMonoControl registry;
    for (int i = 0; i < 16384; ++i) {
        vora::VORAImage c{plane(4, 0), 32, 1, 4, 0};
        ASSERT_EQ(registry.RegisterPatternWithFBM(&c, 1, 2, i), kOK);
    }
    EXPECT_EQ(registry.GetPattern(0x3FFF)->number, 0x3FFF | kSortComposite);
    vora::VORAImage c{plane(4, 0), 32, 1, 4, 0};
    EXPECT_EQ(registry.RegisterPatternWithFBM(&c, 1, 2, 99999), kMemFull);
    vora::VORAImage m = mask(1);
    EXPECT_EQ(registry.SearchPatternWithMask(&m), nullptr);
    EXPECT_EQ(registry.count, 16384);
    VORAMem_Free(c.baseAddr);
    VORAMem_Free(m.baseAddr);
}

TEST(MonoPatternCache, AnIdenticalMaskReturnsTheFirstAndFreesTheCandidate)
{
    CNormalMonoControl registry;
    vora::VORAImage first = mask(0xA5);
    uint8_t* kept = registry.SearchPatternWithMask(&first);
    vora::VORAImage same = mask(0xA5);
    EXPECT_EQ(registry.SearchPatternWithMask(&same), kept);  // same's buffer is freed (leak checker)
    EXPECT_EQ(registry.SearchCacheNumber(kept, nullptr), 0);
    // Different sizes or depth never match, whatever the bytes.
    vora::VORAImage deeper = mask(0xA5, 8);
    void* registered = registry.SearchPatternWithImage(&deeper);
    EXPECT_EQ(registered, static_cast<void*>(registry.GetPattern(1)->GetImage()));
    EXPECT_EQ(registry.GetPattern(1)->number, 1 | kSortImage);
    // A mask and an image of equal depth, sizes and bits are one pattern.
    vora::VORAImage asImage = mask(0xA5);
    EXPECT_EQ(static_cast<vora::VORAImage*>(registry.SearchPatternWithImage(&asImage))->baseAddr, kept);
    EXPECT_EQ(registry.count, 2);
}

TEST(MonoPatternCache, CompositesAreFoundByTheirKeyOnly)
{
    CNormalMonoControl registry;
    vora::VORAImage a = mask(0x0F, 1);
    ASSERT_EQ(registry.RegisterPatternWithFBM(&a, 10, 200, 3), kOK);
    vora::VORAImage b = mask(0x0F, 1);
    ASSERT_EQ(registry.RegisterPatternWithFBM(&b, 10, 200, 4), kOK);
    EXPECT_EQ(static_cast<vora::VORAImage*>(registry.SearchPatternWithFBM(10, 200, 3))->baseAddr, a.baseAddr);
    EXPECT_EQ(static_cast<vora::VORAImage*>(registry.SearchPatternWithFBM(10, 200, 4))->baseAddr, b.baseAddr);
    EXPECT_EQ(registry.SearchPatternWithFBM(10, 201, 3), nullptr);
    EXPECT_EQ(registry.GetPattern(1)->GetCompNumber(), fbmKey(10, 200, 4));
    EXPECT_EQ(registry.GetPattern(1)->number, 1 | kSortComposite);
    // Same bits as a composite: registered anew as a mask.
    vora::VORAImage m = mask(0x0F, 1);
    EXPECT_EQ(registry.SearchPatternWithMask(&m), m.baseAddr);
    EXPECT_EQ(registry.count, 3);
}

TEST(MonoPatternCache, AWithdrawnRegistrationGivesItsNumberToTheNext)
{
    CNormalMonoControl registry;
    for (int i = 0; i < 50; ++i) {
        vora::VORAImage m = mask(uint8_t(i));
        ASSERT_NE(registry.SearchPatternWithMask(&m), nullptr);
    }
    // The 51st opens block 2; withdrawn (with its plane: LSan), block 2
    // stays and takes the next registration under the same number.
    vora::VORAImage refused = mask(0xAA);
    ASSERT_NE(registry.SearchPatternWithMask(&refused), nullptr);
    registry.WithdrawSince(50);
    EXPECT_EQ(registry.count, 50);
    EXPECT_EQ(registry.GetPattern(50), nullptr);
    vora::VORAImage again = mask(0xAA);
    uint8_t* data = registry.SearchPatternWithMask(&again);
    EXPECT_EQ(data, again.baseAddr);  // registered anew, not found
    EXPECT_EQ(registry.SearchCacheNumber(data, nullptr), 50);
    // Nothing newer than the count given: nothing goes.
    registry.WithdrawSince(51);
    registry.WithdrawSince(60);
    EXPECT_EQ(registry.count, 51);
    EXPECT_EQ(registry.GetPattern(50)->GetImageSrc(), data);
}

TEST(MonoPatternCache, EmptyingRestartsTheNumbers)
{
    for (bool pgi : {false, true}) {
        SCOPED_TRACE(pgi);
        CNormalMonoControl normal;
        CPGIMonoControl pgiForm;
        CMonoPatternControl& registry = pgi ? static_cast<CMonoPatternControl&>(pgiForm) : normal;
        vora::VORAImage m = mask(1);
        ASSERT_NE(registry.SearchPatternWithMask(&m), nullptr);
        // A gray slot's halftone goes with the registry.
        if (pgi) {
            registry.RegisterPatternWithGray(newPGISlot(), 7);
        } else {
            auto* g = static_cast<vora::VORAImage*>(VORAMem_Alloc(sizeof(vora::VORAImage), 1));
            g->baseAddr = plane(4, 0);
            registry.RegisterPatternWithGray(g, 7);
        }
        registry.DisposePattern();
        EXPECT_EQ(registry.count, 0);
        EXPECT_EQ(registry.SearchPatternWithGray(7), nullptr);
        vora::VORAImage next = mask(2);
        uint8_t* data = registry.SearchPatternWithMask(&next);
        EXPECT_EQ(registry.SearchCacheNumber(data, nullptr), 0);
        if (pgi) {
            IMMDPGIImage image = pgiImage(3, true);
            registry.SearchPatternWithImage(&image);
        } else {
            vora::VORAImage image = mask(3, 8);
            registry.SearchPatternWithImage(&image);
        }
        EXPECT_EQ(registry.GetPattern(1)->number, 0xC001);
    }
}

TEST(MonoPatternCache, PGIImagesMatchOnlyWithTheSamePlanes)
{
    CPGIMonoControl registry;
    IMMDPGIImage one = pgiImage(0x33, false);
    void* registered = registry.SearchPatternWithImage(&one);
    ASSERT_EQ(registered, static_cast<void*>(registry.GetPattern(0)->GetPGIImage()));
    // A second plane where the registered one has none: a new pattern.
    IMMDPGIImage two = pgiImage(0x33, true);
    auto* kept = static_cast<IMMDPGIImage*>(registry.SearchPatternWithImage(&two));
    EXPECT_EQ(kept->data2, two.data2);
    EXPECT_EQ(registry.count, 2);
    // Both planes equal: the registered one, the candidate's planes freed.
    IMMDPGIImage again = pgiImage(0x33, true);
    EXPECT_EQ(registry.SearchPatternWithImage(&again), static_cast<void*>(kept));
    EXPECT_EQ(registry.SearchCacheNumber(kept->data, kept->data2), 0xC001);
    EXPECT_EQ(registry.SearchCacheNumber(kept->data, nullptr), kNoNumber);
    // A PGI mask identical to an earlier one gives the earlier first plane.
    vora::VORAImage m = mask(0x44, 1);
    uint8_t* first = registry.SearchPatternWithMask(&m);
    vora::VORAImage same = mask(0x44, 1);
    EXPECT_EQ(registry.SearchPatternWithMask(&same), first);
    EXPECT_EQ(registry.SearchCacheNumber(first, nullptr), 2);
}

TEST(MonoPatternCache, ARegistrationRefusedForMemoryChangesNothingAndKeepsItsBlock)
{
    CNormalMonoControl registry;
    // Allocation 1 is the block, 2 the pattern.
    for (uint64_t n : {uint64_t(1), uint64_t(2)}) {
        SCOPED_TRACE(n);
        vora::VORAImage m = mask(9);
        render_standin::failAllocation(n);
        EXPECT_EQ(registry.SearchPatternWithMask(&m), nullptr);
        render_standin::failAllocation(0);
        EXPECT_EQ(registry.count, 0);
        EXPECT_EQ(registry.GetPattern(0), nullptr);
        VORAMem_Free(m.baseAddr);  // still the caller's
    }
    // The empty block left behind takes the next registration: one
    // allocation, the pattern's.
    vora::VORAImage m = mask(9);
    render_standin::failAllocation(0);
    EXPECT_EQ(registry.SearchPatternWithMask(&m), m.baseAddr);
    EXPECT_EQ(render_standin::allocationCount(), 1u);
    EXPECT_EQ(registry.GetPattern(0)->number, 0);
}

}  // namespace
}  // namespace render::mono
