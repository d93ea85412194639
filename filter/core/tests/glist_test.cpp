// GList grows and shrinks by its increment and keeps element order.
#include <gtest/gtest.h>

#include "filter/core/glist.h"

namespace {
void* tag(long i)
{
    return reinterpret_cast<void*>(i);
}
long val(void* p)
{
    return reinterpret_cast<long>(p);
}
}  // namespace

TEST(GList, DoublesWhenFullAndHalvesWhenHalfEmpty)
{
    GList list;
    EXPECT_EQ(list.getCapacity(), 8);
    for (long i = 0; i < 9; ++i)
        list.append(tag(i));
    EXPECT_EQ(list.getCapacity(), 16);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(val(list.get(i)), i);
    // Free room reaches half the capacity after the first delete: 16 -> 8.
    EXPECT_EQ(val(list.del(0)), 0);
    EXPECT_EQ(list.getCapacity(), 8);
    EXPECT_EQ(val(list.get(0)), 1);
}

TEST(GList, FixedIncrementGrowsAndShrinksByIt)
{
    GList list(2);
    list.setAllocIncr(3);
    for (long i = 0; i < 3; ++i)
        list.append(tag(i));
    EXPECT_EQ(list.getCapacity(), 5);
    list.del(2);  // three free places reach the increment
    EXPECT_EQ(list.getCapacity(), 2);
    list.del(1);
    EXPECT_EQ(list.getCapacity(), 2);
    EXPECT_EQ(val(list.get(0)), 0);
}

TEST(GList, InsertAndAppendListKeepOrder)
{
    GList a(1), b;
    a.append(tag(1));
    a.insert(0, tag(0));
    a.insert(2, tag(3));
    a.insert(2, tag(2));
    for (long i = 4; i < 20; ++i)
        b.append(tag(i));
    a.append(&b);
    ASSERT_EQ(a.getLength(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(val(a.get(i)), i);
}
