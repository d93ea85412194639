// The standard fonts' width hash finds exactly the names of each table.
#include <gtest/gtest.h>

#include <cstring>

#include "filter/fonts/builtin_fonts.h"

namespace {

// Checks the built-in font tables: glyph widths by name, release and rebuilding, and the order of
// the substitute fonts. The fixture builds the width tables before each test and frees them after
// it. Tests find fonts by exact name with a helper that returns null for an unknown one, and they
// use the result unchecked, so their names must exist.
BuiltinFontRec* font(const char* name)
{
    for (auto& f : builtinFonts)
        if (!std::strcmp(f.name, name))
            return &f;
    return nullptr;
}

class BuiltinFonts : public testing::Test {
protected:
    void SetUp() override { initBuiltinFontTables(); }
    void TearDown() override { freeBuiltinFontTables(); }
};

}  // namespace

TEST_F(BuiltinFonts, WidthsOfTellingGlyphs)
{
    struct Row {
        const char* font;
        const char* glyph;
        bool found;
        unsigned short width;
    };
    // The misses matter as much as the hits: "dbldaggerumlaut" is in Helvetica-Bold but not in
    // Helvetica, and "Space" shows that case counts.
    const Row rows[] = {
        {"Helvetica", "space", true, 278},
        {"Times-Roman", "space", true, 250},
        {"Courier", "space", true, 600},
        {"ZapfDingbats", "a1", true, 974},
        {"Helvetica-Bold", "dbldaggerumlaut", true, 556},
        {"Helvetica", "dbldaggerumlaut", false, 0},
        {"Helvetica", "Space", false, 0},
        {"Courier-Oblique", "graybox", true, 600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.font) + " " + r.glyph);
        // The odd start value shows that a failed lookup leaves the output untouched.
        unsigned short w = 12345;
        EXPECT_EQ(font(r.font)->widths->getWidth(r.glyph, &w), r.found);
        EXPECT_EQ(w, r.found ? r.width : 12345);
    }
}

TEST_F(BuiltinFonts, RebuildingAfterARelease)
{
    freeBuiltinFontTables();
    for (auto& f : builtinFonts)
        EXPECT_EQ(f.widths, nullptr);
    // Needed for the lookup below, and it leaves tables for TearDown to free.
    initBuiltinFontTables();
    unsigned short w = 0;
    EXPECT_TRUE(font("Times-Bold")->widths->getWidth("A", &w));
    EXPECT_EQ(w, 722);
}

TEST_F(BuiltinFonts, SubstitutionOrder)
{
    // Four styles per family: slanted adds 1 and bold adds 2, so Helvetica-Bold is 4 + 2 = 6.
    const char* expect[] = {"Courier",     "Courier-Oblique",   "Courier-Bold",   "Courier-BoldOblique",
                            "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
                            "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic"};
    for (int i = 0; i < nBuiltinFontSubsts; ++i)
        EXPECT_STREQ(builtinFontSubst[i]->name, expect[i]);
    EXPECT_EQ(font("Symbol")->ascent, 1010);
    EXPECT_EQ(font("ZapfDingbats")->bbox[2], 981);
}
