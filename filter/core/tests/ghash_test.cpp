// GHash grows to 2n+1 buckets, hides older entries and iterates every entry.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "filter/core/ghash.h"
#include "filter/core/gstring.h"

namespace {
// Carries a small integer in the stored pointer itself, so values need no allocation. Zero becomes
// null, which is also what a lookup of an absent key gives, so the tags that are added are never
// 0.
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
    // With true the table owns its keys, which is why the strings added below are never deleted
    // here.
    GHash h(true);
    EXPECT_EQ(h.getSize(), 7);
    for (long i = 0; i < 16; ++i) {
        h.add(GString::fromInt(static_cast<int>(i)), tag(i + 1));
        SCOPED_TRACE(i);
        // The count is i + 1 after the add: the seventh key still fits 7 buckets, the eighth makes
        // 2 * 7 + 1 = 15, and the sixteenth makes 31.
        EXPECT_EQ(h.getSize(), i < 7 ? 7 : i < 15 ? 15 : 31);
    }
    // Looks up every key after both growths, so an entry lost while the buckets were rebuilt would
    // show. The probe is a new string, so a match has to come from the bytes and not from the
    // key's address.
    for (long i = 0; i < 16; ++i) {
        std::unique_ptr<GString> k(GString::fromInt(static_cast<int>(i)));
        EXPECT_EQ(val(h.lookup(k.get())), i + 1);
        EXPECT_EQ(val(h.lookup(k->getCString())), i + 1);
    }
}

TEST(GHash, HashIsTimesSeventeenPlusByte)
{
    EXPECT_EQ(GHash::hashOf("", 0), 0u);
    // 'a' is 97 and 'b' is 98, so the hash goes 0, 97, then 97 * 17 + 98 = 1747.
    EXPECT_EQ(GHash::hashOf("ab", 2), 97u * 17 + 98);
    // Bytes count as unsigned: a sign-extended 0xFF would add -1 instead of 255.
    EXPECT_EQ(GHash::hashOf("\xFF", 1), 255u);
}

TEST(GHash, LaterEntryHidesEarlierUntilRemoved)
{
    GHash h(true);
    h.add(new GString("k"), tag(1));
    // A second add of an equal key does not replace the first; both entries stay, and removing the
    // newer one uncovers the older.
    h.add(new GString("k"), tag(2));
    EXPECT_EQ(val(h.lookup("k")), 2);
    EXPECT_EQ(val(h.remove("k")), 2);
    EXPECT_EQ(val(h.lookup("k")), 1);
    EXPECT_EQ(h.remove("absent"), nullptr);
    // The failed remove leaves the count alone, so the first entry is still counted.
    EXPECT_EQ(h.getLength(), 1);
}

TEST(GHash, IterationVisitsEveryEntryOnceAndFreesTheIterator)
{
    // The keys live in a local array, so the table must not delete them. Nine keys also exceed the
    // initial 7 buckets, so the iteration runs over a table that has grown.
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
    // The iterator is passed by address because the call that finds no more entries frees it and
    // sets it to null; no killIter is needed after a full run.
    while (h.getNext(&iter, &key, &value)) {
        EXPECT_EQ(value, key);
        seen.insert(key->getCString());
    }
    EXPECT_EQ(iter, nullptr);
    EXPECT_EQ(seen.size(), 9u);
    h.startIter(&iter);
    ASSERT_TRUE(h.getNext(&iter, &key, &value));
    // Leaving an iteration early keeps the iterator alive, so the caller has to release it here.
    h.killIter(&iter);
    EXPECT_EQ(iter, nullptr);
}

TEST(GHash, PresizedTableStartsAtTheSizeGrowingWouldReach)
{
    struct Row {
        int expected;
        int size;
    };
    // Sizes follow 7, 15, 31 and so on up to the first that holds the expected count: 32767 is too
    // small for 60010, so 65535 is used.
    const Row rows[] = {{0, 7}, {7, 7}, {8, 15}, {16, 31}, {60010, 65535}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        GHash h(true, r.expected);
        EXPECT_EQ(h.getSize(), r.size);
        for (int i = 0; i < r.expected; ++i)
            h.add(GString::fromInt(i), tag(i + 1));
        EXPECT_EQ(h.getSize(), r.size);
        EXPECT_EQ(val(h.lookup("0")), r.expected ? 1 : 0);
        // Past the expected count it grows as any table does.
        h.add(new GString("more"), tag(-1));
        // Only the row of 7 is exactly full, so its extra key makes 15 buckets; the other rows
        // still have room.
        EXPECT_EQ(h.getSize(), r.expected == r.size ? 2 * r.size + 1 : r.size);
    }
}

TEST(GHash, AddsRemovesAndLooksUpLikeAMap)
{
    // A fixed-seed run of adds, removes and lookups of distinct keys against
    // std::map, growing or pre-sized; removed entries are reused, and the
    // sanitizer checks that every owned key is deleted exactly once.
    struct Run {
        int presize;
        bool madeKeys;  // keys from makeKey (5000: in the table's reserved block, then on the heap)
    };
    // A presize of -1 selects the constructor that takes no expected count.
    for (Run run : {Run{-1, false}, Run{0, false}, Run{50, false}, Run{5000, false}, Run{50, true}, Run{5000, true}}) {
        const int presize = run.presize;
        SCOPED_TRACE(::testing::Message() << presize << (run.madeKeys ? " made keys" : ""));
        std::mt19937 rng(27);
        auto h = presize < 0 ? std::make_unique<GHash>(true) : std::make_unique<GHash>(true, presize);
        std::map<std::string, long> model;
        for (long step = 1; step <= 20000; ++step) {
            // Some keys are too long to be kept inside the string itself.
            const std::string key = "k" + std::to_string(rng() % 300) + std::string(rng() % 3 ? 0 : 20, 'x');
            auto it = model.find(key);
            const long expected = it == model.end() ? 0 : it->second;
            switch (rng() % 3) {
            case 0:
                // A key already present falls through to the removal, so the table never holds
                // duplicates, which std::map could not model.
                if (it == model.end()) {
                    h->add(run.madeKeys ? h->makeKey(key.data(), static_cast<int>(key.size()))
                                        : new GString(key.c_str()),
                           tag(step));
                    model[key] = step;
                    break;
                }
                [[fallthrough]];
            case 1:
                // An absent key is expected to give 0, the null pointer, and erasing it from the
                // model does nothing.
                ASSERT_EQ(val(h->remove(key.c_str())), expected);
                model.erase(key);
                break;
            default:
                ASSERT_EQ(val(h->lookup(key.c_str())), expected);
            }
        }
        EXPECT_EQ(h->getLength(), static_cast<int>(model.size()));
        std::map<std::string, long> seen;
        GHashIter* iter;
        GString* key;
        void* value;
        h->startIter(&iter);
        while (h->getNext(&iter, &key, &value))
            seen[key->getCString()] = val(value);
        // Comparing whole maps catches missing entries, stray ones and wrong values alike.
        EXPECT_EQ(seen, model);
    }
}
