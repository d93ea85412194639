// GHash grows to 2n+1 buckets, hides older entries and iterates every entry.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "filter/core/ghash.h"
#include "filter/core/gstring.h"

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

TEST(GHash, GrowsBeforeTheCountPassesTheBuckets)
{
    GHash h(true);
    EXPECT_EQ(h.getSize(), 7);
    for (long i = 0; i < 16; ++i) {
        h.add(GString::fromInt(static_cast<int>(i)), tag(i + 1));
        SCOPED_TRACE(i);
        EXPECT_EQ(h.getSize(), i < 7 ? 7 : i < 15 ? 15 : 31);
    }
    for (long i = 0; i < 16; ++i) {
        std::unique_ptr<GString> k(GString::fromInt(static_cast<int>(i)));
        EXPECT_EQ(val(h.lookup(k.get())), i + 1);
        EXPECT_EQ(val(h.lookup(k->getCString())), i + 1);
    }
}

TEST(GHash, HashIsTimesSeventeenPlusByte)
{
    EXPECT_EQ(GHash::hashOf("", 0), 0u);
    EXPECT_EQ(GHash::hashOf("ab", 2), 97u * 17 + 98);
    EXPECT_EQ(GHash::hashOf("\xFF", 1), 255u);
}

TEST(GHash, LaterEntryHidesEarlierUntilRemoved)
{
    GHash h(true);
    h.add(new GString("k"), tag(1));
    h.add(new GString("k"), tag(2));
    EXPECT_EQ(val(h.lookup("k")), 2);
    EXPECT_EQ(val(h.remove("k")), 2);
    EXPECT_EQ(val(h.lookup("k")), 1);
    EXPECT_EQ(h.remove("absent"), nullptr);
    EXPECT_EQ(h.getLength(), 1);
}

TEST(GHash, IterationVisitsEveryEntryOnceAndFreesTheIterator)
{
    GHash h(false);
    GString keys[] = {GString("a"), GString("b"), GString("c"), GString("d"), GString("e"),
                      GString("f"), GString("g"), GString("h"), GString("i")};
    for (auto& k : keys)
        h.add(&k, &k);
    std::set<std::string> seen;
    GHashIter* iter;
    GString* key;
    void* value;
    h.startIter(&iter);
    while (h.getNext(&iter, &key, &value)) {
        EXPECT_EQ(value, key);
        seen.insert(key->getCString());
    }
    EXPECT_EQ(iter, nullptr);
    EXPECT_EQ(seen.size(), 9u);
    h.startIter(&iter);
    ASSERT_TRUE(h.getNext(&iter, &key, &value));
    h.killIter(&iter);
    EXPECT_EQ(iter, nullptr);
}
