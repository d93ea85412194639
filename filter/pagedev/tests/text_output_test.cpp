// The page-language text: small pages run through the interpreter into a
// device that hands its text to KLXTextOutput, the stream decoded; glyph
// registrations, placements against the recording device's character
// positions, bitmaps, render modes, opacity, skipped glyphs and the Type 3
// state.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "filter/pagedev/text_glyph_walk.h"
#include "text_page_run.h"

namespace {

using namespace text_page_test;
using filter::pagedev::KLXTextOutput;

TEST(KLXTextOutput, EachDistinctGlyphIsRegisteredOnceAndPlacedWhereTheInterpreterPutsIt)
{
    // The second line adds character and word spacing and horizontal scaling.
    const PageRun run =
        runPage({kHelvetica}, "BT /F1 12 Tf 72 700 Td (Hello World) Tj 0 -20 Td 2 Tc 6 Tw 80 Tz (Hello World) Tj ET",
                "text-repeat.pdf");
    ASSERT_EQ(run.chars.size(), 22u);
    // H e l o space W r d
    EXPECT_EQ(run.count("db{I"), 8u);
    EXPECT_EQ(run.count("dbI"), 22u);
    EXPECT_EQ(run.count("bi{I"), 0u);
    std::set<long long> ids;
    for (const GlyphOp& o : run.ops) {
        if (o.mnemonic == "db{I") {
            EXPECT_TRUE(ids.insert(o.params.at(1)).second) << "registered twice: " << o.params.at(1);
        } else {
            EXPECT_EQ(ids.count(o.params.at(0)), 1u) << "placed before it was registered";
        }
    }
    // Each registration carries the glyph's rows.
    size_t glyphBlocks = 0;
    size_t inked = 0;
    for (size_t i = 0, b = 0; i < run.ops.size(); ++i) {
        if (run.ops[i].mnemonic != "db{I")
            continue;
        while (b < run.blocks.size() && run.blocks[b].mnemonic != "db{I")
            ++b;
        ASSERT_LT(b, run.blocks.size());
        const auto& p = run.ops[i].params;
        EXPECT_TRUE(run.blocks[b].decoded);
        EXPECT_EQ(run.blocks[b].data.size(), static_cast<size_t>((p.at(2) + 7) / 8 * p.at(3)));
        // Every glyph but the space has ink.
        size_t ink = 0;
        for (uint8_t v : run.blocks[b].data)
            ink += static_cast<size_t>(__builtin_popcount(v));
        inked += ink > 20 ? 1 : 0;
        ++glyphBlocks;
        ++b;
    }
    EXPECT_EQ(glyphBlocks, 8u);
    EXPECT_EQ(inked, 7u);
    std::vector<size_t> frames(22, 0);
    std::fill(frames.begin() + 11, frames.end(), 1);
    expectAtInterpreterPositions(run, iota(22), frames);
}

TEST(KLXTextOutput, GlyphsAboveAQuarterInchGoAsBitmapsAtEveryOccurrence)
{
    const PageRun run = runPage({kHelvetica}, "BT /F1 90 Tf 40 400 Td (HH) Tj 0 -120 Td (H) Tj ET", "text-large.pdf");
    EXPECT_EQ(run.count("db{I") + run.count("dbI"), 0u);
    ASSERT_EQ(run.count("bi{I"), 3u);
    for (const GlyphOp& o : run.ops) {
        EXPECT_GT(std::max(o.params.at(1), o.params.at(2)), run.resolution / 4);
    }
    size_t bitmaps = 0;
    for (const auto& b : run.blocks) {
        if (b.mnemonic == "bi{I") {
            EXPECT_TRUE(b.decoded);
            size_t ink = 0;
            for (uint8_t v : b.data)
                ink += static_cast<size_t>(__builtin_popcount(v));
            EXPECT_GT(ink, 100u);
            ++bitmaps;
        }
    }
    EXPECT_EQ(bitmaps, 3u);
    expectAtInterpreterPositions(run, {0, 1, 2}, {0, 0, 1});
}

TEST(KLXTextOutput, CharactersNotDrawnStillAdvanceTheOnesThatFollow)
{
    // A B A: B has no Unicode value in a simple TrueType font that is not
    // embedded, so it is not drawn, and the second A stays in its place.
    const PageRun run = runPage({kNoUnicodeB}, "BT /F1 12 Tf 100 300 Td (ABA) Tj ET", "text-undrawn.pdf");
    ASSERT_EQ(run.chars.size(), 3u);
    ASSERT_EQ(run.count("dbI"), 2u);
    EXPECT_EQ(run.count("db{I"), 1u);
    expectAtInterpreterPositions(run, {0, 2}, {0, 0});
}

TEST(KLXTextOutput, AFilledGlyphThatAlsoClipsComesFromTheCacheAndStillClips)
{
    const PageRun run =
        runPage({kHelvetica}, "BT /F1 12 Tf 100 300 Td (WW) Tj ET BT /F1 12 Tf 4 Tr 100 200 Td (WW) Tj ET",
                "text-fill-then-clip.pdf");
    EXPECT_EQ(run.count("db{I"), 1u);
    EXPECT_EQ(run.count("dbI"), 4u);
    EXPECT_EQ(run.count("bi{I"), 0u);
    EXPECT_EQ(run.clipBoxes.size(), 1u);
}

TEST(KLXTextOutput, RenderModesDrawOnceTwiceOrNotAtAll)
{
    struct Case {
        const char* label;
        const char* content;
        size_t placements;
        bool clipped;
    };
    const Case cases[] = {
        {"fill", "0 Tr", 2, false},
        {"stroke", "1 Tr", 2, false},
        {"fill and stroke, one colour", "2 Tr 1 0 0 rg 1 0 0 RG", 2, false},
        {"fill and stroke, two colours", "2 Tr 1 0 0 rg 0 0 1 RG", 4, false},
        {"invisible", "3 Tr", 0, false},
        {"fill and clip", "4 Tr", 2, true},
        {"clip only", "7 Tr", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PageRun run = runPage({kHelvetica}, std::string("BT /F1 24 Tf 100 300 Td ") + c.content + " (WW) Tj ET",
                                    std::string("text-mode-") + std::to_string(&c - cases) + ".pdf");
        // Only filled glyphs are cached; the others go as bitmaps.
        EXPECT_EQ(run.placements().size(), c.placements);
        ASSERT_EQ(run.clipBoxes.size(), c.clipped ? 1u : 0u);
        if (c.clipped) {
            // The outlines follow the glyphs: the clip reaches across the second W.
            ASSERT_EQ(run.chars.size(), 2u);
            EXPECT_LT(run.clipBoxes[0].first, run.chars[0].x + 20);
            EXPECT_GT(run.clipBoxes[0].second, run.chars[1].x + 80);
            EXPECT_FALSE(run.pathLeft[0]);
        }
        if (c.placements == 4) {
            // The filled glyph in the fill colour, then the stroked one in
            // the stroke colour, at the same place: each is sent at its ink,
            // the stroke's reaching half the line width (a point here) out.
            const auto placed = run.placements();
            const long long halfLine = run.resolution / 72 / 2 + 1;
            EXPECT_LE(std::llabs(placed[0].x - placed[1].x), halfLine);
            EXPECT_LE(std::llabs(placed[0].y - placed[1].y), halfLine);
            size_t colours = 0;
            for (const std::string& l : run.lines)
                colours += l.rfind("ccE", 0) == 0 || l.rfind("fpE", 0) == 0 ? 1 : 0;
            EXPECT_GE(colours, 4u);
        }
        if (c.placements == 0 && !c.clipped) {
            EXPECT_TRUE(run.ops.empty());
        }
    }
}

TEST(KLXTextOutput, ATextObjectClipsOnceToTheGlyphsOfAllItsStrings)
{
    // Strings of one object clip together, however many; each object clips
    // once, within what the objects before it left.
    struct Case {
        const char* label;
        std::string content;
        size_t clips;
        size_t glyphs;          // whose outlines the last clip holds
        bool narrowed = false;  // by an object before it
    };
    std::string many;
    for (int i = 0; i < 12; ++i)
        many += "(W) 300 ";
    const Case cases[] = {
        {"two strings", "7 Tr (WW) Tj 30 0 Td (W) Tj", 1, 3},
        {"a kerned array", "4 Tr [(W) 300 (W) 300 (W)] TJ", 1, 3},
        {"twelve strings", "7 Tr [" + many + "] TJ", 1, 12},
        {"a second object inside the first", "7 Tr (WWW) Tj ET BT /F1 24 Tf 100 300 Td 7 Tr (W) Tj", 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PageRun run = runPage({kHelvetica}, "BT /F1 24 Tf 100 300 Td " + c.content + " ET",
                                    std::string("text-object-clip-") + std::to_string(&c - cases) + ".pdf");
        ASSERT_EQ(run.clipBoxes.size(), c.clips);
        EXPECT_FALSE(run.pathLeft.back());
        // The clip reaches from the first glyph across the last one.
        ASSERT_GE(run.chars.size(), c.glyphs);
        EXPECT_LT(run.clipBoxes.back().first, run.chars[0].x + 20);
        EXPECT_GT(run.clipBoxes.back().second, run.chars[c.glyphs - 1].x + 30);
        if (c.narrowed) {
            EXPECT_LT(run.clipBoxes.back().second, run.chars[1].x + 10);
        }
    }
}

TEST(KLXTextOutput, GlyphsBeyondFiftyInchesAreSkippedButStillRegistered)
{
    // 4000 points is past 50 inches; a huge character spacing puts the W
    // beyond the int range, where its position saturates.
    const PageRun run = runPage({kHelvetica},
                                "BT /F1 12 Tf 4000 300 Td (AA) Tj ET "
                                "BT /F1 12 Tf 100 300 Td 1000000000000 Tc (VW) Tj ET",
                                "text-far.pdf");
    ASSERT_EQ(run.chars.size(), 4u);
    EXPECT_EQ(run.count("db{I"), 3u);
    ASSERT_EQ(run.count("dbI"), 1u);
    expectAtInterpreterPositions(run, {2}, {1});
}

TEST(KLXTextOutput, OpacityReachesTheStateCacheOnlyWithAlphaBlend)
{
    const std::string gs = "/ExtGState << /Half << /ca 0.5 /CA 0.25 >> >>";
    const std::string red = "SetColor 255 0 0 1";
    const std::string blue = "SetColor 0 0 255 1";
    struct Case {
        const char* label;
        const char* content;
        bool alphaBlend;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"opaque", "1 0 0 rg", true, {red, red}},
        {"half fill, no blending", "/Half gs 1 0 0 rg", false, {red, red}},
        {"half fill", "/Half gs 1 0 0 rg", true, {"Opacity 0.5 3", red, "Opacity 0.5 3", red, "ResetOpacity"}},
        {"quarter stroke",
         "/Half gs 1 Tr 0 0 1 RG",
         true,
         {"Opacity 0.25 2", blue, "Opacity 0.25 2", blue, "ResetOpacity"}},
        {"fill and stroke",
         "/Half gs 2 Tr 1 0 0 rg 0 0 1 RG",
         true,
         {"Opacity 0.5 3", red, "Opacity 0.25 2", blue, "Opacity 0.5 3", red, "Opacity 0.25 2", blue, "ResetOpacity"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PageRun run =
            runPage({kHelvetica}, std::string("BT /F1 12 Tf 100 300 Td ") + c.content + " (AB) Tj ET",
                    std::string("text-opacity-") + std::to_string(&c - cases) + ".pdf",
                    {.colour = false, .alphaBlend = c.alphaBlend, .resources = gs, .cell = {}, .qpdfCheck = true});
        EXPECT_EQ(run.cacheLog, c.log);
    }
}

TEST(KLXTextOutput, PatternTextBecomesAClipAndDrawsNoGlyph)
{
    const PageRun run =
        runPage({kHelvetica}, "/Pattern cs /P0 scn BT /F1 24 Tf 100 300 Td (WW) Tj ET", "text-pattern.pdf",
                {.colour = false,
                 .alphaBlend = false,
                 .resources = "/Pattern << /P0 20 0 R >>",
                 .cell = "0 0 5 5 re f",
                 .qpdfCheck = true});
    EXPECT_TRUE(run.placements().empty());
    EXPECT_EQ(run.count("db{I"), 0u);
    ASSERT_FALSE(run.clipBoxes.empty());
    ASSERT_EQ(run.chars.size(), 2u);
    EXPECT_GT(run.clipBoxes[0].second, run.chars[1].x + 80);
}

TEST(KLXTextOutput, WordSpacingTakesTheSingleByteSpaceOnly)
{
    // Code 32 of a two-byte encoding is no word break: the interpreter adds
    // no word spacing after it, and neither does the text.
    const std::string cid =
        "<< /Type /Font /Subtype /Type0 /BaseFont /NoSuchGothic /Encoding /Identity-H /DescendantFonts [<< /Type "
        "/Font /Subtype /CIDFontType2 /BaseFont /NoSuchGothic /CIDSystemInfo << /Registry (Adobe) /Ordering "
        "(Identity) /Supplement 0 >> /DW 1000 /FontDescriptor << /Type /FontDescriptor /FontName /NoSuchGothic "
        "/Flags 4 /FontBBox [0 -120 1000 880] /Ascent 880 /Descent -120 /ItalicAngle 0 /StemV 80 /CapHeight 700 >> "
        ">>] >>";
    const PageRun run =
        runPage({kHelvetica, cid}, "BT 20 Tw /F1 12 Tf 100 300 Td (A A) Tj /F2 12 Tf 0 -30 Td <004100200041> Tj ET",
                "text-word-spacing.pdf");
    ASSERT_EQ(run.chars.size(), 6u);
    ASSERT_EQ(run.placements().size(), 6u);
    // The second string's A is one advance of 1000 after the space.
    EXPECT_NEAR(run.chars[5].x - run.chars[3].x, 2 * 12 * run.resolution / 72.0, 0.5);
    expectAtInterpreterPositions(run, iota(6), {0, 0, 0, 1, 1, 1});
}

TEST(KLXTextOutput, ColourJobsUseTheColourForms)
{
    const PageRun run = runPage({kHelvetica}, "BT /F1 12 Tf 72 700 Td (AA) Tj /F1 90 Tf (B) Tj ET", "text-colour.pdf",
                                {.colour = true, .alphaBlend = false, .resources = {}, .cell = {}, .qpdfCheck = true});
    EXPECT_EQ(run.count("db{F"), 1u);
    EXPECT_EQ(run.count("dbF"), 2u);
    EXPECT_EQ(run.count("bi{F"), 1u);
    EXPECT_EQ(run.count("db{I") + run.count("dbI") + run.count("bi{I"), 0u);
}

TEST(KLXTextOutput, TypeThreeMetricsAndTheShapeFlag)
{
    auto job = filter::job::testing::makeOfflineJob();
    filter::pagelang::testing::MemoryWriter writer(job.get());
    Clip clip;
    filter::clip::DeviceGState gstate(&writer, &clip, false, 100, 100);
    PrinterCStatus cache(&writer, *job, 0);
    auto glyphCache = KLXTextOutput::makeGlyphCache(600);
    KLXTextOutput text(writer, gstate, cache, *job, *glyphCache, nullptr, false);
    GfxState state(72.0, 72.0, 0, 0, 100, 100, 0, 0);

    text.type3D0(&state, 1, 2);
    EXPECT_EQ(text.type3ShapeOnly(), 0);
    text.type3D1(&state, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(text.type3ShapeOnly(), 1);
    EXPECT_EQ(text.type3Metrics().wx, 1);
    EXPECT_EQ(text.type3Metrics().ury, 6);
    // Modes that stroke clear the flag; the others keep it.
    for (int mode = 0; mode < 12; ++mode) {
        SCOPED_TRACE(mode);
        text.type3D1(&state, 1, 2, 3, 4, 5, 6);
        state.setRender(mode);
        text.updateRender(&state);
        EXPECT_EQ(text.type3ShapeOnly(), (mode & 3) == 1 || (mode & 3) == 2 ? 0 : 1);
    }
    text.clearType3ShapeOnly();
    EXPECT_EQ(text.type3ShapeOnly(), 0);
    EXPECT_TRUE(writer.bytes().empty());
}

TEST(KLXTextOutput, TheGlyphCacheTakesAQuarterInch)
{
    for (int resolution : {300, 600, 1200}) {
        SCOPED_TRACE(resolution);
        auto cache = KLXTextOutput::makeGlyphCache(resolution);
        EXPECT_TRUE(cache->isEnabled());
        const auto side = static_cast<short>(resolution / 4);
        EXPECT_TRUE(cache->Check(side, side, 0, 0));
        EXPECT_FALSE(cache->Check(static_cast<short>(side + 1), side, 0, 0));
        EXPECT_FALSE(cache->Check(side, static_cast<short>(side + 1), 0, 0));
    }
}

// The walk alone, as the other vector device drives it with its own sink.
TEST(GlyphWalk, OffsetsSumTheAdvancesAndASinkCanEndTheString)
{
    glyphs_test::TrueTypeText t;
    ASSERT_NE(t.font, nullptr);
    const std::string hello = glyphs_test::shownBytes(t.path);
    ASSERT_EQ(hello.size(), 5u);
    t.state->setCharSpace(1);
    DrawTextImage glyph(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    const double x0 = t.state->getCurX();

    struct Row {
        const char* label;
        filter::pagedev::OutlineOrigin origin;
        size_t stopAfter;
        size_t calls;
        bool moved;
    };
    const Row rows[] = {
        {"fixed", filter::pagedev::OutlineOrigin::Fixed, 9, 5, false},
        {"restored", filter::pagedev::OutlineOrigin::FollowAndRestore, 9, 5, false},
        {"kept", filter::pagedev::OutlineOrigin::FollowAndKeep, 9, 5, true},
        {"stopped", filter::pagedev::OutlineOrigin::Fixed, 2, 2, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        t.state->setCurX(x0);
        std::vector<double> offsets;
        double advance = 0;
        filter::pagedev::walkShownString(
            t.state.get(), t.font, hello.data(), static_cast<int>(hello.size()), glyph, r.origin, [] { return false; },
            [&](DrawTextImage&, filter::pagedev::ShownGlyph& c) {
                EXPECT_NEAR(c.x, advance, 1e-9);
                offsets.push_back(c.x);
                advance += c.dx + 1.0 / 10;  // character spacing over the size
                return offsets.size() < r.stopAfter;
            });
        EXPECT_EQ(offsets.size(), r.calls);
        // The interpreter's advance of the whole string: 10 points a unit
        // and 1 point of spacing a character.
        EXPECT_NEAR(t.state->getCurX() - x0, r.moved ? advance * 10 : 0.0, 1e-9);
    }
}

// A cancelled job ends a string of many characters at the next check of
// the walk; a job that goes on walks them all.
TEST(GlyphWalk, ACancelEndsALongStringAtTheNextCheck)
{
    glyphs_test::TrueTypeText t;
    ASSERT_NE(t.font, nullptr);
    const std::string hello = glyphs_test::shownBytes(t.path);
    std::string many;
    for (int i = 0; i < 2000; ++i) {
        many += hello;
    }
    DrawTextImage glyph(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    for (const bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled);
        size_t drawn = 0;
        int asked = 0;
        filter::pagedev::walkShownString(
            t.state.get(), t.font, many.data(), static_cast<int>(many.size()), glyph,
            filter::pagedev::OutlineOrigin::Fixed,
            [&] {
                ++asked;
                return cancelled;
            },
            [&](DrawTextImage&, filter::pagedev::ShownGlyph&) { return ++drawn > 0; });
        EXPECT_EQ(drawn, cancelled ? size_t{filter::pagedev::kWalkStopEvery - 1} : many.size());
        EXPECT_EQ(asked, cancelled ? 1 : static_cast<int>(many.size()) / filter::pagedev::kWalkStopEvery);
    }
}

}  // namespace
