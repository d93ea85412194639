// Shown strings as glyph masks: each font kind against FreeType's own mono
// rendering, the cache, render modes, the character clear, clip outlines,
// substitution and the frames and names that must not break a job.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

#include "filter/embfonts/embedded_font.h"
#include "filter/glyphs/draw_text_image.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pdf/pdf_stream.h"
#include "font_fixture.h"
#include "pdf_files.h"
#include "platform/core/encoding.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/text/font.h"
#include "platform/text/font_program.h"
#include "text_test/freetype_peer.h"

namespace {

using namespace pdffonts_test;
using platform::text::OutlineElement;

constexpr double kScale = 600.0 / 72;

// The pinned files by PostScript name, for the peer.
const std::map<std::string, std::string> kFiles = {
    {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"LiberationSans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"},
    {"LiberationSerif", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf"},
    {"IPAGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"},
    {"IPAPGothic", "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"},
    {"IPAMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf"},
    {"IPAPMincho", "/usr/share/fonts/opentype/ipafont-mincho/ipamp.ttf"},
    {"DroidSansFallback", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
};

struct Embedded {
    const char* label;
    const char* file;
    std::u32string text;
    GfxFontType type;
};

const Embedded kEmbedded[] = {
    {"type1", "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb", U"Hello", fontType1},
    {"type1c", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", U"Hello", fontType1C},
    {"cidtype0c", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", U"\u0141\u017A\u0126\u0136",
     fontCIDType0C},
    {"truetype", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U"Hello", fontTrueType},
    {"cidtype2", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U"\u03A9\u03BC\u03AD\u0416", fontCIDType2},
};

std::string writeEmbedded(const Embedded& f)
{
    auto program = platform::text::FontProgram::load([&] {
        std::ifstream in(f.file, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }());
    const std::string path = (env().root.dir() / (std::string("glyphs-") + f.label + ".pdf")).string();
    auto context = platform::gfx::Context::createPDF(path, platform::gfx::Rect::make(0, 0, 400, 100));
    platform::gfx::GlyphRun run;
    run.face = platform::text::loadDrawingFace(f.file);
    run.fontName = f.label;
    run.fontSize = 20;
    double x = 0;
    for (char32_t c : f.text) {
        run.glyphs.push_back({program->charIndex(c), {x, 0}});
        x += 20;
    }
    context->beginPage();
    context->setTextPosition(10, 40);
    context->showGlyphs(run);
    context->endPage();
    EXPECT_EQ(context->close(), 0);
    return path;
}

// A page's fonts with the document's embedded-font collection.
struct Doc {
    std::unique_ptr<FontPage> page;
    Object resources;
    std::unique_ptr<EmbeddedFont> embedded;
    explicit Doc(std::unique_ptr<FontPage> p) : page(std::move(p))
    {
        resources.initDict(page->doc.pages()[0].get("Resources"), &page->cache);
        embedded = std::make_unique<EmbeddedFont>(
            1, [this](int) { return resources.isDict() ? resources.getDict() : nullptr; }, &env().params);
    }
    ~Doc() { resources.free(); }
    GfxFont* font() const { return page->fonts != nullptr ? page->fonts->getFont(0) : nullptr; }
};

std::unique_ptr<GfxState> stateFor(GfxFont* font, double size = 10)
{
    auto state = std::make_unique<GfxState>(600.0, 600.0, 0.0, 0.0, 612.0, 792.0, 0, 0);
    state->setFont(font, size);
    state->setTextMat(1, 0, 0, 1, 100, 500);
    state->textMoveTo(0, 0);
    return state;
}

struct Shown {
    std::vector<uint8_t> mask;  // one byte a pixel, 0 or 255
    int width = 0;
    int height = 0;
    double ox = 0;
    double oy = 0;
    bool cached = false;
    bool needCache = false;
    unsigned long id = 0;
    std::string fontName;
    uint32_t glyph = 0;
    std::u32string text;
};

Shown capture(DrawTextImage& d)
{
    Shown s;
    s.width = d.GetWidth();
    s.height = d.GetFrameHeight();
    s.ox = d.getOriginOffsetX();
    s.oy = d.getOriginOffsetY();
    s.cached = d.isCache();
    s.needCache = d.isNeedCache();
    s.id = d.GetID();
    if (d.lastDrawnFont())
        s.fontName = d.lastDrawnFont()->postScriptName();
    s.glyph = d.lastDrawnGlyph();
    const unsigned char* m = d.GetBasePtr();
    s.mask.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if ((m[y * d.GetByteWidth() + x / 8] & (0x80 >> (x % 8))) != 0)
                s.mask[static_cast<size_t>(y * s.width + x)] = 255;
    return s;
}

// Every character of the string through the renderer, as a device does.
std::vector<Shown> show(DrawTextImage& d, GfxFont* font, const std::string& bytes, int render = 0)
{
    std::vector<Shown> out;
    const char* p = bytes.data();
    int len = static_cast<int>(bytes.size());
    while (len > 0) {
        CharCode code = 0;
        Unicode u[8];
        int uLen = 0;
        double dx = 0, dy = 0, ox = 0, oy = 0;
        const int n = font->getNextChar(p, len, &code, u, 8, &uLen, &dx, &dy, &ox, &oy);
        if (n <= 0)
            break;
        d.SetData(code, u, uLen, const_cast<char*>(p), dx, dy);
        d.MakeFontImageData(render);
        out.push_back(capture(d));
        out.back().text.assign(u, u + uLen);
        p += n;
        len -= n;
    }
    return out;
}

std::string shownBytes(const std::string& path)
{
    return pdffonts_test::shownBytes(platform::pdf::Document::open(path));
}

// Pixels where the mask and FreeType's rendering differ, and the inked ones.
std::pair<size_t, size_t> compareWithFreeType(const Shown& s, const std::string& file, unsigned index, double size)
{
    const auto peer = text_test::freeTypeMonoMask(file, index, size, kScale, s.ox, s.oy, s.width, s.height);
    size_t differ = 0;
    size_t ink = 0;
    for (size_t i = 0; i < peer.size(); ++i) {
        differ += (peer[i] != 0) != (s.mask[i] != 0);
        ink += peer[i] != 0 || s.mask[i] != 0;
    }
    return {differ, ink};
}

void expectMatches(const Shown& s, const std::string& file, unsigned index, double size = 10)
{
    const auto [differ, ink] = compareWithFreeType(s, file, index, size);
    EXPECT_GT(ink, 300u);
    EXPECT_LE(differ * 100, s.mask.size()) << differ << " of " << s.mask.size();
    EXPECT_LE(differ * 20, ink) << differ << " of " << ink << " inked";
}

TEST(DrawTextImage, EmbeddedKindsMatchFreeTypesMonoRendering)
{
    for (const Embedded& f : kEmbedded) {
        SCOPED_TRACE(f.label);
        const std::string path = writeEmbedded(f);
        Doc doc(openFontPage(path));
        GfxFont* font = doc.font();
        ASSERT_NE(font, nullptr);
        ASSERT_EQ(font->getType(), f.type);
        auto state = stateFor(font);
        DrawTextImage d(state.get(), font, nullptr, nullptr, doc.embedded.get(), nullptr, 0, 1);
        ASSERT_TRUE(d.IsOk());
        EXPECT_EQ(d.isEmbeddedFont(), 1);
        EXPECT_NE(d.getUnit(), nullptr);
        EXPECT_EQ(d.isTransformed(), 0);
        const auto shown = show(d, font, shownBytes(path));
        ASSERT_EQ(shown.size(), f.text.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            expectMatches(shown[i], f.file, text_test::freeTypeCharIndex(f.file, f.text[i]));
        }
    }
}

TEST(DrawTextImage, NotEmbeddedFontsAreDrawnWithTheirSubstitutes)
{
    struct Case {
        const char* label;
        std::string fontDict;    // a simple font's dictionary, or
        std::string cidFont[2];  // a Type 0 font's BaseFont and descendant Subtype (90ms-RKSJ-H, Japan1)
        std::string bytes;
        std::u32string text;
        const char* font;  // the installed font drawn with
    };
    const std::string sjis =
        platform::core::convertText("日本", platform::core::kEncodingUTF8, platform::core::kEncodingWindowsJapanese)
            .value_or("");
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
            if (!shown[i].text.empty()) {
                EXPECT_EQ(shown[i].text, std::u32string(1, c.text[i]));
            }
            ASSERT_EQ(kFiles.count(shown[i].fontName), 1u) << shown[i].fontName;
            const std::string& file = kFiles.at(shown[i].fontName);
            EXPECT_EQ(shown[i].glyph, text_test::freeTypeCharIndex(file, c.text[i]));
            expectMatches(shown[i], file, shown[i].glyph);
        }
    }
}

TEST(DrawTextImage, RepeatedGlyphsComeFromTheCacheInIdentifierOrder)
{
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

    // Rotated text is drawn every time and never cached.
    state->setTextMat(0, 1, -1, 0, 100, 500);
    DrawTextImage rotated(state.get(), font, nullptr, nullptr, doc.embedded.get(), &cache, 0, 1);
    ASSERT_TRUE(rotated.IsOk());
    EXPECT_EQ(rotated.isTransformed(), 1);
    for (const Shown& s : show(rotated, font, shownBytes(path)))
        EXPECT_FALSE(s.cached);
    EXPECT_EQ(cache.getCount(), 4);
}

TEST(DrawTextImage, FontsOfOneTagAndNameWithOtherDifferencesNeverShareGlyphs)
{
    FontCache cache(248, 248, 1000, 4194304);
    cache.Enable();
    std::vector<Shown> drawn;
    const char* differences[] = {"[65 /A]", "[65 /B]"};
    for (int i = 0; i < 2; ++i) {
        pdf_files::PdfBuilder b = fontPage("/F1 " + std::to_string(5 + i) + " 0 R");
        b.object(5 + i, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences ") +
                            differences[i] + " >> >>");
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
        drawn.push_back(shown[0]);
    }
    EXPECT_TRUE(drawn[0].needCache);
    EXPECT_TRUE(drawn[1].needCache);
    EXPECT_NE(drawn[0].id, drawn[1].id);
    EXPECT_NE(drawn[0].mask, drawn[1].mask);
}

// Text of DejaVuSans embedded as a simple TrueType font, ready to show.
struct TrueTypeText {
    std::string path = writeEmbedded(kEmbedded[3]);
    Doc doc{openFontPage(path)};
    GfxFont* font = doc.font();
    std::unique_ptr<GfxState> state = stateFor(font);
};

void setRGB(GfxColor* c, double r, double g, double b)
{
    c->c[0] = static_cast<GfxColorComp>(r * 65536);
    c->c[1] = static_cast<GfxColorComp>(g * 65536);
    c->c[2] = static_cast<GfxColorComp>(b * 65536);
}

size_t inked(const Shown& s)
{
    size_t n = 0;
    for (uint8_t v : s.mask)
        n += v != 0;
    return n;
}

TEST(DrawTextImage, RenderModesFillStrokeAndClip)
{
    TrueTypeText t;
    ASSERT_NE(t.font, nullptr);
    t.state->setFillColorSpace(new GfxDeviceRGBColorSpace());
    t.state->setStrokeColorSpace(new GfxDeviceRGBColorSpace());
    GfxColor fill{};
    GfxColor stroke{};
    setRGB(&fill, 1, 0, 0);
    setRGB(&stroke, 0, 0, 1);
    t.state->setFillColor(&fill);
    t.state->setStrokeColor(&stroke);
    t.state->setLineWidth(0.5);
    const std::string H = shownBytes(t.path).substr(0, 1);

    t.state->setRender(0);
    DrawTextImage filled(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    const Shown f = show(filled, t.font, H)[0];

    t.state->setRender(1);
    DrawTextImage stroked(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    EXPECT_EQ(stroked.GetRGBColor()[2], 255);  // render 1 takes the stroke colour
    const Shown s = show(stroked, t.font, H, 1)[0];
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
    EXPECT_EQ(show(both, t.font, H, 2)[0].mask, f.mask);
    EXPECT_EQ(show(both, t.font, H, 1)[0].mask, s.mask);

    // Render 5 strokes and appends the outline; render 7 only appends it.
    for (int render : {5, 7}) {
        SCOPED_TRACE(render);
        auto state = stateFor(t.font);
        state->setLineWidth(0.5);
        state->setRender(render);
        DrawTextImage clip(state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
        const Shown c = show(clip, t.font, H, render)[0];
        ASSERT_TRUE(state->isPath());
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
        const double k = 10.0 / 2048;
        EXPECT_NEAR(x0, 100 + ink->minX() * k, 1e-6);
        EXPECT_NEAR(x1, 100 + ink->maxX() * k, 1e-6);
        EXPECT_NEAR(y0, 500 + ink->minY() * k, 1e-6);
        EXPECT_NEAR(y1, 500 + ink->maxY() * k, 1e-6);
    }
}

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
    std::vector<std::vector<std::pair<platform::gfx::Point, int>>> contours;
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
            contours.back().push_back({{last.x + 2.0 / 3 * (c.x - last.x), last.y + 2.0 / 3 * (c.y - last.y)}, 1});
            contours.back().push_back({{end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)}, 1});
            contours.back().push_back({end, 0});
            last = end;
            break;
        }
        case OutlineElement::Kind::CubicTo:
            for (int i = 0; i < 3; ++i)
                contours.back().push_back({at(el.p[i]), i < 2});
            last = at(el.p[2]);
            break;
        case OutlineElement::Kind::Close:
            break;
        }
    }
    ASSERT_TRUE(sawQuad);
    GfxPath* path = t.state->getPath();
    ASSERT_EQ(path->getNumSubpaths(), static_cast<int>(contours.size()));
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        SCOPED_TRACE(i);
        GfxSubpath* sub = path->getSubpath(i);
        EXPECT_TRUE(sub->isClosed());
        const auto& want = contours[static_cast<size_t>(i)];
        ASSERT_GE(sub->getNumPoints(), static_cast<int>(want.size()));
        for (size_t j = 0; j < want.size(); ++j) {
            SCOPED_TRACE(j);
            // FreeType rounds implied on-curve points to whole font units.
            EXPECT_NEAR(sub->getX(static_cast<int>(j)), want[j].first.x, 0.5 * k + 1e-9);
            EXPECT_NEAR(sub->getY(static_cast<int>(j)), want[j].first.y, 0.5 * k + 1e-9);
            EXPECT_EQ(sub->getCurve(static_cast<int>(j)), want[j].second);
        }
    }
}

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
    d.SetDrawGlyphs([](const platform::text::GrayFrame& frame, const platform::text::Font&, uint32_t,
                       const platform::gfx::AffineTransform&, const platform::gfx::AffineTransform&,
                       platform::gfx::Point, platform::text::GlyphPaint, const platform::text::LineAttributes&) {
        const uint8_t group[8] = {0, 1, 0, 255, 0, 0, 0, 128};
        std::copy(group, group + 8, frame.pixels);
        return true;
    });
    show(d, t.font, "H");
    EXPECT_EQ(d.GetBasePtr()[0], 0x51);
    EXPECT_EQ(d.GetBasePtr()[1], 0);
}

TEST(DrawTextImage, WithoutTheDrawingFunctionMasksStayEmptyAndFailuresWarnOncePerFont)
{
    TrueTypeText t;
    DrawTextImage missing(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
    missing.SetDrawGlyphs(nullptr);
    for (const Shown& s : show(missing, t.font, shownBytes(t.path)))
        EXPECT_EQ(inked(s), 0u);

    GlyphWarnings warnings;
    testing::internal::CaptureStderr();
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
    EXPECT_EQ(err.find("WARNING: font "), 0u) << err;
    EXPECT_EQ(err.find("WARNING:", 1), std::string::npos) << err;
}

TEST(DrawTextImage, OversizedOrNonFiniteFramesSkipTheStringAndTheJobGoesOn)
{
    TrueTypeText t;
    const double sizes[] = {5000, std::nan(""), std::numeric_limits<double>::infinity(), 0};
    for (double size : sizes) {
        SCOPED_TRACE(size);
        auto state = stateFor(t.font, size);
        DrawTextImage d(state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1);
        EXPECT_FALSE(d.IsOk());
        show(d, t.font, "Hello");  // nothing drawn, nothing read out of bounds
    }
    // The device's own largest frame.
    DrawTextImage small(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1, 50);
    EXPECT_FALSE(small.IsOk());
    DrawTextImage fits(t.state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1, 1000);
    EXPECT_TRUE(fits.IsOk());
}

TEST(DrawTextImage, LongFontNamesAreCutAndTheSubstituteDraws)
{
    const std::string name(300, 'N');
    pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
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
    EXPECT_GT(inked(shown[0]), 300u);
}

TEST(DrawTextImage, SubstitutesByCMapAndFlags)
{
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
    const Row rows[] = {
        {"upright", {1, 0, 0, 1}, 0},      {"upright, larger", {2.5, 0, 0, 2.5}, 0},
        {"mirrored", {-1, 0, 0, -1}, 1},   {"horizontally scaled", {0.8, 0, 0, 1}, 1},
        {"skewed", {1, 0, 0.2, 1}, 1},     {"quarter turn", {0, 1, -1, 0}, 1},
        {"upside down", {1, 0, 0, -1}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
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
    EXPECT_EQ(d.GetXPosition(0, 0), static_cast<int>(std::trunc(100 * kScale - d.getOriginOffsetX() + 0.5)));
    EXPECT_EQ(d.GetYPosition(0, 0),
              static_cast<int>(std::trunc(292 * kScale - (d.GetFrameHeight() - d.getOriginOffsetY()) + 0.5)));
}

}  // namespace

namespace {

// Matrices and sizes from a fixed seed, extremes included: a frame is
// either refused or drawn inside its bounds (the sanitizers watch).
TEST(DrawTextImage, RandomMatricesNeverOverrunTheFrame)
{
    TrueTypeText t;
    std::mt19937 rng(29);
    const double extremes[] = {0, -0.0, 1e-300, 1e300, -1e300, std::nan(""), std::numeric_limits<double>::infinity()};
    auto value = [&] {
        if (rng() % 8 == 0)
            return extremes[rng() % std::size(extremes)];
        return std::uniform_real_distribution<double>(-3, 3)(rng);
    };
    int drawn = 0;
    for (int i = 0; i < 300; ++i) {
        auto state = stateFor(t.font, rng() % 6 == 0 ? value() * 1e4 : value() * 10);
        state->setTextMat(value(), value(), value(), value(), 100, 500);
        state->textMoveTo(0, 0);
        state->setRender(static_cast<int>(rng() % 8));
        DrawTextImage d(state.get(), t.font, nullptr, nullptr, t.doc.embedded.get(), nullptr, 0, 1, 2000);
        if (!d.IsOk())
            continue;
        ++drawn;
        EXPECT_LE(d.GetWidth(), 2000);
        EXPECT_LE(d.GetFrameHeight(), 2000);
        show(d, t.font, "He", state->getRender());
        d.GetXPosition(value(), value());
        d.GetYPosition(value(), value());
    }
    EXPECT_GT(drawn, 50);
}

}  // namespace

namespace {

// One row of masks a string, left to right; white paper, black ink.
struct Sheet {
    std::vector<std::vector<Shown>> rows;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    void layOut()
    {
        constexpr int kGap = 4;
        for (const auto& row : rows) {
            int w = kGap;
            int h = 0;
            for (const Shown& s : row) {
                w += s.width + kGap;
                h = std::max(h, s.height);
            }
            width = std::max(width, w);
            height += h + kGap;
        }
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
        sheet.rows.push_back(show(d, doc.font(), shownBytes(path)));
    }
    {
        pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
        b.object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /NoSuchMincho /Encoding /90ms-RKSJ-H /DescendantFonts "
                    "[<< /Type /Font /Subtype /CIDFontType0 /BaseFont /NoSuchMincho /CIDSystemInfo << /Registry "
                    "(Adobe) /Ordering (Japan1) /Supplement 0 >> /FontDescriptor << /Type /FontDescriptor /FontName "
                    "/NoSuchMincho /Flags 4 /FontBBox [0 -120 1000 880] /Ascent 880 /Descent -120 /ItalicAngle 0 "
                    "/StemV 80 /CapHeight 700 >> >>] >>");
        Doc doc(openFontPage(b, "sheet-cjk.pdf"));
        auto state = stateFor(doc.font());
        DrawTextImage d(state.get(), doc.font(), nullptr, nullptr, doc.embedded.get(), nullptr, 0, 1);
        sheet.rows.push_back(show(d, doc.font(),
                                  platform::core::convertText("日本語の文字", platform::core::kEncodingUTF8,
                                                              platform::core::kEncodingWindowsJapanese)
                                      .value_or("")));
    }
    sheet.layOut();
    const std::string golden = std::string(VORNA_GLYPHS_GOLDEN_DIR) + "/mask_sheet.png";
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(platform::gfx::writePNGFile(golden, sheet.pixels.data(), sheet.width, sheet.height,
                                                static_cast<size_t>(sheet.width), platform::gfx::PixelLayout::Gray8));
        return;
    }
    const auto reviewed = platform::gfx::Image::fromPNGFile(golden);
    ASSERT_NE(reviewed, nullptr);
    ASSERT_EQ(reviewed->width(), sheet.width);
    ASSERT_EQ(reviewed->height(), sheet.height);
    size_t differ = 0;
    for (size_t i = 0; i < sheet.pixels.size(); ++i)
        differ += reviewed->rgba()[i * 4] != sheet.pixels[i];
    EXPECT_EQ(differ, 0u);
}

}  // namespace

namespace {

TEST(CharacterClear, TakesTheJobsResolutionLevelAndModelList)
{
    auto job = filter::job::testing::makeOfflineJob(
        {.options = "KlxpageCharacterClear=2", .ppd = filter::job::testing::samplePpd(179)});
    ASSERT_NE(job, nullptr);
    const CharacterClear c = CharacterClear::fromJob(*job);
    EXPECT_EQ(c.resolution, job->getResolution());
    EXPECT_EQ(c.level, job->getPDECharacterClear());
    ASSERT_EQ(c.list.size(), static_cast<size_t>(job->getDependCharacterClearCount()) + 1);
    EXPECT_GT(c.list.size(), 1u);  // the sample model has a list
    for (size_t i = 1; i < c.list.size(); ++i)
        EXPECT_EQ(c.modeAt(static_cast<int>(i)), job->getDependCharacterClearList()[i]);
    EXPECT_EQ(c.modeAt(static_cast<int>(c.list.size())), 0);  // past the list
    EXPECT_EQ(c.modeAt(0), 0);
    EXPECT_EQ(c.modeAt(-1), 0);
}

}  // namespace
