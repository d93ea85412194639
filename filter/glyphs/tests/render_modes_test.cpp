// Render modes, clip outlines, the character clear, the gray-to-mask
// conversion, text-layer failures, random matrices and the reviewed sheet of
// masks.

#include <random>

#include "filter/job/testing/offline_job.h"
#include "glyph_fixture.h"
#include "platform/gfx/image.h"

namespace {

using namespace glyphs_test;
using namespace pdffonts_test;
using platform::text::OutlineElement;

// The masks of modes 0 and 1 serve as references: the two passes of mode 2 and the ink of modes 5
// and 7 are checked against them.
TEST(DrawTextImage, RenderModesFillStrokeAndClip)
{
    TrueTypeText t;
    ASSERT_NE(t.font, nullptr);
    t.state->setFillColorSpace(new GfxDeviceRGBColorSpace());
    t.state->setStrokeColorSpace(new GfxDeviceRGBColorSpace());
    GfxColor fill{};
    GfxColor stroke{};
    // Red fill and blue stroke, so a single channel tells which colour the renderer took: index 0
    // for the fill, index 2 for the stroke.
    setRGB(&fill, 1, 0, 0);
    setRGB(&stroke, 0, 0, 1);
    t.state->setFillColor(&fill);
    t.state->setStrokeColor(&stroke);
    t.state->setLineWidth(0.5);
    // The first byte shown is the code of "H" in "Hello", taken from the document because the
    // embedded font may use codes of its own.
    const std::string H = shownBytes(t.path).substr(0, 1);

    t.state->setRender(0);
    DrawTextImage filled(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    const Shown f = show(filled, t.font, H)[0];

    t.state->setRender(1);
    DrawTextImage stroked(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    EXPECT_EQ(stroked.GetRGBColor()[2], 255);  // render 1 takes the stroke colour
    const Shown s = show(stroked, t.font, H, 1)[0];
    // Counts stroked pixels that the fill leaves blank. The 0.5 point line is about 4.2 pixels
    // wide and centred on the outline, so roughly 2 pixels lie outside the shape.
    size_t outside = 0;
    for (size_t i = 0; i < s.mask.size(); ++i)
        outside += s.mask[i] != 0 && f.mask[i] == 0;
    EXPECT_GT(outside, 50u);

    // Render 2 with other colours: filled first, then the device's stroked pass.
    t.state->setRender(2);
    DrawTextImage both(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    EXPECT_TRUE(both.IsStrokeAndFill());
    EXPECT_EQ(both.GetRGBColor()[0], 255);
    EXPECT_EQ(both.GetStrokeRGB()[2], 255);
    // One renderer makes both passes. The mode passed to show selects the pass, so mode 2 must
    // give the plain fill and mode 1 the plain stroke.
    EXPECT_EQ(show(both, t.font, H, 2)[0].mask, f.mask);
    EXPECT_EQ(show(both, t.font, H, 1)[0].mask, s.mask);

    // Render 5 strokes and appends the outline; render 7 only appends it.
    for (int render : {5, 7}) {
        SCOPED_TRACE(render);
        // A new state for each mode, because the outline is appended to the state's path and an
        // earlier one would widen the box measured below.
        auto state = stateFor(t.font);
        state->setLineWidth(0.5);
        state->setRender(render);
        DrawTextImage clip(state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
        const Shown c = show(clip, t.font, H, render)[0];
        ASSERT_TRUE(state->isPath());
        // Mode 7 only adds to the clip, so its mask has no ink, while mode 5 must ink as many
        // pixels as the plain stroke.
        EXPECT_EQ(inked(c), render == 5 ? inked(s) : 0u);
        // The outline's box is the glyph's ink box at the text position.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        GfxPath* path = state->getPath();
        for (int i = 0; i < path->getNumSubpaths(); ++i)
            for (int j = 0; j < path->getSubpath(i)->getNumPoints(); ++j) {
                x0 = std::min(x0, path->getSubpath(i)->getX(j));
                x1 = std::max(x1, path->getSubpath(i)->getX(j));
                y0 = std::min(y0, path->getSubpath(i)->getY(j));
                y1 = std::max(y1, path->getSubpath(i)->getY(j));
            }
        auto dejavu = platform::text::Font::create("DejaVuSans", 10);
        const auto ink = dejavu->glyphInk(dejavu->glyphForCharacter(U'H'));
        ASSERT_TRUE(ink.has_value());
        // Font units to points: 2048 units are one em, which is 10 points here. A point 1024 units
        // above the baseline is therefore expected at 500 + 5 = 505.
        const double k = 10.0 / 2048;
        EXPECT_NEAR(x0, 100 + ink->minX() * k, 1e-6);
        EXPECT_NEAR(x1, 100 + ink->maxX() * k, 1e-6);
        EXPECT_NEAR(y0, 500 + ink->minY() * k, 1e-6);
        EXPECT_NEAR(y1, 500 + ink->maxY() * k, 1e-6);
    }
}

// The font's curves are quadratic while the path stores cubics. The test raises FreeType's outline
// to cubics itself and compares it with the clip path point by point.
TEST(DrawTextImage, TrueTypeClipOutlinesAreFreeTypesWithExactCubics)
{
    TrueTypeText t;
    ASSERT_NE(t.font, nullptr);
    t.state->setRender(7);
    DrawTextImage d(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    const std::string e = shownBytes(t.path).substr(1, 1);  // "e": quadratic curves only
    show(d, t.font, e, 7);
    const std::string file = kEmbedded[3].file;
    const auto expected = text_test::freeTypeOutline(file, text_test::freeTypeCharIndex(file, U'e'));
    // Expected points: font units to user space at 10 points from (100, 500),
    // each quadratic raised with its two-thirds controls.
    const double k = 10.0 / 2048;
    auto at = [&](const platform::gfx::Point& p) { return platform::gfx::Point{100 + p.x * k, 500 + p.y * k}; };
    // The integer beside each point is the flag expected from getCurve: 1 for a control point, 0
    // for a point on the curve.
    std::vector<std::vector<std::pair<platform::gfx::Point, int>>> contours;
    // The current point, updated after each segment, because the first cubic control depends on
    // where the curve starts.
    platform::gfx::Point last;
    bool sawQuad = false;
    for (const OutlineElement& el : expected) {
        switch (el.kind) {
        case OutlineElement::Kind::MoveTo:
            contours.emplace_back();
            last = at(el.p[0]);
            contours.back().push_back({last, 0});
            break;
        case OutlineElement::Kind::LineTo:
            last = at(el.p[0]);
            contours.back().push_back({last, 0});
            break;
        case OutlineElement::Kind::QuadTo: {
            sawQuad = true;
            const auto c = at(el.p[0]);
            const auto end = at(el.p[1]);
            // Each cubic control lies two thirds of the way from its end point to the quadratic
            // control. In one dimension, a curve from 0 to 6 with control 3 gets 0 + 2/3 * 3 = 2
            // and 6 + 2/3 * (3 - 6) = 4.
            contours.back().push_back({{last.x + 2.0 / 3 * (c.x - last.x), last.y + 2.0 / 3 * (c.y - last.y)}, 1});
            contours.back().push_back({{end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)}, 1});
            contours.back().push_back({end, 0});
            last = end;
            break;
        }
        case OutlineElement::Kind::CubicTo:
            // Of the three points the first two are controls and the last is on the curve, which i
            // < 2 turns into flags 1, 1 and 0.
            for (int i = 0; i < 3; ++i)
                contours.back().push_back({at(el.p[i]), i < 2});
            last = at(el.p[2]);
            break;
        case OutlineElement::Kind::Close:
            break;
        }
    }
    // Without a quadratic segment the conversion would go untested, and the comparison below would
    // prove little.
    ASSERT_TRUE(sawQuad);
    GfxPath* path = t.state->getPath();
    ASSERT_EQ(path->getNumSubpaths(), static_cast<int>(contours.size()));
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        SCOPED_TRACE(i);
        GfxSubpath* sub = path->getSubpath(i);
        EXPECT_TRUE(sub->isClosed());
        const auto& want = contours[static_cast<size_t>(i)];
        // The subpath may hold more points than expected. Only the leading ones are compared, and
        // fewer would make the indexing below run past its end.
        ASSERT_GE(sub->getNumPoints(), static_cast<int>(want.size()));
        for (size_t j = 0; j < want.size(); ++j) {
            SCOPED_TRACE(j);
            // FreeType rounds implied on-curve points to whole font units.
            EXPECT_NEAR(sub->getX(static_cast<int>(j)), want[j].first.x, 0.5 * k + 1e-9);
            // Half a font unit is 0.5 * 10 / 2048, about 0.0024 points; the added 1e-9 absorbs
            // floating-point error.
            EXPECT_NEAR(sub->getY(static_cast<int>(j)), want[j].first.y, 0.5 * k + 1e-9);
            EXPECT_EQ(sub->getCurve(static_cast<int>(j)), want[j].second);
        }
    }
}

// Builds the expected mask by shifting an uncleared glyph and joining the copies, then requires
// the renderer to match it in every pixel.
TEST(DrawTextImage, CharacterClearIsTheOrOfTheShiftedGlyph)
{
    TrueTypeText t;
    ASSERT_NE(t.font, nullptr);
    const std::string H = shownBytes(t.path).substr(0, 1);
    DrawTextImage plain(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    const Shown base = show(plain, t.font, H)[0];

    struct Row {
        const char* label;
        int level;
        std::vector<std::pair<int, int>> shifts;  // right, down in pixels
    };
    // The level is an index into the list {0, 0, 2, 3, 5} passed below, and the entry found there
    // is the mode. Level 4 thus selects 5, which does nothing, and level 5 lies past the end and
    // acts like level 0.
    const Row rows[] = {
        {"level 0: off", 0, {{0, 0}}},
        {"level 1: nothing", 1, {{0, 0}}},
        {"mode 2: once to the left", 2, {{0, 0}, {-2, 0}}},
        {"mode 3: left, down-left, down", 3, {{0, 0}, {-2, 0}, {-2, 2}, {0, 2}}},
        {"mode 5: not a mode", 4, {{0, 0}}},
        {"level past the list", 5, {{0, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        DrawTextImage d(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
        d.SetCharacterClear({600, {0, 0, 2, 3, 5}, r.level});
        const Shown s = show(d, t.font, H)[0];
        std::vector<uint8_t> want(base.mask.size(), 0);
        for (const auto& [sx, sy] : r.shifts)
            for (int y = 0; y < base.height; ++y)
                for (int x = 0; x < base.width; ++x) {
                    // Works backwards from the target pixel to its source: with a shift of -2,
                    // target column 5 reads column 7. Sources outside the frame count as blank, so
                    // the frame does not grow with the shift.
                    const int fx = x - sx;
                    const int fy = y - sy;
                    if (fx >= 0 && fx < base.width && fy >= 0 && fy < base.height &&
                        base.mask[static_cast<size_t>(fy * base.width + fx)] != 0)
                        want[static_cast<size_t>(y * base.width + x)] = 255;
                }
        size_t differ = 0;
        for (size_t i = 0; i < want.size(); ++i)
            differ += want[i] != s.mask[i];
        EXPECT_EQ(differ, 0u);
    }
}

TEST(DrawTextImage, GrayBytesBecomeMaskBits)
{
    TrueTypeText t;
    DrawTextImage d(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    // Replaces the drawing function with one that writes known gray values, so only the conversion
    // to bits is under test. The glyph itself does not matter.
    d.SetDrawGlyphs([](const platform::text::GrayFrame& frame, const platform::text::Font&, uint32_t,
                       const platform::gfx::AffineTransform&, const platform::gfx::AffineTransform&,
                       platform::gfx::Point, platform::text::GlyphPaint, const platform::text::LineAttributes&) {
        // Any gray value other than 0 sets its bit, even 1. Bytes 1, 3 and 7 are nonzero, giving
        // 0x40 + 0x10 + 0x01 = 0x51.
        const uint8_t group[8] = {0, 1, 0, 255, 0, 0, 0, 128};
        std::copy(group, group + 8, frame.pixels);
        return true;
    });
    show(d, t.font, "H");
    EXPECT_EQ(d.GetBasePtr()[0], 0x51);
    // The next eight pixels were not written, so they must still be blank from before the drawing
    // call.
    EXPECT_EQ(d.GetBasePtr()[1], 0);
}

TEST(DrawTextImage, WithoutTheDrawingFunctionMasksStayEmptyAndFailuresWarnOncePerFont)
{
    TrueTypeText t;
    DrawTextImage missing(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    // A null drawing function is allowed: characters still pass through the renderer, but their
    // masks have no ink.
    missing.SetDrawGlyphs(nullptr);
    for (const Shown& s : show(missing, t.font, shownBytes(t.path)))
        EXPECT_EQ(inked(s), 0u);

    // Declared outside the loop so that both renderers share it. It remembers which fonts have
    // already been reported, which a separate object for each string could not do.
    GlyphWarnings warnings;
    testing::internal::CaptureStderr();
    // Two strings of five characters fail ten times in all, yet a single warning is expected.
    for (int string = 0; string < 2; ++string) {
        DrawTextImage failing(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
        failing.SetWarnings(&warnings);
        failing.SetDrawGlyphs([](const platform::text::GrayFrame&, const platform::text::Font&, uint32_t,
                                 const platform::gfx::AffineTransform&, const platform::gfx::AffineTransform&,
                                 platform::gfx::Point, platform::text::GlyphPaint,
                                 const platform::text::LineAttributes&) { return false; });
        for (const Shown& s : show(failing, t.font, shownBytes(t.path)))
            EXPECT_EQ(inked(s), 0u);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // The captured text must begin with the warning, and the search from position 1 must find no
    // second one.
    EXPECT_EQ(err.find("WARNING: font "), 0u) << err;
    EXPECT_EQ(err.find("WARNING:", 1), std::string::npos) << err;
}

// Matrices and sizes from a fixed seed, extremes included: a frame is
// either refused or drawn inside its bounds (the sanitizers watch).
TEST(DrawTextImage, RandomMatricesNeverOverrunTheFrame)
{
    TrueTypeText t;
    // The fixed seed repeats the generator's sequence. The standard does not fix how
    // uniform_real_distribution uses it, so another library may yield other matrices.
    std::mt19937 rng(29);
    const double extremes[] = {0, -0.0, 1e-300, 1e300, -1e300, std::nan(""), std::numeric_limits<double>::infinity()};
    // About one value in eight is an extreme, among them NaN, infinity and negative zero; the
    // others lie between -3 and 3.
    auto value = [&] {
        if (rng() % 8 == 0)
            return extremes[rng() % std::size(extremes)];
        return std::uniform_real_distribution<double>(-3, 3)(rng);
    };
    int drawn = 0;
    for (int i = 0; i < 300; ++i) {
        // About one size in six is scaled by 10000, reaching 30000 points for ordinary values. The
        // rest stay within 30 points either way, and negative sizes occur too.
        auto state = stateFor(t.font, rng() % 6 == 0 ? value() * 1e4 : value() * 10);
        // The order in which the four arguments are evaluated is unspecified, so compilers may
        // assign the same random values to different matrix entries.
        state->setTextMat(value(), value(), value(), value(), 100, 500);
        state->textMoveTo(0, 0);
        state->setRender(static_cast<int>(rng() % 8));
        // The last argument caps the frame at 2000 pixels in each direction. A larger or unusable
        // frame makes IsOk false, and the case is skipped.
        DrawTextImage d(state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1, 2000);
        if (!d.IsOk())
            continue;
        ++drawn;
        EXPECT_LE(d.GetWidth(), 2000);
        EXPECT_LE(d.GetFrameHeight(), 2000);
        show(d, t.font, "He", state->getRender());
        // The results are ignored. These calls only put extreme coordinates through the conversion
        // to pixel positions.
        d.GetXPosition(value(), value());
        d.GetYPosition(value(), value());
    }
    // Requires that more than 50 of the 300 cases were really drawn, since refusing nearly
    // everything would satisfy the loop as well.
    EXPECT_GT(drawn, 50);
}

// One row of masks a string, left to right; white paper, black ink.
struct Sheet {
    std::vector<std::vector<Shown>> rows;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // Measures the rows first, then allocates the page and copies the masks. Call it once, after
    // the last row is added: height accumulates, so a second call would enlarge the sheet.
    void layOut()
    {
        constexpr int kGap = 4;
        for (const auto& row : rows) {
            // Every mask has a gap on both sides, shared with its neighbour: masks 20 and 30 wide
            // need 4 + 24 + 34 = 62 pixels.
            int w = kGap;
            int h = 0;
            for (const Shown& s : row) {
                w += s.width + kGap;
                h = std::max(h, s.height);
            }
            width = std::max(width, w);
            height += h + kGap;
        }
        // The gap above the first row. Rows 50 and 60 high take 54 + 64 + 4 = 122 in total.
        height += kGap;
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
        int y = kGap;
        for (const auto& row : rows) {
            int x = kGap;
            int h = 0;
            for (const Shown& s : row) {
                for (int r = 0; r < s.height; ++r)
                    for (int c = 0; c < s.width; ++c)
                        if (s.mask[static_cast<size_t>(r * s.width + c)] != 0)
                            pixels[static_cast<size_t>((y + r) * width + x + c)] = 0;
                x += s.width + kGap;
                h = std::max(h, s.height);
            }
            // The steps must match those of the measuring pass, or masks would be written outside
            // the allocated page.
            y += h + kGap;
        }
    }
};

TEST(DrawTextImage, TheMaskSheetMatchesTheReviewedOne)
{
    Sheet sheet;
    for (const Embedded& f : kEmbedded) {
        const std::string path = writeEmbedded(f);
        Doc doc(openFontPage(path));
        auto state = stateFor(doc.font());
        DrawTextImage d(state.get(), doc.font(), nullptr, nullptr, doc.embedded.get(), nullptr, 0, 1);
        // Each Shown holds its own copy of the mask, so the rows remain valid after the document,
        // state and renderer of this iteration are gone.
        sheet.rows.push_back(show(d, doc.font(), shownBytes(path)));
    }
    {
        pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
        // The descriptor embeds no font program, so this row covers a substituted font where the
        // rows above use embedded ones.
        b.object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /NoSuchMincho /Encoding /90ms-RKSJ-H /DescendantFonts "
                    "[<< /Type /Font /Subtype /CIDFontType0 /BaseFont /NoSuchMincho /CIDSystemInfo << /Registry "
                    "(Adobe) /Ordering (Japan1) /Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName "
                    "/NoSuchMincho /Flags 4 /FontBBox [0 -120 1000 880] /Ascent 880 /Descent -120 /ItalicAngle 0 "
                    "/StemV 80 /CapHeight 700 >> >>] >>");
        Doc doc(openFontPage(b, "sheet-cjk.pdf"));
        auto state = stateFor(doc.font());
        DrawTextImage d(state.get(), doc.font(), nullptr, nullptr, doc.embedded.get(), nullptr, 0, 1);
        // The font's encoding expects Shift-JIS codes, hence the conversion from UTF-8. If it
        // failed, the row would be empty and the sheet's height would no longer match the stored
        // image.
        sheet.rows.push_back(show(d, doc.font(),
                                  platform::core::convertText("日本語の文字", platform::core::kEncodingUTF8,
                                                              platform::core::kEncodingWindowsJapanese)
                                      .value_or("")));
    }
    sheet.layOut();
    const std::string golden = std::string(VORNA_GLYPHS_GOLDEN_DIR) + "/mask_sheet.png";
    // With the variable set, the test rewrites the stored image and returns without comparing, so
    // a pass in this mode says nothing about the masks.
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(platform::gfx::writePNGFile(golden, sheet.pixels.data(), sheet.width, sheet.height,
                                                static_cast<size_t>(sheet.width), platform::gfx::PixelLayout::Gray8));
        return;
    }
    const auto reviewed = platform::gfx::Image::fromPNGFile(golden);
    ASSERT_NE(reviewed, nullptr);
    ASSERT_EQ(reviewed->width(), sheet.width);
    ASSERT_EQ(reviewed->height(), sheet.height);
    // The loaded image has four bytes a pixel and the sheet one, so only the first channel is
    // read, which equals the gray value. No difference at all is tolerated.
    size_t differ = 0;
    for (size_t i = 0; i < sheet.pixels.size(); ++i)
        differ += reviewed->rgba()[i * 4] != sheet.pixels[i];
    EXPECT_EQ(differ, 0u);
}

TEST(CharacterClear, TakesTheJobsResolutionLevelAndModelList)
{
    auto job = filter::job::testing::makeOfflineJob(
        {.options = "KlxpageCharacterClear=2", .ppd = filter::job::testing::samplePpd(179)});
    ASSERT_NE(job, nullptr);
    const CharacterClear c = CharacterClear::fromJob(*job);
    EXPECT_EQ(c.resolution, job->getResolution());
    EXPECT_EQ(c.level, job->getPDECharacterClear());
    // The list has one entry more than the job's count because modes are read from index 1: a
    // count of 4 gives 5 entries, with 1 to 4 taken from the job.
    ASSERT_EQ(c.list.size(), static_cast<size_t>(job->getDependCharacterClearCount()) + 1);
    EXPECT_GT(c.list.size(), 1u);  // the sample model has a list
    for (size_t i = 1; i < c.list.size(); ++i)
        EXPECT_EQ(c.modeAt(static_cast<int>(i)), job->getDependCharacterClearList()[i]);
    EXPECT_EQ(c.modeAt(static_cast<int>(c.list.size())), 0);  // past the list
    // Index 0 and negative indices give mode 0, like an index past the end, so callers need not
    // check the level first.
    EXPECT_EQ(c.modeAt(0), 0);
    EXPECT_EQ(c.modeAt(-1), 0);
}

}  // namespace
