// The sheet device's text and stroke clips: filled text of embedded and
// installed fonts against cairo drawing the same glyphs, the rendering modes
// (clipping text, drawn from the outlines, of several strings clips to their
// union), clipToStrokePath
// against cairo's own stroke, and a cairo-made mixed page against cairo's
// own drawing and a pinned gray PNG (VORNA_UPDATE_GOLDEN=1 rewrites it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filter/bitmap/sheet_output_dev.h"
#include "filter/interp/gfx_state.h"
#include "filter/params/print_parameter.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/text/font.h"
#include "sheet_render.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using platform::gfx::Context;
using platform::gfx::PixelLayout;
using sheet_render::Raster;

constexpr double kDpi = 150;
constexpr double kW = 200;
constexpr double kH = 60;
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
const char* const kSerif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

test_support::TempRoot& root()
{
    return sheet_render::stagedRoot().root;
}

sheet_render::RenderOptions withParams()
{
    sheet_render::RenderOptions o;
    o.params = &sheet_render::stagedRoot().params;
    return o;
}

std::shared_ptr<const std::vector<uint8_t>> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                        std::istreambuf_iterator<char>());
}

// text in the font of file at size, glyphs step apart, drawn by cairo itself.
platform::gfx::GlyphRun glyphRun(const char* file, std::u32string_view text, double size, double step,
                                 platform::gfx::Color color = {0, 0, 0, 1})
{
    const auto font = platform::text::Font::createFromProgram(readFile(file), size);
    EXPECT_TRUE(font);
    platform::gfx::GlyphRun run;
    run.face = platform::text::loadDrawingFace(file);
    run.fontSize = size;
    run.color = color;
    double x = 0;
    for (char32_t c : text) {
        run.glyphs.push_back({font->glyphForCharacter(c), {x, 0}});
        x += step;
    }
    return run;
}

// "Hello" at 24 points.
platform::gfx::GlyphRun helloRun(const char* file)
{
    return glyphRun(file, U"Hello", 24, 16);
}

// A sheet of w x h points drawn by draw, anti-aliasing off.
Raster cairoSheet(const std::function<void(Context&)>& draw, double w = kW, double h = kH)
{
    Raster r;
    r.width = static_cast<int>(std::ceil(w * kDpi / 72 - 1e-6));
    r.height = static_cast<int>(std::ceil(h * kDpi / 72 - 1e-6));
    r.pixels.assign(r.bytesPerRow() * static_cast<size_t>(r.height), 0xFF);
    auto ctx = Context::createBitmap(r.pixels.data(), r.width, r.height, r.bytesPerRow(), PixelLayout::RGBX);
    ctx->scaleCTM(kDpi / 72, kDpi / 72);
    ctx->setShouldAntialias(false);
    draw(*ctx);
    return r;
}

// A pixel with any channel below half.
bool inked(const Raster& r, size_t i)
{
    return r.pixels[i] < 128 || r.pixels[i + 1] < 128 || r.pixels[i + 2] < 128;
}

// Pixels inked in both over pixels inked in either.
double overlap(const Raster& a, const Raster& b)
{
    size_t both = 0;
    size_t either = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); i += 4) {
        const bool ia = inked(a, i);
        const bool ib = inked(b, i);
        both += ia && ib;
        either += ia || ib;
    }
    return either == 0 ? 0.0 : static_cast<double>(both) / static_cast<double>(either);
}

// The fraction of a's inked pixels with no inked pixel of b at most one
// pixel away.
double strayInk(const Raster& a, const Raster& b)
{
    size_t inkedA = 0;
    size_t stray = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!inked(a, (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4)) {
                continue;
            }
            ++inkedA;
            bool near = false;
            for (int ny = std::max(0, y - 1); ny <= std::min(b.height - 1, y + 1) && !near; ++ny) {
                for (int nx = std::max(0, x - 1); nx <= std::min(b.width - 1, x + 1) && !near; ++nx) {
                    near = inked(b, (static_cast<size_t>(ny) * static_cast<size_t>(b.width) + static_cast<size_t>(nx)) *
                                        4);
                }
            }
            stray += near ? 0 : 1;
        }
    }
    return inkedA == 0 ? 1.0 : static_cast<double>(stray) / static_cast<double>(inkedA);
}

size_t ink(const Raster& r)
{
    size_t n = 0;
    for (size_t i = 0; i < r.pixels.size(); i += 4) {
        n += inked(r, i) ? 1 : 0;
    }
    return n;
}

class SheetText : public ::testing::Test {
protected:
    fs::path write(const pdf_files::PdfBuilder& b, const std::string& name)
    {
        const fs::path path = root().dir() / name;
        b.write(path);
        EXPECT_TRUE(pdf_files::qpdfCheck(path));
        return path;
    }

    // A page showing content with /F1 the standard Helvetica, not embedded,
    // turned by rotate degrees.
    fs::path helvetica(const std::string& content, const std::string& name, int rotate = 0)
    {
        pdf_files::PdfBuilder b = pdf_files::onePage(content);
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 60] /Rotate " + std::to_string(rotate) +
                        " /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>");
        b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        return write(b, name);
    }
};

TEST_F(SheetText, EmbeddedGlyphsMatchCairoDrawingThem)
{
    for (const char* file : {kDejaVu, kLiberation}) {
        SCOPED_TRACE(file);
        const fs::path pdf = root().dir() / "embedded.pdf";
        {
            auto ctx = Context::createPDF(pdf.string(), platform::gfx::Rect::make(0, 0, kW, kH));
            ctx->beginPage();
            ctx->setTextPosition(10, 20);
            ctx->showGlyphs(helloRun(file));
            ctx->endPage();
            ASSERT_EQ(ctx->close(), 0);
        }
        const auto drawn = sheet_render::renderPage(pdf, 1, kDpi, withParams());
        ASSERT_TRUE(drawn);
        const Raster peer = cairoSheet([&](Context& c) {
            c.setTextPosition(10, 20);
            c.showGlyphs(helloRun(file));
        });
        EXPECT_GT(ink(peer), 1000u);
        // Edges differ by a pixel: cairo hints its glyphs, outlines are filled unhinted.
        EXPECT_GT(overlap(*drawn, peer), 0.85);
    }
}

TEST_F(SheetText, StandardFontsResolveThroughTheAliasTable)
{
    const auto drawn =
        sheet_render::renderPage(helvetica("BT /F1 24 Tf 10 20 Td (Hello) Tj ET", "helv.pdf"), 1, kDpi, withParams());
    ASSERT_TRUE(drawn);
    // Helvetica's alias is Liberation Sans, with its own advances.
    const auto font = platform::text::Font::createFromProgram(readFile(kLiberation), 24);
    ASSERT_TRUE(font);
    platform::gfx::GlyphRun run = helloRun(kLiberation);
    const double widths[] = {722, 556, 222, 222};
    double x = 0;
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
        run.glyphs[i].position.x = x;
        x += i < 4 ? widths[i] * 24 / 1000 : 0;
    }
    const Raster peer = cairoSheet([&](Context& c) {
        c.setTextPosition(10, 20);
        c.showGlyphs(run);
    });
    EXPECT_GT(overlap(*drawn, peer), 0.85);
}

TEST_F(SheetText, RenderingModesFillStrokeHideAndClip)
{
    const auto filled = sheet_render::renderPage(helvetica("BT /F1 24 Tf 10 20 Td (He) Tj (llo) Tj ET", "fill.pdf"), 1,
                                                 kDpi, withParams());
    ASSERT_TRUE(filled);
    ASSERT_GT(ink(*filled), 1000u);
    struct Case {
        const char* name;
        const char* content;
        bool sameAsFill;
        size_t inkAtMost;
    };
    const Case cases[] = {
        {"invisible", "BT 3 Tr /F1 24 Tf 10 20 Td (He) Tj (llo) Tj ET", false, 0},
        // The clip is the union of both strings, applied at the next paint.
        {"clip", "BT 7 Tr /F1 24 Tf 10 20 Td (He) Tj (llo) Tj ET 0 0 200 60 re f", true, 0},
        {"fill and clip", "BT 4 Tr /F1 24 Tf 10 20 Td (He) Tj (llo) Tj ET 0 0 200 60 re f", true, 0},
        {"clip kept to its save", "q BT 7 Tr /F1 24 Tf 10 20 Td (Hello) Tj ET Q 0 0 200 60 re f", false, 1u << 30},
    };
    // Clipping text is outlined while filled text is drawn from glyph masks:
    // the clips match each other exactly and the fill up to glyph edges.
    std::optional<Raster> outlined;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = sheet_render::renderPage(helvetica(c.content, "mode.pdf"), 1, kDpi, withParams());
        ASSERT_TRUE(drawn);
        if (c.sameAsFill) {
            EXPECT_GT(overlap(*drawn, *filled), 0.85);
            if (outlined) {
                EXPECT_EQ(drawn->pixels, outlined->pixels);
            }
            outlined = *drawn;
        } else if (c.inkAtMost == 0) {
            EXPECT_EQ(ink(*drawn), 0u);
        } else {
            EXPECT_EQ(ink(*drawn), drawn->pixels.size() / 4) << "the whole sheet is filled";
        }
    }
    const auto stroked = sheet_render::renderPage(
        helvetica("BT 1 Tr 2 w 1 0 0 RG /F1 24 Tf 10 20 Td (Hello) Tj ET", "stroke.pdf"), 1, kDpi, withParams());
    ASSERT_TRUE(stroked);
    EXPECT_GT(ink(*stroked), 500u) << "red outlines";
    EXPECT_LT(overlap(*stroked, *filled), 0.9);
}

// Filled text comes from glyph masks, clipping text from outlines: under
// every text-state setting both put the same glyphs in the same places.
TEST_F(SheetText, FilledGlyphsLieOnTheirOutlines)
{
    struct Case {
        const char* name;
        const char* setup;  // inside BT, before the strings
    };
    const Case cases[] = {
        {"plain", "/F1 24 Tf 10 20 Td"},
        {"turned and sheared text matrix", "/F1 18 Tf 0.9 0.3 -0.2 0.9 30 5 Tm"},
        {"negative size", "/F1 -24 Tf 120 50 Td"},
        {"horizontal scaling and spacing", "/F1 20 Tf 150 Tz 2 Tc 6 Tw 5 20 Td"},
        {"rise", "/F1 20 Tf 5 Ts 10 15 Td"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string strings = std::string("BT ") + c.setup + " (He) Tj (llo w) Tj ";
        const auto filled = sheet_render::renderPage(helvetica(strings + "ET", "runs.pdf"), 1, kDpi, withParams());
        const auto outlined = sheet_render::renderPage(
            helvetica(strings.substr(0, 3) + "7 Tr " + strings.substr(3) + "ET 0 0 200 60 re f", "outlines.pdf"), 1,
            kDpi, withParams());
        ASSERT_TRUE(filled && outlined);
        EXPECT_GT(ink(*filled), 500u);
        // Glyph edges may move by a pixel, glyphs not at all.
        EXPECT_LE(strayInk(*filled, *outlined), 0.01);
        EXPECT_LE(strayInk(*outlined, *filled), 0.01);
    }
}

// The columns of the leftmost and rightmost inked pixels, -1 for none.
std::pair<int, int> inkColumns(const Raster& r)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            if (inked(r, (static_cast<size_t>(y) * static_cast<size_t>(r.width) + static_cast<size_t>(x)) * 4)) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

// Tz stretches each glyph along the line, filled from glyph masks or from
// outlines alike: one glyph at 200 % is twice as wide as at 100 %.
TEST_F(SheetText, HorizontalScalingStretchesTheGlyphs)
{
    for (const char* mode : {"", "7 Tr "}) {
        SCOPED_TRACE(*mode == 0 ? "filled" : "clipping");
        const std::string paint = *mode == 0 ? "" : " 0 0 200 60 re f";
        const auto plain = sheet_render::renderPage(
            helvetica(std::string("BT ") + mode + "/F1 40 Tf 10 15 Td (H) Tj ET" + paint, "plain.pdf"), 1, kDpi,
            withParams());
        const auto wide = sheet_render::renderPage(
            helvetica(std::string("BT ") + mode + "/F1 40 Tf 200 Tz 10 15 Td (H) Tj ET" + paint, "wide.pdf"), 1, kDpi,
            withParams());
        ASSERT_TRUE(plain && wide);
        const auto [p0, p1] = inkColumns(*plain);
        const auto [w0, w1] = inkColumns(*wide);
        ASSERT_GT(p1 - p0, 30);
        // The glyph's side bearing stretches with it.
        const double origin = 10 * kDpi / 72;
        EXPECT_NEAR(w0 - origin, 2 * (p0 - origin), 2);
        EXPECT_NEAR(static_cast<double>(w1 - w0 + 1) / (p1 - p0 + 1), 2.0, 0.05);
    }
}

TEST_F(SheetText, TextRiseLiftsTheGlyphsOffTheBaseline)
{
    const auto raised = sheet_render::renderPage(
        helvetica("BT /F1 24 Tf 10 20 Td 12 Ts (Hel) Tj 0 Ts (lo) Tj ET", "rise.pdf"), 1, kDpi, withParams());
    const auto placed = sheet_render::renderPage(
        helvetica("BT /F1 24 Tf 10 32 Td (Hel) Tj ET BT /F1 24 Tf 10 20 Td 3 Tr (Hel) Tj 0 Tr (lo) Tj ET",
                  "placed.pdf"),
        1, kDpi, withParams());
    ASSERT_TRUE(raised && placed);
    ASSERT_GT(ink(*placed), 1000u);
    EXPECT_EQ(raised->pixels, placed->pixels);
}

// A string of hundreds of thousands of characters runs off the sheet after a
// few dozen: only the glyphs that can show are kept and drawn, also where
// the string comes onto the sheet from far away or the page is turned, and
// the picture is the short string's.
TEST_F(SheetText, GlyphsFarOutsideThePageAreNeitherKeptNorDrawn)
{
    constexpr int kMany = 200000;
    constexpr int kShown = 30;
    const std::string many(kMany, 'A');
    const std::string few(kShown, 'A');
    // Helvetica's A advances 0.667 em: 8.004 points at 12.
    const std::string farLeft = std::to_string(10 - 8.004 * (kMany - kShown));
    struct Case {
        const char* name;
        std::string content;
        int rotate;
    };
    const Case cases[] = {
        {"runs off", "BT /F1 12 Tf 10 20 Td (" + many + ") Tj ET", 0},
        {"comes on", "BT /F1 12 Tf " + farLeft + " 20 Td (" + many + ") Tj ET", 0},
        {"turned page", "BT /F1 12 Tf 10 20 Td (" + many + ") Tj ET", 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shortString = sheet_render::renderPage(
            helvetica("BT /F1 12 Tf 10 20 Td (" + few + ") Tj ET", "few.pdf", c.rotate), 1, kDpi, withParams());
        ASSERT_TRUE(shortString);
        ASSERT_GT(ink(*shortString), 1000u);
        const fs::path pdf = helvetica(c.content, "many.pdf", c.rotate);
        auto recording = Context::createRecording();
        sheet_render::RenderOptions recorded = withParams();
        recorded.context = recording.get();
        ASSERT_TRUE(sheet_render::renderPage(pdf, 1, kDpi, recorded));
        size_t glyphs = 0;
        for (const platform::gfx::DrawCall& call : *recording->recordedCalls()) {
            glyphs += call.op.kind == platform::gfx::DrawOp::Kind::ShowGlyphs ? call.op.glyphs.glyphs.size() : 0;
        }
        EXPECT_GE(glyphs, 24u) << "the glyphs across the sheet";
        EXPECT_LE(glyphs, 100u);
        const auto drawn = sheet_render::renderPage(pdf, 1, kDpi, withParams());
        ASSERT_TRUE(drawn);
        // Far from the origin the positions round a pixel apart.
        EXPECT_GT(overlap(*drawn, *shortString), 0.95);
    }
}

TEST_F(SheetText, PatternFilledTextPaintsThePatternThroughTheGlyphs)
{
    const std::string text = "BT /F1 24 Tf 10 20 Td (Hello) Tj ET";
    // The pattern paints through the glyphs' outlines, as a clip does.
    const auto filled = sheet_render::renderPage(
        helvetica("0 0 1 rg BT 7 Tr /F1 24 Tf 10 20 Td (Hello) Tj ET 0 0 200 60 re f", "solid.pdf"), 1, kDpi,
        withParams());
    pdf_files::PdfBuilder b = pdf_files::onePage("/Pattern cs /P1 scn " + text);
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 60] /Contents 4 0 R "
                "/Resources << /Font << /F1 5 0 R >> /Pattern << /P1 6 0 R >> >> >>");
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    // Tiles of one solid blue cell cover the whole page.
    b.stream(6,
             "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
             "/Resources << >>",
             "0 0 1 rg 0 0 10 10 re f");
    const auto patterned = sheet_render::renderPage(write(b, "pattern-text.pdf"), 1, kDpi, withParams());
    ASSERT_TRUE(filled && patterned);
    ASSERT_GT(ink(*filled), 1000u);
    EXPECT_GT(overlap(*patterned, *filled), 0.98);
    EXPECT_EQ(patterned->pixels, filled->pixels) << "the pattern's blue, only inside the glyphs";
}

TEST(SheetStrokeClip, ClipsToTheAreaCairoStrokes)
{
    struct Case {
        int cap, join;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << " join " << c.join);
        const Raster clipped = cairoSheet([&](Context& ctx) {
            GfxState state(72, 72, 0, 0, kW, kH, 0, 0);
            state.moveTo(20, 10);
            state.lineTo(100, 40);
            state.lineTo(180, 10);
            state.setLineWidth(8);
            state.setLineCap(c.cap);
            state.setLineJoin(c.join);
            filter::bitmap::SheetOutputDev dev(ctx);
            dev.startPage(1, &state);
            dev.clipToStrokePath(&state);
            ctx.setFillColor({0, 0, 0, 1});
            ctx.fillRect(platform::gfx::Rect::make(0, 0, kW, kH));
            dev.endPage(&state);
        });
        const Raster peer = cairoSheet([&](Context& ctx) {
            platform::gfx::Path p;
            p.moveTo({20, 10});
            p.lineTo({100, 40});
            p.lineTo({180, 10});
            ctx.setLineWidth(8);
            ctx.setLineCap(static_cast<platform::gfx::LineCap>(c.cap));
            ctx.setLineJoin(static_cast<platform::gfx::LineJoin>(c.join));
            ctx.setStrokeColor({0, 0, 0, 1});
            ctx.strokePath(p);
        });
        EXPECT_GT(ink(peer), 1000u);
        // Mitred joins are bevelled: the tip is all that may differ.
        EXPECT_GT(overlap(clipped, peer), 0.995);
    }
}

// The mixed page: text in two embedded fonts, in colour and at an angle,
// vector art, a stroke and a clip. (No dashes: cairo's PDF writer may start
// a rectangle at another corner, which moves the dashes.)
void drawMixed(Context& c)
{
    c.setTextPosition(20, 250);
    c.showGlyphs(glyphRun(kDejaVu, U"Sheet device", 22, 15));
    c.setTextPosition(20, 215);
    c.showGlyphs(glyphRun(kSerif, U"printed page text", 12, 7, {0.1, 0.2, 0.8, 1}));
    c.saveGState();
    c.translateCTM(150, 120);
    c.rotateCTM(0.5);
    c.setTextPosition(0, 0);
    c.showGlyphs(glyphRun(kLiberation, U"turned", 16, 10, {0.7, 0.1, 0.1, 1}));
    c.restoreGState();
    platform::gfx::Path ellipse;
    ellipse.addEllipseInRect(platform::gfx::Rect::make(20, 40, 100, 60));
    c.setFillColor({0.2, 0.6, 0.3, 1});
    c.fillPath(ellipse);
    c.saveGState();
    platform::gfx::Path clip;
    clip.addRect(platform::gfx::Rect::make(60, 20, 40, 40));
    c.clipToPath(clip);
    c.setFillColor({0.9, 0.6, 0.1, 1});
    c.fillRect(platform::gfx::Rect::make(0, 0, 300, 300));
    c.restoreGState();
    c.setLineWidth(3);
    c.setStrokeColor({0, 0, 0, 1});
    c.strokeRect(platform::gfx::Rect::make(10, 10, 280, 280));
}

TEST(SheetFixture, MixedPageMatchesCairoAndItsPinnedGrayDrawing)
{
    constexpr double kSide = 300;
    const fs::path pdf = root().dir() / "mixed.pdf";
    {
        auto ctx = Context::createPDF(pdf.string(), platform::gfx::Rect::make(0, 0, kSide, kSide));
        ctx->beginPage();
        drawMixed(*ctx);
        ctx->endPage();
        ASSERT_EQ(ctx->close(), 0);
    }
    const auto rgb = sheet_render::renderPage(pdf, 1, kDpi, withParams());
    ASSERT_TRUE(rgb);
    const Raster peer = cairoSheet(drawMixed, kSide, kSide);
    if (std::getenv("VORNA_SHEET_DUMP") != nullptr) {
        sheet_render::writePNG(*rgb, "/tmp/sheet_mixed.png");
        sheet_render::writePNG(peer, "/tmp/sheet_mixed_cairo.png");
    }
    // Both draw the glyphs from cairo's glyph masks; a few edge pixels
    // differ where a glyph origin falls on a pixel boundary.
    EXPECT_LE(sheet_render::differingFraction(*rgb, peer, 8), 0.001);
    EXPECT_GT(overlap(*rgb, peer), 0.95);

    sheet_render::RenderOptions grayOptions = withParams();
    grayOptions.gray = true;
    const auto gray = sheet_render::renderPage(pdf, 1, kDpi, grayOptions);
    ASSERT_TRUE(gray);
    const fs::path golden = fs::path(VORNA_SHEET_GOLDEN_DIR) / "mixed_gray_150dpi.png";
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(sheet_render::writePNG(*gray, golden));
    }
    const auto pinned = platform::gfx::Image::fromPNGFile(golden.string());
    ASSERT_TRUE(pinned) << golden;
    ASSERT_EQ(pinned->width(), gray->width);
    ASSERT_EQ(pinned->height(), gray->height);
    Raster pinnedRaster{gray->width, gray->height, pinned->rgba(), 4};
    Raster grayAsRgb{gray->width, gray->height, {}, 4};
    for (uint8_t v : gray->pixels) {
        grayAsRgb.pixels.insert(grayAsRgb.pixels.end(), {v, v, v, 255});
    }
    EXPECT_EQ(sheet_render::differingFraction(grayAsRgb, pinnedRaster, 0), 0.0);

    // Converting once at the end equals converting after every operation.
    grayOptions.flushEveryOperation = true;
    const auto every = sheet_render::renderPage(pdf, 1, kDpi, grayOptions);
    ASSERT_TRUE(every);
    EXPECT_EQ(every->pixels, gray->pixels);
}

}  // namespace
