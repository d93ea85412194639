/*
 * Turns installed font files into small PDF documents, reopens them and runs their strings through
 * DrawTextImage, so that tests can examine the resulting masks. writeEmbedded produces a document,
 * Doc opens its resources and embedded fonts, and stateFor sets up the text position. show then
 * steps through the string and has capture copy the renderer's bitmap after each character,
 * because the next one reuses the renderer. compareWithFreeType draws the same glyph at the same
 * origin as an independent reference. The renderer works on the caller's state and fonts through
 * plain pointers, so keep both alive while it is in use.
 */
#pragma once
// Helpers of the glyph renderer tests: fixture documents with embedded and
// substituted fonts, graphics states, and strings shown through a
// DrawTextImage as a device shows them, mask by mask.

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

namespace glyphs_test {

using namespace pdffonts_test;
using platform::text::OutlineElement;

// Pixels per point at 600 dpi, about 8.33, so a 10 point em is about 83 pixels. It must agree with
// the resolution in stateFor, or the FreeType masks would not line up.
inline constexpr double kScale = 600.0 / 72;

// The pinned files by PostScript name, for the peer.
inline const std::map<std::string, std::string> kFiles = {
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

// The order matters: TrueTypeText takes entry 3 by index. Two files appear twice, with "Hello" for
// the simple font type and with characters beyond ASCII for the CID type.
inline const Embedded kEmbedded[] = {
    {"type1", "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb", U"Hello", fontType1},
    {"type1c", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", U"Hello", fontType1C},
    {"cidtype0c", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", U"\u0141\u017A\u0126\u0136",
     fontCIDType0C},
    {"truetype", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U"Hello", fontTrueType},
    {"cidtype2", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", U"\u03A9\u03BC\u03AD\u0416", fontCIDType2},
};

// The file name comes from the label, so a second call with the same label returns the same path.
inline std::string writeEmbedded(const Embedded& f)
{
    // This copy of the font only maps characters to glyph indices. The drawing face below is
    // loaded from the same file, so the indices mean the same glyphs there.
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
        // A fixed step of one font size; the glyphs' own widths are not consulted.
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
        // The callback captures this, so a Doc must stay at its address. Its unique_ptr members
        // and declared destructor already rule out copying and moving.
        embedded = std::make_unique<EmbeddedFont>(
            1, [this](int) { return resources.isDict() ? resources.getDict() : nullptr; }, &env().params);
    }
    ~Doc() { resources.free(); }
    // Null when the page has no fonts, which is why tests check the result before drawing.
    GfxFont* font() const { return page->fonts != nullptr ? page->fonts->getFont(0) : nullptr; }
};

// The text starts at (100, 500) in user space. Tests of clip outlines compute their expected
// coordinates from this point, so changing it breaks them.
inline std::unique_ptr<GfxState> stateFor(GfxFont* font, double size = 10)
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
    // The glyph origin's offset, handed on to FreeType so that both masks have the same placement.
    double ox = 0;
    double oy = 0;
    int x = 0;  // the bitmap's corner for the glyph at the string's start
    int y = 0;
    bool cached = false;
    bool needCache = false;
    unsigned long id = 0;
    std::string fontName;
    uint32_t glyph = 0;
    std::u32string text;
};

inline Shown capture(DrawTextImage& d)
{
    Shown s;
    s.width = d.GetWidth();
    s.height = d.GetFrameHeight();
    s.ox = d.getOriginOffsetX();
    s.oy = d.getOriginOffsetY();
    s.x = d.GetXPosition(0, 0);
    s.y = d.GetYPosition(0, 0);
    s.cached = d.isCache();
    s.needCache = d.isNeedCache();
    s.id = d.GetID();
    if (d.lastDrawnFont())
        s.fontName = d.lastDrawnFont()->postScriptName();
    s.glyph = d.lastDrawnGlyph();
    // A string that took every glyph so far from the cache has drawn no
    // bitmap: its mask stays blank.
    const unsigned char* m = d.GetBasePtr();
    s.mask.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
    // Bits run from the high end of each byte: pixel 10 is bit 0x20 of byte 1. Rows are
    // GetByteWidth bytes apart, which need not be the width divided by 8.
    for (int y = 0; m != nullptr && y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if ((m[y * d.GetByteWidth() + x / 8] & (0x80 >> (x % 8))) != 0)
                s.mask[static_cast<size_t>(y * s.width + x)] = 255;
    return s;
}

// Every character of the string through the renderer, as a device does.
inline std::vector<Shown> show(DrawTextImage& d, GfxFont* font, const std::string& bytes, int render = 0)
{
    std::vector<Shown> out;
    const char* p = bytes.data();
    int len = static_cast<int>(bytes.size());
    while (len > 0) {
        CharCode code = 0;
        Unicode u[8];
        int uLen = 0;
        double dx = 0, dy = 0, ox = 0, oy = 0;
        // n is the number of bytes the code took, so multi-byte codes advance correctly. Zero or
        // less ends the loop, which would otherwise never finish.
        const int n = font->getNextChar(p, len, &code, u, 8, &uLen, &dx, &dy, &ox, &oy);
        if (n <= 0)
            break;
        d.SetData(code, u, uLen, const_cast<char*>(p), dx, dy);
        // The mode is passed for each call and may differ from the state's, as when a device makes
        // the stroked pass of render 2 with mode 1.
        d.MakeFontImageData(render);
        out.push_back(capture(d));
        out.back().text.assign(u, u + uLen);
        p += n;
        len -= n;
    }
    return out;
}

inline std::string shownBytes(const std::string& path)
{
    // Qualified because this overload hides the one of the same name that the using directive
    // brings in.
    return pdffonts_test::shownBytes(platform::pdf::Document::open(path));
}

// Pixels where the mask and FreeType's rendering differ, and the inked ones.
inline std::pair<size_t, size_t> compareWithFreeType(const Shown& s, const std::string& file, unsigned index,
                                                     double size)
{
    const auto peer = text_test::freeTypeMonoMask(file, index, size, kScale, s.ox, s.oy, s.width, s.height);
    size_t differ = 0;
    size_t ink = 0;
    // The loop runs over the reference, so the mask must have at least as many pixels.
    for (size_t i = 0; i < peer.size(); ++i) {
        differ += (peer[i] != 0) != (s.mask[i] != 0);
        ink += peer[i] != 0 || s.mask[i] != 0;
    }
    return {differ, ink};
}

inline void expectMatches(const Shown& s, const std::string& file, unsigned index, double size = 10)
{
    const auto [differ, ink] = compareWithFreeType(s, file, index, size);
    // The ink minimum keeps two blank masks from passing as equal. Differences may reach 1% of the
    // frame and 5% of the ink: with 8000 pixels and 1000 inked the limits are 80 and 50, so the
    // stricter one decides.
    EXPECT_GT(ink, 300u);
    EXPECT_LE(differ * 100, s.mask.size()) << differ << " of " << s.mask.size();
    EXPECT_LE(differ * 20, ink) << differ << " of " << ink << " inked";
}

// Text of DejaVuSans embedded as a simple TrueType font, ready to show.
struct TrueTypeText {
    // Members are initialised in this order and each needs the one before it: the file, the opened
    // document, its font, then the state.
    std::string path = writeEmbedded(kEmbedded[3]);
    Doc doc{openFontPage(path)};
    GfxFont* font = doc.font();
    std::unique_ptr<GfxState> state = stateFor(font);
};

inline void setRGB(GfxColor* c, double r, double g, double b)
{
    // Colour components are fixed point with 65536 as 1.0, so 0.5 becomes 32768.
    c->c[0] = static_cast<GfxColorComp>(r * 65536);
    c->c[1] = static_cast<GfxColorComp>(g * 65536);
    c->c[2] = static_cast<GfxColorComp>(b * 65536);
}

inline size_t inked(const Shown& s)
{
    size_t n = 0;
    for (uint8_t v : s.mask)
        n += v != 0;
    return n;
}

}  // namespace glyphs_test
