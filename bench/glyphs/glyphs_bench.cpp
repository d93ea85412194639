// Pages of glyphs at 600 dpi, 10 points, through DrawTextImage and the
// printer glyph cache, beside the text layer drawing the same glyphs into a
// frame on its own; a FontCache lookup among 5,000 glyphs beside a plain
// std::unordered_map.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "filter/embfonts/embedded_font.h"
#include "filter/glyphs/draw_text_image.h"
#include "filter/interp/gfx_state.h"
#include "filter/params/print_parameter.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/pdffonts/gfx_font_dict.h"
#include "platform/gfx/context.h"
#include "platform/pdf/document.h"
#include "platform/text/font.h"
#include "platform/text/font_program.h"
#include "platform/text/glyph.h"

namespace {

// Times showing whole pages of text through the font, embedded font and glyph cache classes, and
// single cache lookups on their own. Setup writes one Latin and one CJK page with the PDF context,
// reads the shown codes back out of the content stream and keeps both pages open. runPage spreads
// those codes over strings, and showPage decodes each string and makes an image of each glyph,
// with a cache that is either new for the round or already filled. Two baselines leave out this
// machinery: direct glyph drawing and a hash map.
constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";
constexpr int kStrings = 300;
constexpr int kGlyphs = 4000;

// A page showing the characters in the font file once each; the shown
// bytes of its one string are returned in *shown.
std::string writePage(const std::filesystem::path& dir, const char* name, const char* file, const std::u32string& text,
                      std::string* shown)
{
    // The file name and the run's font name both come from name, so two fonts written into one
    // directory need different names.
    const std::string path = (dir / (std::string(name) + ".pdf")).string();
    std::ifstream in(file, std::ios::binary);
    const auto program = platform::text::FontProgram::load(
        std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    auto context = platform::gfx::Context::createPDF(path, platform::gfx::Rect::make(0, 0, 612, 792));
    platform::gfx::GlyphRun run;
    run.face = platform::text::loadDrawingFace(file);
    run.fontName = name;
    run.fontSize = 10;
    double x = 0;
    for (char32_t c : text) {
        run.glyphs.push_back({program->charIndex(c), {x, 0}});
        // The spacing does not matter: only the codes and the resources of this page are used
        // later, and showPage sets its own positions.
        x += 1;
    }
    context->beginPage();
    context->setTextPosition(10, 400);
    context->showGlyphs(run);
    context->endPage();
    context->close();

    // cairo writes the glyphs as one string of one- or two-byte codes.
    auto doc = platform::pdf::Document::open(path);
    // The codes are read back because the PDF writer assigns its own when it embeds the font, so
    // they need not match the characters in text.
    PDFStream contents(doc.pages()[0], "Contents");
    std::string content;
    contents.reset();
    for (int c; (c = contents.getChar()) != -1;)
        content.push_back(static_cast<char>(c));
    shown->clear();
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '<' && i + 1 < content.size() && content[i + 1] != '<') {
            std::string hex;
            // Gathers the digits up to the closing bracket, then turns each pair into a byte:
            // <0041> gives the bytes 0 and 65.
            for (++i; i < content.size() && content[i] != '>'; ++i)
                if (std::isxdigit(static_cast<unsigned char>(content[i])))
                    hex.push_back(content[i]);
            for (size_t k = 0; k + 1 < hex.size(); k += 2)
                shown->push_back(static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16)));
        } else if (content[i] == '(') {
            for (++i; i < content.size() && content[i] != ')'; ++i) {
                // A backslash makes the next character plain data, so an escaped ")" does not end
                // the string.
                if (content[i] == '\\' && i + 1 < content.size())
                    ++i;
                shown->push_back(content[i]);
            }
        }
    }
    return path;
}

struct Page {
    // Opens the document and builds both font sources from it: fonts from the Font dictionary and
    // embedded from the whole resources. The callback given to EmbeddedFont captures this, so a
    // Page must stay at its address, which Setup ensures by holding it in a unique_ptr.
    Page(const std::string& path, filter::params::PrintParameter* params) : doc(platform::pdf::Document::open(path))
    {
        resources.initDict(doc.pages()[0].get("Resources"), &cache);
        fontDict.initDict(doc.pages()[0].get("Resources").get("Font"), &cache);
        fonts = std::make_unique<GfxFontDict>(nullptr, fontDict.getDict(), params);
        embedded = std::make_unique<EmbeddedFont>(
            1, [this](int) { return resources.isDict() ? resources.getDict() : nullptr; }, params);
    }
    ~Page()
    {
        // The fonts were built from fontDict, so they go before it is freed, and both dictionaries
        // are freed while cache still exists.
        fonts.reset();
        fontDict.free();
        resources.free();
    }
    // writePage shows a single font, so the first entry is the one the codes belong to.
    GfxFont* font() const { return fonts->getFont(0); }
    platform::pdf::Document doc;
    ObjectCache cache;
    Object resources;
    Object fontDict;
    std::unique_ptr<GfxFontDict> fonts;
    std::unique_ptr<EmbeddedFont> embedded;
};

struct Setup {
    Setup()
    {
        // Must come before PrintParameter is given kRc3, which names a file of the stage tree.
        setenv("VORNA_ROOT", VORNA_STAGE_DIR, 1);
        params = std::make_unique<filter::params::PrintParameter>(kRc3);
        dir = std::filesystem::temp_directory_path() / ("glyphs-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::u32string ascii;
        // Codes 33 to 126 make 94 characters; the space is left out because it has no outline to
        // draw.
        for (char32_t c = 33; c < 127; ++c)
            ascii.push_back(c);
        latin = std::make_unique<Page>(
            writePage(dir, "latin", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ascii, &latinCodes),
            params.get());
        std::u32string kanji;
        // Walks upward from U+4E00 and passes over characters the font lacks, so that each of the
        // 1,500 codes has a glyph of its own.
        for (char32_t c = 0x4E00; kanji.size() < 1500; ++c)
            if (platform::text::Font::create("IPAGothic", 10) &&
                platform::text::Font::create("IPAGothic", 10)->hasCharacter(c))
                kanji.push_back(c);
        cjk = std::make_unique<Page>(
            writePage(dir, "cjk", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", kanji, &cjkCodes), params.get());
    }
    ~Setup()
    {
        // The pages go first, since they hold documents opened from the directory and were given
        // params.
        latin.reset();
        cjk.reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<filter::params::PrintParameter> params;
    std::string latinCodes;  // 94 one-byte codes
    std::string cjkCodes;    // 1500 two-byte codes
    std::unique_ptr<Page> latin;
    std::unique_ptr<Page> cjk;
};

Setup& setup()
{
    static Setup s;
    return s;
}

// The strings of a page: kStrings strings, kGlyphs characters in all, taken
// in turn from codes (of width bytes each).
std::vector<std::string> pageStrings(const std::string& codes, int width, int glyphs, int strings)
{
    std::vector<std::string> out(static_cast<size_t>(strings));
    // Codes are taken by whole characters: 94 bytes of width 1 or 3,000 bytes of width 2 give 94
    // or 1,500 distinct ones.
    const int distinct = static_cast<int>(codes.size()) / width;
    for (int g = 0; g < glyphs; ++g) {
        // Starts over when the codes run out, so glyph 94 of the Latin page is its first character
        // again.
        const int k = g % distinct;
        // Spreads the glyphs evenly and in order. With 4,000 glyphs in 300 strings, glyphs 0 to 13
        // go to string 0 (13 * 300 / 4000 = 0) and glyph 14 starts string 1; the last, 3,999,
        // lands in string 299.
        out[static_cast<size_t>(g * strings / glyphs)].append(codes, static_cast<size_t>(k * width),
                                                              static_cast<size_t>(width));
    }
    return out;
}

// Every string through a DrawTextImage as a device does; the glyphs drawn.
int showPage(Page& page, FontCache* cache, const std::vector<std::string>& strings, bool landscape)
{
    GfxFont* font = page.font();
    // 600 dpi in both directions on a page of 612 by 792 points.
    GfxState state(600.0, 600.0, 0.0, 0.0, 612.0, 792.0, 0, 0);
    state.setFont(font, 10);
    int drawn = 0;
    double y = 780;
    for (const std::string& s : strings) {
        if (landscape)
            state.setTextMat(0, 1, -1, 0, 300, y / 2);
        else
            state.setTextMat(1, 0, 0, 1, 20, y);
        state.textMoveTo(0, 0);
        // 300 strings at 2.5 points each run from 780 down to 32.5, so all baselines stay on the
        // page.
        y -= 2.5;
        GString string(s.data(), static_cast<int>(s.size()));
        // One object serves a whole string, so its set-up cost is shared by about 13 glyphs on the
        // 4,000-glyph pages and by 5 on the CJK page.
        DrawTextImage d(&state, font, &string, nullptr, page.embedded.get(), cache, string.getLength(), 1, 2000);
        if (!d.IsOk())
            continue;
        const char* p = s.data();
        int len = static_cast<int>(s.size());
        while (len > 0) {
            CharCode code = 0;
            Unicode u[8];
            int uLen = 0;
            double dx = 0, dy = 0, ox = 0, oy = 0;
            const int n = font->getNextChar(p, len, &code, u, 8, &uLen, &dx, &dy, &ox, &oy);
            // Ends the string when no byte was taken; otherwise len would never reach 0.
            if (n <= 0)
                break;
            // SetData must come first: it hands over the character that MakeFontImageData then
            // makes an image of.
            d.SetData(code, u, uLen, const_cast<char*>(p), dx, dy);
            d.MakeFontImageData(0);
            // Counts the glyph unless isCache holds and isNeedCache does not, which is the case of
            // an image taken from the cache.
            drawn += d.isCache() && !d.isNeedCache() ? 0 : 1;
            benchmark::DoNotOptimize(d.GetBasePtr());
            benchmark::DoNotOptimize(d.GetXPosition(0, 0));
            p += n;
            len -= n;
        }
    }
    return drawn;
}

// Shared body of the page benchmarks. A warm run fills one cache in an untimed pass and keeps it
// for all rounds. A cold run makes a new cache in each round, and making it is part of the time;
// the Latin page still repeats its 94 characters, so a cold page can find glyphs it added itself.
void runPage(benchmark::State& state, Page& page, const std::string& codes, int width, int glyphs, bool warm,
             bool landscape)
{
    const auto strings = pageStrings(codes, width, glyphs, kStrings);
    FontCache warmCache(248, 248, 5000, 4194304);
    warmCache.Enable();
    if (warm)
        showPage(page, &warmCache, strings, landscape);
    int drawn = 0;
    for (auto _ : state) {
        if (warm) {
            drawn = showPage(page, &warmCache, strings, landscape);
        } else {
            FontCache cache(248, 248, 5000, 4194304);
            cache.Enable();
            drawn = showPage(page, &cache, strings, landscape);
        }
    }
    // The figure of the last round, not a sum over rounds.
    state.counters["drawn"] = drawn;
    // The rate is multiplied by the iterations and then inverted, which leaves microseconds per
    // glyph: 4,000 glyphs in 8 ms give 0.008 / (4000 * 1e-6) = 2.
    state.counters["per_glyph_us"] =
        benchmark::Counter(static_cast<double>(glyphs) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Page_Cold(benchmark::State& state)
{
    Setup& s = setup();
    runPage(state, *s.latin, s.latinCodes, 1, kGlyphs, false, false);
}
BENCHMARK(BM_Page_Cold)->Unit(benchmark::kMillisecond);

void BM_Page_Warm(benchmark::State& state)
{
    Setup& s = setup();
    runPage(state, *s.latin, s.latinCodes, 1, kGlyphs, true, false);
}
BENCHMARK(BM_Page_Warm)->Unit(benchmark::kMillisecond);

void BM_Page_Landscape(benchmark::State& state)
{
    Setup& s = setup();
    runPage(state, *s.latin, s.latinCodes, 1, kGlyphs, false, true);
}
BENCHMARK(BM_Page_Landscape)->Unit(benchmark::kMillisecond);

void BM_Page_CJK1500(benchmark::State& state)
{
    Setup& s = setup();
    // 1,500 glyphs from 1,500 codes: no character comes twice, so nothing on the page can be
    // reused from earlier on it.
    runPage(state, *s.cjk, s.cjkCodes, 2, 1500, false, false);
}
BENCHMARK(BM_Page_CJK1500)->Unit(benchmark::kMillisecond);

// Baseline: the text layer alone drawing the page's 4,000 glyphs into a
// frame of the same size, no set-up per string, no cache.
void BM_Baseline_TextLayer4000Glyphs(benchmark::State& state)
{
    auto font = platform::text::Font::create("DejaVuSans", 10);
    std::vector<uint8_t> frame(152 * 152, 0);
    const platform::text::GrayFrame g{frame.data(), 150, 150, 152};
    std::vector<uint32_t> glyphs;
    for (char32_t c = 33; c < 127; ++c)
        glyphs.push_back(font->glyphForCharacter(c));
    for (auto _ : state) {
        for (int i = 0; i < kGlyphs; ++i) {
            // The frame is cleared for every glyph, and that cost belongs to the baseline.
            std::fill(frame.begin(), frame.end(), 0);
            platform::text::drawGlyph(g, *font, glyphs[static_cast<size_t>(i) % glyphs.size()],
                                      platform::gfx::AffineTransform::scaling(600.0 / 72, 600.0 / 72), {}, {4, 4},
                                      platform::text::GlyphPaint::Fill, {});
        }
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_Baseline_TextLayer4000Glyphs)->Unit(benchmark::kMillisecond);

// 5,000 glyphs in 10 fonts; lookups of present keys in a shuffled order.
struct LookupSet {
    LookupSet() : cache(300, 300, 5000, 1u << 30)
    {
        cache.Enable();
        // All tags exist before the first Add, because the calls below pass pointers into this
        // vector and its growth would move the elements.
        for (int f = 0; f < 10; ++f)
            tags.emplace_back(("F" + std::to_string(f)).c_str());
        for (int i = 0; i < 5000; ++i) {
            // Each pair of font and code occurs once: i = 4237 gives font 7 and code 423, and
            // codes run from 0 to 499.
            const int f = i % 10;
            const short code = static_cast<short>(i / 10);
            cache.Add(&tags[static_cast<size_t>(f)], &name, Ref{f + 5, 0}, code, 80, 90, 0, 0, 720, nullptr);
            // The font fills the upper 32 bits and the code the lower ones. Codes are never
            // negative, so widening one cannot spill into the font's half.
            plain[(static_cast<uint64_t>(f) << 32) | static_cast<uint64_t>(code)] = static_cast<unsigned long>(i);
            keys.push_back({f, code});
        }
        // The fixed seed gives both lookup benchmarks the same order, although each builds its own
        // set.
        std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
    }
    FontCache cache;
    GString name{"DejaVuSans"};
    std::vector<GString> tags;
    std::unordered_map<uint64_t, unsigned long> plain;
    std::vector<std::pair<int, short>> keys;
};

void BM_FontCacheLookup_5000(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the number
    // of iterations; the 5,000 entries are added only once.
    static LookupSet set;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [f, code] = set.keys[i++ % set.keys.size()];
        benchmark::DoNotOptimize(
            set.cache.Lookup(&set.tags[static_cast<size_t>(f)], &set.name, Ref{f + 5, 0}, code, 80, 90, 0, 0));
    }
}
BENCHMARK(BM_FontCacheLookup_5000);

void BM_Baseline_UnorderedMap_5000(benchmark::State& state)
{
    static LookupSet set;
    size_t i = 0;
    for (auto _ : state) {
        // The same index arithmetic as in the FontCache case, so it weighs equally on both
        // results.
        const auto& [f, code] = set.keys[i++ % set.keys.size()];
        benchmark::DoNotOptimize(set.plain.find((static_cast<uint64_t>(f) << 32) | static_cast<uint64_t>(code)));
    }
}
BENCHMARK(BM_Baseline_UnorderedMap_5000);

}  // namespace
