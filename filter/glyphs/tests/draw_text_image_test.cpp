// Shown strings as glyph masks: each font kind against FreeType's own mono
// rendering, substitutes, the cache, and the frames and names that must not
// break a job.

#include "glyph_fixture.h"

namespace {

using namespace glyphs_test;
using namespace pdffonts_test;

// Draws strings through DrawTextImage and checks the results against FreeType, against tables of
// expected values or against each other. The drawing tests open a generated page, build a graphics
// state for its font, construct a DrawTextImage and let show collect one record per glyph. Two
// cache tests share one FontCache among several images, so the identifiers they see depend on the
// order of drawing. Other tests only query positions, the transform flag or the static
// substitution functions.
TEST(DrawTextImage, EmbeddedKindsMatchFreeTypesMonoRendering)
{
    for (const Embedded& f : kEmbedded) {
        SCOPED_TRACE(f.label);
        const std::string path = writeEmbedded(f);
        Doc doc(openFontPage(path));
        GfxFont* font = doc.font();
        ASSERT_NE(font, nullptr);
        // Makes sure that the row really exercises its font kind and was not loaded as another
        // one.
        ASSERT_EQ(font->getType(), f.type);
        auto state = stateFor(font);
        DrawTextImage d(state.get(), font, nullptr, nullptr, doc.embedded.get(), nullptr, 0, 1);
        ASSERT_TRUE(d.IsOk());
        EXPECT_EQ(d.isEmbeddedFont(), 1);
        EXPECT_NE(d.getUnit(), nullptr);
        EXPECT_EQ(d.isTransformed(), 0);
        const auto shown = show(d, font, shownBytes(path));
        // One record is expected per character of the text, which lets the loop pair them by
        // index.
        ASSERT_EQ(shown.size(), f.text.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            expectMatches(shown[i], f.file, text_test::freeTypeCharIndex(f.file, f.text[i]));
        }
    }
}

TEST(DrawTextImage, NotEmbeddedFontsAreDrawnWithTheirSubstitutes)
{
    // A non-empty fontDict describes a simple font; otherwise cidFont is used to build a Type 0
    // font. A null font accepts whatever installed font is chosen, provided kFiles knows its file.
    struct Case {
        const char* label;
        std::string fontDict;    // a simple font's dictionary, or
        std::string cidFont[2];  // a Type 0 font's BaseFont and descendant Subtype (90ms-RKSJ-H, Japan1)
        std::string bytes;
        std::u32string text;
        const char* font;  // the installed font drawn with
    };
    // The Type 0 cases use the 90ms-RKSJ-H CMap, so their text must arrive in the Windows Japanese
    // encoding: two bytes for each of the two characters.
    const std::string sjis =
        platform::core::convertText("日本", platform::core::kEncodingUTF8, platform::core::kEncodingWindowsJapanese)
            .value_or("");
    // In the descriptors, Flags 34 is serif (2) plus nonsymbolic (32), which leads to a Times name
    // and LiberationSerif. Flags 32 lacks the serif bit, and the 4 of the Type 0 fonts marks them
    // symbolic.
    const Case cases[] = {
        {"standard 14", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", {}, "Ag", U"Ag", "LiberationSans"},
        {"unknown serif",
         "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+NoSuchSerif /FirstChar 65 /LastChar 65 /Widths [600] "
         "/FontDescriptor << /Type /FontDescriptor /FontName /NoSuchSerif /Flags 34 /FontBBox [0 -200 1000 900] "
         "/Ascent 900 /Descent -200 /ItalicAngle 0 /StemV 80 /CapHeight 700 >> >>",
         {},
         "A",
         U"A",
         "LiberationSerif"},
        {"subset tag, installed without it",
         "<< /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+DejaVuSans /FirstChar 65 /LastChar 65 /Widths [600] "
         "/FontDescriptor << /Type /FontDescriptor /FontName /ABCDEF+DejaVuSans /Flags 32 /FontBBox [0 -200 1000 "
         "900] /Ascent 900 /Descent -200 /ItalicAngle 0 /StemV 80 /CapHeight 700 >> >>",
         {},
         "A",
         U"A",
         "DejaVuSans"},
        {"cid type 0, Japanese", "", {"NoSuchMincho", "CIDFontType0"}, sjis, U"日本", nullptr},
        {"cid type 2, fixed substitute",
         "",
         {"ABCDEF+GothicBBB-Medium-83pv-RKSJ-H", "CIDFontType2"},
         sjis,
         U"日本",
         "IPAPGothic"},
        {"cid type 2 by its CMap", "", {"NoSuchGothic", "CIDFontType2"}, sjis, U"日本", "IPAPGothic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
        if (c.fontDict.empty()) {
            b.object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /" + c.cidFont[0] +
                            " /Encoding /90ms-RKSJ-H /DescendantFonts [6 0 R] >>");
            b.object(6, "<< /Type /Font /Subtype /" + c.cidFont[1] + " /BaseFont /" + c.cidFont[0] +
                            " /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 0 >> "
                            "/FontDescriptor << /Type /FontDescriptor /FontName /" +
                            c.cidFont[0] +
                            " /Flags 4 /FontBBox [0 -120 1000 880] /Ascent 880 /Descent -120 /ItalicAngle 0 "
                            "/StemV 80 /CapHeight 700 >> >>");
        } else {
            b.object(5, c.fontDict);
        }
        // The case's index in the array goes into the file name. This works because the loop binds
        // c by reference; a copy would not lie inside cases.
        Doc doc(openFontPage(b, std::string("subst-") + std::to_string(&c - cases) + ".pdf"));
        GfxFont* font = doc.font();
        ASSERT_NE(font, nullptr);
        auto state = stateFor(font);
        DrawTextImage d(state.get(), font, nullptr, nullptr, doc.embedded.get(), nullptr, 0, 1);
        ASSERT_TRUE(d.IsOk());
        EXPECT_EQ(d.isEmbeddedFont(), 0);
        const auto shown = show(d, font, c.bytes);
        ASSERT_EQ(shown.size(), c.text.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.font != nullptr) {
                EXPECT_EQ(shown[i].fontName, c.font);
            }
            // A record may come without text; the glyph number and the mask are still checked
            // then.
            if (!shown[i].text.empty()) {
                EXPECT_EQ(shown[i].text, std::u32string(1, c.text[i]));
            }
            // Checked first because at() below throws for a name that is not in the map.
            ASSERT_EQ(kFiles.count(shown[i].fontName), 1u) << shown[i].fontName;
            const std::string& file = kFiles.at(shown[i].fontName);
            // The glyph number is looked up in the font file independently, so a wrong mapping is
            // reported as such and not just as a differing mask.
            EXPECT_EQ(shown[i].glyph, text_test::freeTypeCharIndex(file, c.text[i]));
            expectMatches(shown[i], file, shown[i].glyph);
        }
    }
}

TEST(DrawTextImage, RepeatedGlyphsComeFromTheCacheInIdentifierOrder)
{
    // The identifiers and the exception for index 3 below follow from the letters of "Hello", so
    // this entry has to keep that text.
    const Embedded& f = kEmbedded[3];  // TrueType: "Hello"
    const std::string path = writeEmbedded(f);
    Doc doc(openFontPage(path));
    GfxFont* font = doc.font();
    ASSERT_NE(font, nullptr);
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    auto state = stateFor(font);
    DrawTextImage d(state.get(), font, nullptr, nullptr, doc.embedded.get(), &cache, 0, 1);
    ASSERT_TRUE(d.IsOk());
    const auto shown = show(d, font, shownBytes(path));
    ASSERT_EQ(shown.size(), 5u);
    // Identifiers are given out at first sight: H 0, e 1, l 2, the second l again 2, o 3.
    const unsigned long ids[] = {0, 1, 2, 2, 3};
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shown[i].cached);
        EXPECT_EQ(shown[i].needCache, i != 3);  // the second "l" is found
        EXPECT_EQ(shown[i].id, ids[i]);
    }
    // A second string of the font finds every glyph.
    DrawTextImage again(state.get(), font, nullptr, nullptr, doc.embedded.get(), &cache, 0, 1);
    for (const Shown& s : show(again, font, shownBytes(path)))
        EXPECT_TRUE(s.cached && !s.needCache);

    // Rotated and widened text is cached under its own matrix: its glyphs
    // are drawn once for it and never taken for upright ones, or the other
    // way round.
    struct Turn {
        const char* label;
        double m[4];
        unsigned long first;  // its first identifier
    };
    // The upright glyphs have taken 0 to 3, so the first turn starts at 4 and the second at 8.
    // Reordering the rows would mean changing these numbers.
    const Turn turns[] = {{"a quarter turn", {0, 1, -1, 0}, 4}, {"widened by 2 %", {1.02, 0, 0, 1}, 8}};
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.label);
        // Replaces the linear part only; the origin stays at (100, 500).
        state->setTextMat(t.m[0], t.m[1], t.m[2], t.m[3], 100, 500);
        // The first pass registers the four distinct glyphs under the new matrix; the second, with
        // a new DrawTextImage, must find all of them.
        for (int pass = 0; pass < 2; ++pass) {
            DrawTextImage turned(state.get(), font, nullptr, nullptr, doc.embedded.get(), &cache, 0, 1);
            ASSERT_TRUE(turned.IsOk());
            EXPECT_EQ(turned.isTransformed(), 1);
            const auto drawn = show(turned, font, shownBytes(path));
            ASSERT_EQ(drawn.size(), 5u);
            for (size_t i = 0; i < drawn.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_TRUE(drawn[i].cached);
                EXPECT_EQ(drawn[i].needCache, pass == 0 && i != 3);
                // The o of the widened text, for instance, gets 8 + 3 = 11.
                EXPECT_EQ(drawn[i].id, t.first + ids[i]);
            }
        }
    }
    // Three matrices with four distinct glyphs each.
    EXPECT_EQ(cache.getCount(), 12);
}

TEST(DrawTextImage, FontsOfOneTagAndNameWithOtherDifferencesNeverShareGlyphs)
{
    // The cache outlives both documents, so an entry left by the first font is still there when
    // the second one draws the same code.
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    std::vector<Shown> drawn;
    const char* differences[] = {"[65 /A]", "[65 /B]"};
    for (int i = 0; i < 2; ++i) {
        // Both pages call their font F1, but it is object 5 on the first and object 6 on the
        // second.
        pdf_files::PdfBuilder b = fontPage("/F1 " + std::to_string(5 + i) + " 0 R");
        b.object(5 + i, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences ") +
                            differences[i] + " >> >>");
        // The second page's font is object 6, so an empty dictionary fills number 5 and leaves no
        // gap.
        if (i == 1)
            b.object(5, "<< >>");
        Doc doc(openFontPage(b, "differences" + std::to_string(i) + ".pdf"));
        GfxFont* font = doc.font();
        ASSERT_NE(font, nullptr);
        auto state = stateFor(font);
        DrawTextImage d(state.get(), font, nullptr, nullptr, doc.embedded.get(), &cache, 0, 1);
        ASSERT_TRUE(d.IsOk());
        auto shown = show(d, font, "A");
        ASSERT_EQ(shown.size(), 1u);
        // The record is copied out because the document and the image end with this turn of the
        // loop.
        drawn.push_back(shown[0]);
    }
    EXPECT_TRUE(drawn[0].needCache);
    // True for the second font as well: its code 65 must not be answered with the glyph cached for
    // the first.
    EXPECT_TRUE(drawn[1].needCache);
    EXPECT_NE(drawn[0].id, drawn[1].id);
    // Code 65 draws an A in one font and a B in the other, so equal masks would mean that a
    // Differences array was ignored.
    EXPECT_NE(drawn[0].mask, drawn[1].mask);
}

TEST(DrawTextImage, OversizedOrNonFiniteFramesSkipTheStringAndTheJobGoesOn)
{
    TrueTypeText t;
    // One size too large for a frame, two that are not finite numbers, and zero, which leaves no
    // extent at all.
    const double sizes[] = {5000, std::nan(""), std::numeric_limits<double>::infinity(), 0};
    for (double size : sizes) {
        SCOPED_TRACE(size);
        // Each bad size gets its own state, so t.state keeps its usable size for the frame checks
        // after the loop.
        auto state = stateFor(t.font, size);
        DrawTextImage d(state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
        EXPECT_FALSE(d.IsOk());
        show(d, t.font, "Hello");  // nothing drawn, nothing read out of bounds
    }
    // The device's own largest frame.
    DrawTextImage small(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1, 50);
    EXPECT_FALSE(small.IsOk());
    // Same font and state as just above; only the last argument, the largest frame allowed,
    // differs, so that limit alone decides.
    DrawTextImage fits(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1, 1000);
    EXPECT_TRUE(fits.IsOk());
}

TEST(DrawTextImage, LongFontNamesAreCutAndTheSubstituteDraws)
{
    const std::string name(300, 'N');
    pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
    // Flags 32 sets neither the serif nor the symbolic bit, for which substituteForFlags answers
    // with a Helvetica name; LiberationSans is what is installed for it.
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /" + name +
                    " /FirstChar 65 /LastChar 65 /Widths [600] /FontDescriptor << /Type /FontDescriptor /FontName /" +
                    name +
                    " /Flags 32 /FontBBox [0 -200 1000 900] /Ascent 900 /Descent -200 /ItalicAngle 0 /StemV 80 "
                    "/CapHeight 700 >> >>");
    Doc doc(openFontPage(b, "long-name.pdf"));
    GfxFont* font = doc.font();
    ASSERT_NE(font, nullptr);
    auto state = stateFor(font);
    DrawTextImage d(state.get(), font, nullptr, nullptr, doc.embedded.get(), nullptr, 0, 1);
    ASSERT_TRUE(d.IsOk());
    ASSERT_NE(d.drawingFont(), nullptr);
    EXPECT_EQ(d.drawingFont()->postScriptName(), "LiberationSans");
    const auto shown = show(d, font, "A");
    ASSERT_EQ(shown.size(), 1u);
    // Shows only that a real glyph was drawn and not a blank frame; its shape is not compared
    // here.
    EXPECT_GT(inked(shown[0]), 300u);
}

TEST(DrawTextImage, SubstitutesByCMapAndFlags)
{
    // The middle field is the name the table returns, the last one the font that the platform
    // opens for that name. Nulls mark a CMap that belongs to no family.
    struct Row {
        const char* cmap;
        const char* font;
        const char* installed;
    };
    const Row byCMap[] = {
        {"Identity-H", "HiraKakuPro-W3", "IPAPGothic"},
        {"90ms-RKSJ-V", "HiraKakuPro-W3", "IPAPGothic"},
        {"H", "HiraKakuPro-W3", "IPAPGothic"},
        {"UniGB-UCS2-H", "STHeiti", "DroidSansFallback"},
        {"GBK-EUC-V", "STHeiti", "DroidSansFallback"},
        {"ETenms-B5-H", "LiHei Pro", "DroidSansFallback"},
        {"UniCNS-UCS2-V", "LiHei Pro", "DroidSansFallback"},
        {"KSCms-UHC-HW-V", "AppleGothic", "DroidSansFallback"},
        {"UniKS-UCS2-H", "AppleGothic", "DroidSansFallback"},
        {"UniJIS-UTF16-H", nullptr, nullptr},
        {"WinAnsiEncoding", nullptr, nullptr},
    };
    for (const Row& r : byCMap) {
        SCOPED_TRACE(r.cmap);
        const char* chosen = DrawTextImage::substituteForCMap(r.cmap);
        // EXPECT_STREQ takes two null pointers as equal, so the rows without a family need no case
        // of their own.
        EXPECT_STREQ(chosen, r.font);
        if (chosen != nullptr) {
            auto font = platform::text::Font::create(chosen, 10);
            ASSERT_NE(font, nullptr);
            EXPECT_EQ(font->postScriptName(), r.installed);
        }
    }
    struct Flags {
        bool serif, symbolic, bold, italic;
        const char* font;
    };
    // The symbolic row without serif is bold yet expects the plain W3 name, since weight does not
    // count for symbolic fonts.
    const Flags byFlags[] = {
        {true, true, false, false, "HiraMinPro-W3"},
        {true, false, true, true, "Times-BoldItalic"},
        {true, false, true, false, "Times-Bold"},
        {true, false, false, true, "Times-Italic"},
        {true, false, false, false, "Times-Roman"},
        {false, true, true, false, "HiraKakuPro-W3"},
        {false, false, true, true, "Helvetica-BoldOblique"},
        {false, false, true, false, "Helvetica-Bold"},
        {false, false, false, true, "Helvetica-Oblique"},
        {false, false, false, false, "Helvetica"},
    };
    for (const Flags& f : byFlags) {
        SCOPED_TRACE(f.font);
        EXPECT_STREQ(DrawTextImage::substituteForFlags(f.serif, f.symbolic, f.bold, f.italic), f.font);
    }
}

TEST(DrawTextImage, OnlyUprightTextOfEqualScalesCountsAsUntransformed)
{
    TrueTypeText t;
    struct Row {
        const char* label;
        double tm[4];
        unsigned char transformed;
    };
    // Equal scales are not enough: the mirrored row has -1 twice and still counts as transformed,
    // whereas 2.5 twice does not.
    const Row rows[] = {
        {"upright", {1, 0, 0, 1}, 0},      {"upright, larger", {2.5, 0, 0, 2.5}, 0},
        {"mirrored", {-1, 0, 0, -1}, 1},   {"horizontally scaled", {0.8, 0, 0, 1}, 1},
        {"skewed", {1, 0, 0.2, 1}, 1},     {"quarter turn", {0, 1, -1, 0}, 1},
        {"upside down", {1, 0, 0, -1}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // Sets the whole matrix, so nothing carries over from the row before although the state is
        // shared.
        t.state->setTextMat(r.tm[0], r.tm[1], r.tm[2], r.tm[3], 100, 500);
        DrawTextImage d(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
        EXPECT_TRUE(d.IsOk());
        EXPECT_EQ(d.isTransformed(), r.transformed);
    }
}

TEST(DrawTextImage, PositionsPlaceTheMaskAroundTheGlyphOrigin)
{
    TrueTypeText t;
    DrawTextImage d(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    ASSERT_TRUE(d.IsOk());
    // The origin (100, 500) points lies at (100, 792 - 500) x 600/72 pixels from the top left.
    EXPECT_NEAR(d.getDeviceX(), 100 * kScale, 1e-9);
    EXPECT_NEAR(d.getDeviceY(), 292 * kScale, 1e-9);
    // The left edge of the frame is the origin less its offset inside the frame, rounded by adding
    // a half. With an offset of 20 it would be 833.33 - 20 + 0.5, cut to 813.
    EXPECT_EQ(d.GetXPosition(0, 0), static_cast<int>(std::trunc(100 * kScale - d.getOriginOffsetX() + 0.5)));
    // The vertical offset is counted from the bottom of the frame, so the height less the offset
    // is the distance from the top edge down to the origin.
    EXPECT_EQ(d.GetYPosition(0, 0),
              static_cast<int>(std::trunc(292 * kScale - (d.GetFrameHeight() - d.getOriginOffsetY()) + 0.5)));
}

// A frame larger than the cache takes (a font box far wider than its
// glyphs): each glyph goes as the box of its ink, cached by its own size,
// and lands on the same dots as the whole frame would.
TEST(DrawTextImage, GlyphsOfAFrameLargerThanTheCacheAreCutToTheirInkAndCached)
{
    TrueTypeText t;
    // Large enough to take the frame uncut, which makes these masks the reference for the cut
    // ones.
    FontCache whole(1000, 1000, 1000, 4194304);
    whole.Enable();
    DrawTextImage reference(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), &whole, 0, 1);
    ASSERT_TRUE(reference.IsOk());
    const int frameWidth = reference.GetWidth();
    const int frameHeight = reference.GetFrameHeight();
    // A cache smaller than the frame, larger than any glyph of "Hello".
    const int limit = std::max(frameWidth, frameHeight) - 1;
    FontCache small(limit, limit, 1000, 4194304);
    small.Enable();
    DrawTextImage d(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), &small, 0, 1);
    ASSERT_TRUE(d.IsOk());
    const std::string bytes = shownBytes(t.path);
    const auto frames = show(reference, t.font, bytes);
    std::vector<Shown> cut = show(d, t.font, bytes);
    // The same string again through the same image gives ten records for five letters, the last
    // five of which must be found in the cache.
    for (const Shown& again : show(d, t.font, bytes))
        cut.push_back(again);
    ASSERT_EQ(cut.size(), 2 * frames.size());
    for (size_t i = 0; i < cut.size(); ++i) {
        SCOPED_TRACE(i);
        const Shown& c = cut[i];
        // Both runs of the string are matched with the one reference run: record 7 belongs to
        // frame 2, the first l.
        const Shown& f = frames[i % frames.size()];
        EXPECT_TRUE(c.cached);
        // Registered once: the second "l" and the whole second string are found.
        EXPECT_EQ(c.needCache, i < frames.size() && i != 3);
        EXPECT_LE(c.width, limit);
        EXPECT_LE(c.height, limit);
        // Holds even where the height alone kept the frame out of the cache: the box is cut on
        // both axes.
        EXPECT_LT(c.width, frameWidth);
        // Every inked dot of the frame is in the cut bitmap, at the shift of
        // its corner.
        const int sx = c.x - reference.GetXPosition(0, 0);
        const int sy = c.y - reference.GetYPosition(0, 0);
        if (!c.needCache) {
            continue;  // a found glyph carries no bitmap of its own
        }
        size_t inkedFrame = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                if (f.mask[static_cast<size_t>(y * f.width + x)] == 0)
                    continue;
                ++inkedFrame;
                const int cx = x - sx;
                const int cy = y - sy;
                // Proves that no ink was cut off and also keeps the index on the next line within
                // the mask.
                ASSERT_TRUE(cx >= 0 && cy >= 0 && cx < c.width && cy < c.height) << x << "," << y;
                EXPECT_NE(c.mask[static_cast<size_t>(cy * c.width + cx)], 0);
            }
        // Each inked frame dot was found in the box, so equal counts mean that the box has no
        // extra ones.
        EXPECT_EQ(inkedFrame, inked(c));
    }
    // Four distinct glyphs in the cache, none of them as large as the frame.
    EXPECT_EQ(small.getCount(), 4);
}

// An offset along the string is in text space before the font size: the
// font matrix scales it once, and the horizontal scaling stretches only the
// advance along the line.
TEST(DrawTextImage, OffsetsAlongTheStringScaleByTheFontMatrixOnce)
{
    TrueTypeText t;
    // Given in percent: 80 is the factor 0.8 in the expected advance.
    t.state->setHorizScaling(80);
    DrawTextImage d(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    ASSERT_TRUE(d.IsOk());
    const int x0 = d.GetXPosition(0, 0);
    const int y0 = d.GetYPosition(0, 0);
    // 3 x 10 x 0.8 x 600/72 is 200 dots. The tolerance of one dot allows for both positions being
    // rounded to whole dots.
    EXPECT_NEAR(d.GetXPosition(3, 0) - x0, 3 * 10 * 0.8 * kScale, 1.0);
    EXPECT_EQ(d.GetYPosition(3, 0), y0);
    // Up the page is up the device, whose y grows downward.
    EXPECT_NEAR(d.GetYPosition(0, 2) - y0, -2 * 10 * kScale, 1.0);
    // Moving up the page must not shift the glyph sideways in upright text.
    EXPECT_EQ(d.GetXPosition(0, 2), x0);
}

}  // namespace
