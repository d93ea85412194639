// The printer glyph cache: hits, identifiers in order, limits, refusals,
// and fonts told apart by tag, name and object.

#include <gtest/gtest.h>

#include "filter/glyphs/font_cache.h"

namespace {

// Parts of a cache key that the tests share. Add and Lookup take the tag and the name by address,
// so each test that uses a Key keeps it as a local that outlives its calls.
struct Key {
    GString tag{"F1"};
    GString name{"Helvetica"};
    Ref id{12, 0};
};

TEST(FontCache, RefusesEverythingUntilEnabled)
{
    Key k;
    // The limits are the largest width and height, the number of glyphs and the bytes, here 4 *
    // 1024 * 1024. A new cache starts disabled, so the same Add fails before Enable and succeeds
    // after it.
    FontCache cache(248, 248, 1000, 4194304);
    EXPECT_EQ(cache.Add(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 0, 600, nullptr), nullptr);
    cache.Enable();
    EXPECT_NE(cache.Add(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 0, 600, nullptr), nullptr);
}

TEST(FontCache, HitsGiveTheIdentifiersInTheOrderOfAdditions)
{
    Key k;
    GString tag2("F2");
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    for (short code = 0; code < 10; ++code) {
        // Even codes go under F1 and odd ones under F2. Identifiers still run through both tags:
        // code 5 is the third glyph of F2 but must get identifier 5, not 2.
        GString* tag = code % 2 == 0 ? &k.tag : &tag2;
        FontCacheUnit* unit = cache.Add(tag, &k.name, k.id, code, 20, 30, 0, 0, 600, nullptr);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetID(), static_cast<unsigned long>(code));
    }
    for (short code = 0; code < 10; ++code) {
        GString* tag = code % 2 == 0 ? &k.tag : &tag2;
        FontCacheUnit* unit = cache.Lookup(tag, &k.name, k.id, code, 20, 30, 0, 0);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetID(), static_cast<unsigned long>(code));
        // The other tag never holds this code.
        EXPECT_EQ(cache.Lookup(tag == &k.tag ? &tag2 : &k.tag, &k.name, k.id, code, 20, 30, 0, 0), nullptr);
    }
    // Ten additions of 600 bytes each make 6000. The lookups in between, hits and misses alike,
    // must leave the total alone.
    EXPECT_EQ(cache.getTotalBytes(), 6000u);
}

TEST(FontCache, KeysDifferInEveryPart)
{
    Key k;
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    ASSERT_NE(cache.Add(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 0, 600, nullptr), nullptr);
    GString otherTag("F2");
    GString otherName("Helvetica-Bold");
    // Tag and name that run together the same way must not meet either.
    GString joinedTag("F1H");
    // Both pairs spell F1Helvetica when joined, so a key made by plain concatenation would wrongly
    // find the glyph stored above.
    GString joinedName("elvetica");
    struct Miss {
        const char* label;
        GString* tag;
        GString* name;
        Ref id;
        short code, width, height;
    };
    // Each row changes one part of the stored key, except "joined", which moves a letter from the
    // name to the tag. A part left out of the comparison would turn its row into a hit.
    const Miss misses[] = {
        {"tag", &otherTag, &k.name, k.id, 'A', 20, 30},
        {"name", &k.tag, &otherName, k.id, 'A', 20, 30},
        {"joined", &joinedTag, &joinedName, k.id, 'A', 20, 30},
        {"object (other Differences, same tag and name)", &k.tag, &k.name, {13, 0}, 'A', 20, 30},
        {"generation", &k.tag, &k.name, {12, 1}, 'A', 20, 30},
        {"code", &k.tag, &k.name, k.id, 'B', 20, 30},
        {"width", &k.tag, &k.name, k.id, 'A', 21, 30},
        {"height", &k.tag, &k.name, k.id, 'A', 20, 31},
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.label);
        EXPECT_EQ(cache.Lookup(m.tag, m.name, m.id, m.code, m.width, m.height, 0, 0), nullptr);
    }
    // The exact key must still hit; otherwise the misses above would also pass on a cache that had
    // lost its glyph.
    EXPECT_NE(cache.Lookup(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 0), nullptr);
}

TEST(FontCache, ATransformedGlyphIsKeptAndFoundUnderItsMatrixOnly)
{
    Key k;
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    const GlyphMatrix turned{0, 10, -10, 0};
    const GlyphMatrix widened{10.2, 0, 0, 10};
    // Without its matrix a transformed glyph is neither kept nor found.
    EXPECT_EQ(cache.Add(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 1, 600, nullptr), nullptr);
    // The next three additions share font, code and frame. Only the transformed flag and the
    // matrix can keep them apart.
    FontCacheUnit* upright = cache.Add(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 0, 600, nullptr);
    const GlyphBox whole{0, 0, 20, 30};
    FontCacheUnit* t = cache.Add(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 1, whole, 600, nullptr, &turned);
    FontCacheUnit* w = cache.Add(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 1, whole, 600, nullptr, &widened);
    ASSERT_NE(upright, nullptr);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(w, nullptr);
    // With the flag at 0 the matrix takes no part in the key, so passing one still finds the
    // upright glyph.
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 0, &turned), upright);
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 1, &turned), t);
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 1, &widened), w);
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 1), nullptr);
    // This differs from the stored 10.2 by only 1e-7 and must still miss: a nearly equal matrix
    // does not count as the same one.
    const GlyphMatrix almost{10.2000001, 0, 0, 10};
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 'A', 20, 30, 0, 1, &almost), nullptr);
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 'B', 20, 30, 0, 1, &turned), nullptr);
    // The refused addition without a matrix must not be counted, which leaves the upright, the
    // turned and the widened glyph.
    EXPECT_EQ(cache.getCount(), 3);
}

TEST(FontCache, AFullCacheRefusesNewGlyphsAndKeepsTheOld)
{
    Key k;
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    // A thousand glyphs of 100 bytes come to 100000, far below the byte limit, so only the count
    // can cause the refusal that follows.
    for (short code = 0; code < 1000; ++code)
        ASSERT_NE(cache.Add(&k.tag, &k.name, k.id, code, 10, 10, 0, 0, 100, nullptr), nullptr);
    EXPECT_EQ(cache.Add(&k.tag, &k.name, k.id, 1000, 10, 10, 0, 0, 100, nullptr), nullptr);
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 1000, 10, 10, 0, 0), nullptr);
    // Nothing is evicted to make room: after the refusal each of the codes 0 to 999 must still be
    // found.
    for (short code = 0; code < 1000; ++code)
        ASSERT_NE(cache.Lookup(&k.tag, &k.name, k.id, code, 10, 10, 0, 0), nullptr) << code;
    EXPECT_EQ(cache.getCount(), 1000);
}

TEST(FontCache, TheByteLimitCountsTheTotalBeforeEachGlyph)
{
    Key k;
    // The byte limit is 1000 here. It is compared with the total before the new size is added, so
    // the last glyph admitted can carry the total past the limit, here to 1001.
    FontCache cache(248, 248, 1000, 1000);
    cache.Enable();
    EXPECT_NE(cache.Add(&k.tag, &k.name, k.id, 1, 10, 10, 0, 0, 1000, nullptr), nullptr);  // total 1000
    EXPECT_NE(cache.Add(&k.tag, &k.name, k.id, 2, 10, 10, 0, 0, 1, nullptr), nullptr);     // 1000 <= 1000
    EXPECT_EQ(cache.Add(&k.tag, &k.name, k.id, 3, 10, 10, 0, 0, 1, nullptr), nullptr);     // 1001 > 1000
    // Huge glyphs never wrap the total back under the limit.
    FontCache big(248, 248, 1000, 4194304);
    big.Enable();
    // The first glyph is admitted because the total is still 0. Adding 2 to 4294967295 in 32 bits
    // would give 1, far under the limit, so the refusal below shows that the total did not wrap.
    EXPECT_NE(big.Add(&k.tag, &k.name, k.id, 1, 10, 10, 0, 0, 0xFFFFFFFFul, nullptr), nullptr);
    EXPECT_EQ(big.Add(&k.tag, &k.name, k.id, 2, 10, 10, 0, 0, 2, nullptr), nullptr);
}

TEST(FontCache, CheckRefusesWhatMayNotBeCached)
{
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    struct Row {
        const char* label;
        short width, height, render;
        unsigned char transformed;
        bool ok;
    };
    // The size limit is inclusive: 248 passes and 249 does not. An empty side is refused too, and
    // so is any render mode or transform in these rows other than 0.
    const Row rows[] = {
        {"largest frame", 248, 248, 0, 0, true},  {"too wide", 249, 10, 0, 0, false},
        {"too high", 10, 249, 0, 0, false},       {"stroked", 10, 10, 1, 0, false},
        {"fill and stroke", 10, 10, 2, 0, false}, {"rotated", 10, 10, 0, 1, false},
        {"empty width", 0, 10, 0, 0, false},      {"empty height", 10, 0, 0, 0, false},
    };
    Key k;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        EXPECT_EQ(cache.Check(r.width, r.height, r.render, r.transformed), r.ok);
        // Add must reach the same verdict as Check. Only the first row is admitted, which leaves
        // code 7 stored with a frame of 248 by 248.
        EXPECT_EQ(cache.Add(&k.tag, &k.name, k.id, 7, r.width, r.height, r.render, r.transformed, 10, nullptr) !=
                      nullptr,
                  r.ok);
        // Stroked or transformed glyphs are not even looked up.
        if (r.render != 0 || r.transformed != 0) {
            // The frame asked for is the one stored by the first row, so a null result comes from
            // the render mode or the transform and not from a missing glyph.
            EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 7, 248, 248, r.render, r.transformed), nullptr);
        }
    }
}

TEST(FontCache, ClearRestartsIdentifiersAfterTheNextEnable)
{
    Key k;
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    cache.Add(&k.tag, &k.name, k.id, 1, 10, 10, 0, 0, 10, nullptr);
    cache.Add(&k.tag, &k.name, k.id, 2, 10, 10, 0, 0, 10, nullptr);
    // Clear drops the glyphs and also disables the cache, so the Add below is refused until Enable
    // is called again.
    cache.Clear();
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 1, 10, 10, 0, 0), nullptr);
    EXPECT_EQ(cache.Add(&k.tag, &k.name, k.id, 3, 10, 10, 0, 0, 10, nullptr), nullptr);
    cache.Enable();
    FontCacheUnit* unit = cache.Add(&k.tag, &k.name, k.id, 3, 10, 10, 0, 0, 10, nullptr);
    ASSERT_NE(unit, nullptr);
    // Two glyphs were added before the clear, so an identifier counter that survived it would give
    // 2 here.
    EXPECT_EQ(unit->GetID(), 0u);
}

TEST(FontCache, TheFirstOfTwoEqualEntriesIsFound)
{
    Key k;
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    cache.Add(&k.tag, &k.name, k.id, 1, 10, 10, 0, 0, 10, nullptr);
    cache.Add(&k.tag, &k.name, k.id, 1, 10, 10, 0, 0, 10, nullptr);
    // Identifier 0 belongs to the first addition; the second entry would show itself with 1.
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 1, 10, 10, 0, 0)->GetID(), 0u);
}

TEST(FontCache, AGlyphBoxedInALargerFrameIsAdmittedByTheBoxAndFoundByTheFrame)
{
    Key k;
    // Frames up to 150 by 150 fit, so the frame of 263 by 160 used below fails in both directions.
    FontCache cache(150, 150, 1000, 4194304);
    cache.Enable();
    // The frame alone is too large for the cache.
    EXPECT_FALSE(cache.fits(263, 160));
    EXPECT_EQ(cache.Add(&k.tag, &k.name, k.id, 'a', 263, 160, 0, 0, 600, nullptr), nullptr);
    const GlyphBox box{40, 55, 60, 70};
    // With a box, the size check uses the bitmap's 60 by 70 rather than the frame. The frame still
    // goes into the key, so the lookup below passes 263 by 160 and needs no box.
    FontCacheUnit* unit = cache.Add(&k.tag, &k.name, k.id, 'a', 263, 160, 0, 0, box, 8 * 8 * 70, nullptr);
    ASSERT_NE(unit, nullptr);
    FontCacheUnit* found = cache.Lookup(&k.tag, &k.name, k.id, 'a', 263, 160, 0, 0);
    ASSERT_EQ(found, unit);
    // The box comes back unchanged with the unit, its left and top included, so a caller can tell
    // where the smaller bitmap lies within the frame.
    EXPECT_EQ(found->bitmapBox().left, 40);
    EXPECT_EQ(found->bitmapBox().top, 55);
    EXPECT_EQ(found->bitmapBox().width, 60);
    EXPECT_EQ(found->bitmapBox().height, 70);
    // The frame is part of the key: the same code in another frame is not it.
    EXPECT_EQ(cache.Lookup(&k.tag, &k.name, k.id, 'a', 263, 161, 0, 0), nullptr);
    // A box larger than the cache is refused like a frame would be.
    EXPECT_EQ(cache.Add(&k.tag, &k.name, k.id, 'b', 400, 400, 0, 0, GlyphBox{0, 0, 151, 20}, 10, nullptr), nullptr);
    // Without a box the whole frame is the bitmap.
    FontCacheUnit* whole = cache.Add(&k.tag, &k.name, k.id, 'c', 30, 40, 0, 0, 10, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->bitmapBox().width, 30);
    EXPECT_EQ(whole->bitmapBox().height, 40);
}

}  // namespace
