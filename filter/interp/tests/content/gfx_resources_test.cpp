// GfxResources: levels, the outward search and what a level keeps.

#include "filter/interp/gfx_resources.h"
#include "filter/interp/gfx_shading.h"

#include <gtest/gtest.h>

#include <memory>

#include "describe.h"
#include "filter/core/gmem.h"
#include "filter/pdffonts/gfx_font_dict.h"
#include "pdf_text.h"

namespace {

// Builds GfxResources levels from small parsed dictionaries and checks what their lookups return.
// Levels are chained through the last constructor argument, and a lookup starts at the level asked
// and goes outward until a name is found. Objects, fonts, patterns and shadings each have their
// own way of saying that nothing was found. The tests also show that a level stays usable after
// the dictionary it was built from is gone.
TEST(GfxResources, AFormsOwnNameHidesThePagesAndMissingNamesAreFoundOutward)
{
    pdf_text::Obj page("<< /XObject << /Im1 1 /Fm1 2 >> /ExtGState << /G1 << /ca 0.5 >> >>"
                       "   /ColorSpace << /CS0 /DeviceRGB >> >>");
    pdf_text::Obj form("<< /XObject << /Im1 3 /Gone null >> >>");
    ASSERT_TRUE(page.ok() && form.ok());
    GfxResources pageLevel(page->getDict(), nullptr, nullptr);
    GfxResources formLevel(form->getDict(), nullptr, &pageLevel);
    // Three levels in a row: this one has no dictionary, so whatever it finds must come from the
    // form or the page behind it.
    GfxResources emptyLevel(nullptr, nullptr, &formLevel);

    Object obj;
    // Both outer levels have Im1. The form is nearer, so 3 is found and not the page's 1.
    EXPECT_EQ(emptyLevel.lookupXObject("Im1", &obj), 1);
    EXPECT_EQ(describe(obj), "3");
    // The same Object takes every result, so each value is freed before the next lookup writes
    // over it.
    obj.free();
    EXPECT_EQ(emptyLevel.lookupXObject("Fm1", &obj), 1);
    EXPECT_EQ(describe(obj), "2");
    obj.free();
    // A null value does not stop the search; the name is not on any level.
    EXPECT_EQ(formLevel.lookupXObject("Gone", &obj), 0);
    EXPECT_TRUE(obj.isNull());
    obj.free();
    // The search only goes outward: asked directly, the page gives its own 1 and knows nothing of
    // the form.
    EXPECT_EQ(pageLevel.lookupXObject("Im1", &obj), 1);
    EXPECT_EQ(describe(obj), "1");
    obj.free();
    EXPECT_EQ(emptyLevel.lookupGState("G1", &obj), 1);
    EXPECT_EQ(describe(obj), "<</ca 0.5>>");
    obj.free();
    EXPECT_EQ(emptyLevel.lookupGState("G2", &obj), 0);
    obj.free();
    emptyLevel.lookupColorSpace("CS0", &obj);
    EXPECT_EQ(describe(obj), "/DeviceRGB");
    obj.free();
    // The colour space lookup is judged by its object alone, and a missing name leaves it null.
    emptyLevel.lookupColorSpace("CS1", &obj);
    EXPECT_TRUE(obj.isNull());
    obj.free();
    EXPECT_EQ(emptyLevel.getNext(), &formLevel);
    EXPECT_EQ(formLevel.getNext(), &pageLevel);
    EXPECT_TRUE(emptyLevel.GetXObject()->isNull());
    EXPECT_TRUE(formLevel.GetXObject()->isDict());
}

TEST(GfxResources, OnlyADirectFontDictionaryGivesAFontTable)
{
    pdf_text::Obj direct("<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>");
    ASSERT_TRUE(direct.ok());
    // An indirect Font entry, as a dictionary parsed from content holds it.
    Object indirect;
    Object ref;
    indirect.initDict();
    indirect.dictAdd(copyString("Font"), ref.initRef(5, 0));
    GfxResources withFonts(direct->getDict(), nullptr, nullptr);
    GfxResources withRef(indirect.getDict(), nullptr, nullptr);
    indirect.free();
    // GetFontDict tells only what its own level holds, so it is null here, while lookupFont goes
    // on to withFonts.
    GfxResources none(nullptr, nullptr, &withFonts);
    EXPECT_NE(withFonts.GetFontDict(), nullptr);
    EXPECT_EQ(withRef.GetFontDict(), nullptr);
    EXPECT_EQ(none.GetFontDict(), nullptr);
    // Fonts are found on the nearest level that has them.
    ASSERT_NE(none.lookupFont("F1"), nullptr);
    // Equal pointers show that the lookup hands out the table's own font and not a copy.
    EXPECT_EQ(none.lookupFont("F1"), withFonts.GetFontDict()->lookup("F1"));
    EXPECT_EQ(none.lookupFont("F2"), nullptr);
}

TEST(GfxResources, PatternsAndShadingsAreParsedWhenLookedUp)
{
    pdf_text::Obj res("<< /Pattern << /P1 << /PatternType 1 >> /P3 << /PatternType 2 /Shading << /ShadingType 2 "
                      "/ColorSpace /DeviceGray /Coords [0 0 1 0] /Function /Identity >> >> >> "
                      "/Shading << /Sh1 << /ShadingType 2 >> /Sh2 << /ShadingType 2 /ColorSpace /DeviceGray "
                      "/Coords [0 0 1 0] /Function /Identity >> >> >>");
    ASSERT_TRUE(res.ok());
    GfxResources level(res->getDict(), nullptr, nullptr);
    // Null covers both cases: P1 and Sh1 exist but are incomplete, P2 does not exist at all.
    EXPECT_EQ(level.lookupPattern("P1"), nullptr);
    EXPECT_EQ(level.lookupShading("Sh1"), nullptr);
    EXPECT_EQ(level.lookupPattern("P2"), nullptr);
    // The caller owns the parsed shading or pattern, hence the unique_ptr. Fonts above stay with
    // their table and are not deleted.
    std::unique_ptr<GfxShading> shading(level.lookupShading("Sh2"));
    ASSERT_NE(shading, nullptr);
    EXPECT_EQ(shading->getType(), 2);
    std::unique_ptr<GfxPattern> pattern(level.lookupPattern("P3"));
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->getType(), 2);
}

// The level copies its entries: the dictionary may go first.
TEST(GfxResources, ALevelOutlivesItsDictionary)
{
    // The dictionary is on the heap so that it can be destroyed while the level is still in use.
    auto* res = new pdf_text::Obj("<< /XObject << /X 7 >> >>");
    GfxResources level((*res)->getDict(), nullptr, nullptr);
    delete res;
    Object obj;
    EXPECT_EQ(level.lookupXObject("X", &obj), 1);
    EXPECT_EQ(describe(obj), "7");
    obj.free();
}

}  // namespace
