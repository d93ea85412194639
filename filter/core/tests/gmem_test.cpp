// The allocation functions refuse bogus sizes and report only allocMem failures.
#include <gtest/gtest.h>

#include <climits>

#include "filter/core/gmem.h"

// No block is handed out for an empty or negative request, so null here does not mean that memory
// ran out. The last gmallocn product, 2 * 1073741824, is one more than INT_MAX.
TEST(Gmem, ZeroAndBogusSizesGiveNull)
{
    EXPECT_EQ(gmalloc(0), nullptr);
    EXPECT_EQ(gmallocn(0, 8), nullptr);
    EXPECT_EQ(gmallocn(4, 0), nullptr);
    EXPECT_EQ(gmallocn(-1, 8), nullptr);
    // count >= INT_MAX / size is refused before the allocator sees it.
    EXPECT_EQ(gmallocn(2, 1073741824), nullptr);
    EXPECT_EQ(gcmalloc(0), nullptr);
}

TEST(Gmem, GreallocnKeepsTheBlockOnABogusCount)
{
    auto* p = static_cast<char*>(gmallocn(4, 1));
    ASSERT_NE(p, nullptr);
    p[0] = 'x';
    // The result is not assigned to p: a refused count leaves the old block allocated, and
    // overwriting p would lose it.
    EXPECT_EQ(greallocn(p, INT_MAX, 2), nullptr);
    EXPECT_EQ(p[0], 'x');  // still ours
    p = static_cast<char*>(greallocn(p, 64, 1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 'x');
    // A count of 0 releases the block, so p must not be used or freed after this.
    EXPECT_EQ(greallocn(p, 0, 1), nullptr);  // frees
}

TEST(Gmem, GcmallocZeroesAndCopyStringCopies)
{
    auto* z = static_cast<unsigned char*>(gcmalloc(32));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(z[i], 0);
    gfree(z);
    char* s = copyString("glyph");
    EXPECT_STREQ(s, "glyph");
    gfree(s);
    gfree(nullptr);
}

TEST(Gmem, AllocMemReportsExhaustionOnStandardError)
{
    testing::internal::CaptureStderr();
    // Capturing starts before this call because the failure writes its line at once.
    void* p = allocMem(-1);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Out of memory\n");
    void* q = allocMem(16);
    ASSERT_NE(q, nullptr);
    zeroMemory(q, 16);
    // A negative length must write nothing; taken as an unsigned size it would run far past the 16
    // bytes.
    zeroMemory(q, -4);
    freeMem(q);
}
