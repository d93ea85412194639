// Tests of the SNMP list: growing, shrinking, ownership and inserts.

#include <gtest/gtest.h>

#include "snmp/snmp_list.h"

namespace {

// The owning lists are told only sizeof(Record) and copy raw bytes, so this struct must stay
// trivially copyable.
struct Record {
    int value;
    char name[12];
};

TEST(SnmpList, GrowsByDoubling)
{
    SNMPList list(sizeof(Record));
    EXPECT_EQ(list.getCapacity(), 8);
    Record r{};
    // The 9th append is the first that does not fit 8 slots and the 17th the first beyond 16, so
    // 17 elements take the capacity from 8 to 16 to 32.
    for (int i = 1; i <= 17; ++i) {
        r.value = i;
        list.append(&r);
        if (i == 9) {
            EXPECT_EQ(list.getCapacity(), 16);
        }
    }
    EXPECT_EQ(list.getCapacity(), 32);
    EXPECT_EQ(list.getLength(), 17);
    EXPECT_EQ(static_cast<Record*>(list.get(16))->value, 17);
}

TEST(SnmpList, ShrinksAsElementsGoButNeverToZero)
{
    SNMPList list(sizeof(Record));
    Record r{};
    for (int i = 0; i < 4; ++i) {
        r.value = i;
        list.append(&r);
    }
    // Capacity after each delete, at lengths 3, 2, 1 and 0. It halves whenever half still holds
    // what is left, and stops at 1 even when the list is empty.
    const int capacities[] = {4, 2, 1, 1};
    for (const int capacity : capacities) {
        list.del(0);
        EXPECT_EQ(list.getCapacity(), capacity) << "length " << list.getLength();
    }
    EXPECT_EQ(list.getLength(), 0);
}

TEST(SnmpList, ClearStartsAgainAndFreesCopies)
{
    SNMPList list(sizeof(Record));
    Record r{};
    for (int i = 0; i < 20; ++i) {
        list.append(&r);
    }
    EXPECT_EQ(list.getCapacity(), 32);
    list.clear();
    EXPECT_EQ(list.getCapacity(), 8);
    EXPECT_EQ(list.getLength(), 0);
    list.append(&r);
    EXPECT_EQ(list.getLength(), 1);
}

TEST(SnmpList, OwningListKeepsItsOwnCopy)
{
    SNMPList list(sizeof(Record));
    Record r{1, "first"};
    list.append(&r);
    // The caller's record changes after the append; reading back 1 proves that get() does not look
    // at the caller's storage.
    r.value = 2;
    EXPECT_EQ(static_cast<Record*>(list.get(0))->value, 1);
    EXPECT_NE(list.get(0), &r);
    EXPECT_EQ(list.del(0), nullptr);  // the copy is freed
}

TEST(SnmpList, NonOwningListStoresThePointers)
{
    Record a{1, ""};
    Record b{2, ""};
    // Without an element size the list keeps the caller's pointers, so del() hands the pointer
    // back where an owning list returns null.
    SNMPList list;
    list.append(&a);
    list.append(&b);
    EXPECT_EQ(list.get(1), &b);
    EXPECT_EQ(list.del(0), &a);
    EXPECT_EQ(list.get(0), &b);
}

TEST(SnmpList, InsertMovesLaterElementsUp)
{
    int values[4] = {0, 1, 2, 3};
    SNMPList list;
    list.append(&values[1]);
    list.append(&values[2]);
    list.append(&values[3]);
    list.insert(0, &values[0]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.get(i), &values[i]);
    }
    // An index equal to the length is still valid and appends.
    list.insert(4, &values[3]);
    EXPECT_EQ(list.getLength(), 5);
    list.insert(7, &values[0]);  // out of range: ignored
    list.insert(-1, &values[0]);
    EXPECT_EQ(list.getLength(), 5);
    EXPECT_EQ(list.get(5), nullptr);
    EXPECT_EQ(list.get(-1), nullptr);
    EXPECT_EQ(list.del(5), nullptr);
}

TEST(SnmpList, AppendingAListCopiesItsElements)
{
    SNMPList source(sizeof(Record));
    Record r{};
    for (int i = 0; i < 12; ++i) {
        r.value = i;
        source.append(&r);
    }
    SNMPList copy(sizeof(Record));
    copy.append(&source);
    ASSERT_EQ(copy.getLength(), 12);
    EXPECT_EQ(copy.getCapacity(), 16);
    EXPECT_NE(copy.get(3), source.get(3));
    EXPECT_EQ(static_cast<Record*>(copy.get(11))->value, 11);

    // Appending a list to itself doubles it once.
    copy.append(&copy);
    // The source grows while it is being read, so its length has to be fixed at 12 beforehand.
    // Element 23 is then a copy of element 11.
    ASSERT_EQ(copy.getLength(), 24);
    EXPECT_EQ(static_cast<Record*>(copy.get(23))->value, 11);

    SNMPList pointers;
    // Only pointers are taken over here, so source must outlive every use of them.
    pointers.append(&source);
    EXPECT_EQ(pointers.get(3), source.get(3));
}

TEST(SnmpList, ExpandAndShrinkByHand)
{
    SNMPList list;
    list.expand();
    EXPECT_EQ(list.getCapacity(), 16);
    list.shrink();
    list.shrink();
    EXPECT_EQ(list.getCapacity(), 4);
    int values[3] = {};
    for (int& v : values) {
        list.append(&v);
    }
    // Three elements sit in 4 slots. Halving to 2 would lose one, so the capacity stops at 3.
    list.shrink();  // never below the elements held
    EXPECT_EQ(list.getCapacity(), 3);
    EXPECT_EQ(list.get(2), &values[2]);
}

}  // namespace
