// The page-language device's text at 600 dpi, 6 points, on a warm glyph
// cache: a page of 4,000 glyphs in 300 strings through KLXTextOutput, and
// one cached glyph placed ("X", "Y", "dbI"), beside the glyph layer alone on
// the same strings and a copy of the placement's bytes.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "filter/clip/clip.h"
#include "filter/clip/device_gstate.h"
#include "filter/embfonts/embedded_font.h"
#include "filter/glyphs/draw_text_image.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/testing/offline_job.h"
#include "filter/pagedev/text_output.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/params/print_parameter.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/pdffonts/gfx_font_dict.h"
#include "platform/gfx/context.h"
#include "platform/pdf/document.h"
#include "platform/text/font_program.h"
#include "platform/text/glyph.h"

namespace {

// Measures text output at three depths: whole pages through the device's text code, the glyph
// layer by itself, and a single placement, with a plain byte copy as the floor. One shared Setup
// writes a small PDF, opens it again and takes from it the font and the character codes that the
// test strings are made of. Each benchmark that draws builds its own Device, whose glyph cache
// starts empty, and shows the page once before its timed loop to fill that cache.
constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";
constexpr int kStrings = 300;
constexpr int kGlyphs = 4000;
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The memory writer is emptied this often, so the stream stays small.
constexpr int kClearEvery = 4096;
// DejaVu Sans's box is 2.8 em wide: at 6 points its frame (140 pixels)
// fits the 150 pixels a cached glyph may take at 600 dpi.
constexpr double kFontSize = 6;

// A page showing the printable ASCII characters once, DejaVu Sans embedded
// by cairo; the shown one-byte codes go to *shown.
std::string writePage(const std::filesystem::path& dir, std::string* shown)
{
    const std::string path = (dir / "latin.pdf").string();
    std::ifstream in(kFontFile, std::ios::binary);
    const auto program = platform::text::FontProgram::load(
        std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    auto context = platform::gfx::Context::createPDF(path, platform::gfx::Rect::make(0, 0, 612, 792));
    platform::gfx::GlyphRun run;
    // Loaded from the same file as program above, because the glyph indexes looked up there only
    // fit that font.
    run.face = platform::text::loadDrawingFace(kFontFile);
    run.fontName = "latin";
    run.fontSize = 10;
    // Codes 33 to 126, so 94 glyphs without the space, at x offsets 0 to 93. Where they land does
    // not matter, as only the codes and the embedded font are used later.
    for (char32_t c = 33; c < 127; ++c)
        run.glyphs.push_back({program->charIndex(c), {static_cast<double>(c - 33), 0}});
    context->beginPage();
    context->setTextPosition(10, 400);
    context->showGlyphs(run);
    context->endPage();
    // The context must be closed before the file is opened again below, so that the PDF is
    // complete on disk.
    context->close();

    auto doc = platform::pdf::Document::open(path);
    PDFStream contents(doc.pages()[0], "Contents");
    std::string content;
    contents.reset();
    // c is an int so that the end mark -1 stays distinct from a byte of 0xFF.
    for (int c; (c = contents.getChar()) != -1;)
        content.push_back(static_cast<char>(c));
    shown->clear();
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '<' && i + 1 < content.size() && content[i + 1] != '<') {
            std::string hex;
            // Collects digits up to the closing bracket and drops spaces and line breaks between
            // them. i stops on the bracket and the outer loop steps past it.
            for (++i; i < content.size() && content[i] != '>'; ++i)
                if (std::isxdigit(static_cast<unsigned char>(content[i])))
                    hex.push_back(content[i]);
            // Two digits make one code: "2122" gives 0x21 and 0x22. A single digit left at the end
            // is dropped.
            for (size_t k = 0; k + 1 < hex.size(); k += 2)
                shown->push_back(static_cast<char>(std::stoi(hex.substr(k, 2), nullptr, 16)));
        }
    }
    return path;
}

// What the drawing benchmarks share: the opened PDF, its fonts and the strings to show. The
// embedded-font callback captures this, so the object must stay at one address, which the static
// in setup() ensures.
struct Setup {
    Setup()
    {
        // Set before anything else is built, so that code reading VORNA_ROOT finds the stage.
        setenv("VORNA_ROOT", VORNA_STAGE_DIR, 1);
        params = std::make_unique<filter::params::PrintParameter>(kRc3);
        // The process id in the name keeps two runs at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("pagedev-text-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // writePage also fills codes, which must not be empty when the strings are dealt out
        // below, since its size is the divisor there.
        doc = platform::pdf::Document::open(writePage(dir, &codes));
        resources.initDict(doc.pages()[0].get("Resources"), &cache);
        // Must come before fonts is made, which reads this dictionary.
        fontDict.initDict(doc.pages()[0].get("Resources").get("Font"), &cache);
        fonts = std::make_unique<GfxFontDict>(nullptr, fontDict.getDict(), params.get());
        embedded = std::make_unique<EmbeddedFont>(
            1, [this](int) { return resources.isDict() ? resources.getDict() : nullptr; }, params.get());
        // Deals the glyphs out evenly and in order, going round the codes again and again. g from
        // 0 to 13 goes to string 0 (13 * 300 / 4000 = 0) and 14 to 26 to string 1, so a string
        // holds 13 or 14 glyphs.
        for (int g = 0; g < kGlyphs; ++g)
            strings[static_cast<size_t>(g * kStrings / kGlyphs)].push_back(
                codes[static_cast<size_t>(g) % codes.size()]);
    }
    // The font objects go first, because they were built over the dictionaries freed after them.
    ~Setup()
    {
        embedded.reset();
        fonts.reset();
        fontDict.free();
        resources.free();
        std::filesystem::remove_all(dir);
    }
    GfxFont* font() const { return fonts->getFont(0); }

    std::filesystem::path dir;
    std::unique_ptr<filter::params::PrintParameter> params;
    std::string codes;
    platform::pdf::Document doc;
    ObjectCache cache;
    Object resources;
    Object fontDict;
    std::unique_ptr<GfxFontDict> fonts;
    std::unique_ptr<EmbeddedFont> embedded;
    std::vector<std::string> strings = std::vector<std::string>(kStrings);
};

// Built on the first call and kept until the program ends. The Device constructor makes that call
// ahead of the timed loop, so the building is not measured.
Setup& setup()
{
    static Setup s;
    return s;
}

// The device's pieces over a writer into memory, at 600 dpi.
struct Device {
    // Members are built in the order they are declared, not in the order of this list, so job,
    // writer, clip and the caches must stay declared above what is built from them. The 5100 x
    // 6600 pixels match the state's 612 x 792 points: 612 / 72 * 600 = 5100.
    Device()
        : job(filter::job::testing::makeOfflineJob()), writer(job.get()), gstate(&writer, &clip, true, 5100, 6600),
          stateCache(&writer, *job, 0), glyphCache(KLXTextOutput::makeGlyphCache(600)),
          text(writer, gstate, stateCache, *job, *glyphCache, setup().embedded.get(), false)
    {
        state.setFont(setup().font(), kFontSize);
        text.setPageNumber(1);
    }
    using KLXTextOutput = filter::pagedev::KLXTextOutput;
    std::unique_ptr<filter::job::GlobalVPParams> job;
    filter::pagelang::testing::MemoryWriter writer;
    Clip clip;
    filter::clip::DeviceGState gstate;
    PrinterCStatus stateCache;
    std::unique_ptr<FontCache> glyphCache;
    KLXTextOutput text;
    GfxState state{600.0, 600.0, 0.0, 0.0, 612.0, 792.0, 0, 0};
};

void showPage(Device& d)
{
    double y = 780;
    for (const std::string& s : setup().strings) {
        d.state.setTextMat(1, 0, 0, 1, 20, y);
        d.state.textMoveTo(0, 0);
        y -= 2.5;
        GString string(s.data(), static_cast<int>(s.size()));
        d.text.drawString(&d.state, &string);
    }
}

// The device's whole text on a warm cache: per string the renderer, the
// walk, colour and placement.
void BM_DevicePageWarm(benchmark::State& st)
{
    Device d;
    // This untimed pass fills the cache of this Device, so the loop meets glyphs that were already
    // shown.
    showPage(d);
    for (auto _ : st) {
        // Without this the stream in memory would grow with each iteration.
        d.writer.clear();
        showPage(d);
    }
    st.SetItemsProcessed(st.iterations() * kGlyphs);
}
BENCHMARK(BM_DevicePageWarm)->Unit(benchmark::kMillisecond);

// The glyph layer alone on the same strings and cache: per string the
// renderer, per glyph the cache lookup.
void BM_GlyphLayerPageWarm(benchmark::State& st)
{
    Device d;
    showPage(d);
    GfxFont* font = setup().font();
    for (auto _ : st) {
        double y = 780;
        for (const std::string& s : setup().strings) {
            d.state.setTextMat(1, 0, 0, 1, 20, y);
            d.state.textMoveTo(0, 0);
            y -= 2.5;
            GString string(s.data(), static_cast<int>(s.size()));
            DrawTextImage g(&d.state, font, &string, nullptr, setup().embedded.get(), d.glyphCache.get(),
                            string.getLength(), 1);
            for (size_t i = 0; i < s.size(); ++i) {
                CharCode code = 0;
                Unicode u[8];
                int uLen = 0;
                double dx = 0, dy = 0, ox = 0, oy = 0;
                // Reads one byte at a time, as the strings hold one-byte codes. The 8 is the room
                // in u.
                font->getNextChar(s.data() + i, 1, &code, u, 8, &uLen, &dx, &dy, &ox, &oy);
                g.SetData(code, u, uLen, const_cast<char*>(s.data() + i), dx, dy);
                g.MakeFontImageData(0);
                // Uses the result, so the compiler cannot drop the work as unneeded.
                benchmark::DoNotOptimize(g.GetID());
            }
        }
    }
    st.SetItemsProcessed(st.iterations() * kGlyphs);
}
BENCHMARK(BM_GlyphLayerPageWarm)->Unit(benchmark::kMillisecond);

// One cached glyph placed: position, range test, "X", "Y", "dbI".
void BM_PlaceCachedGlyph(benchmark::State& st)
{
    Device d;
    showPage(d);
    GfxFont* font = setup().font();
    const std::string s = setup().strings[0].substr(0, 1);
    GString string(s.data(), 1);
    d.state.setTextMat(1, 0, 0, 1, 20, 400);
    d.state.textMoveTo(0, 0);
    DrawTextImage g(&d.state, font, &string, nullptr, setup().embedded.get(), d.glyphCache.get(), 1, 1);
    CharCode code = 0;
    Unicode u[8];
    int uLen = 0;
    double dx = 0, dy = 0, ox = 0, oy = 0;
    font->getNextChar(s.data(), 1, &code, u, 8, &uLen, &dx, &dy, &ox, &oy);
    g.SetData(code, u, uLen, const_cast<char*>(s.data()), dx, dy);
    g.MakeFontImageData(0);
    // Checked before timing, since the loop is meant to measure the placing of a cached glyph and
    // nothing else.
    if (!g.isCache()) {
        st.SkipWithError("the glyph is not cached");
        return;
    }
    double x = 0;
    int n = 0;
    for (auto _ : st) {
        d.text.DrawStringDrawCache(&g, x, 0);
        x += 0.6;
        // x climbs to 4095 * 0.6 = 2457 and then starts over as the writer is emptied. The
        // clearing is timed too, but its cost is spread over 4096 placements.
        if (++n == kClearEvery) {
            n = 0;
            x = 0;
            d.writer.clear();
        }
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_PlaceCachedGlyph);

// Baseline: the placement's bytes (about 16) appended to a buffer.
void BM_CopyPlacementBytes(benchmark::State& st)
{
    // The literal is split after each \x1d because a hex escape would otherwise take in the digits
    // that follow it. It holds 18 bytes, and sizeof counts the closing null as a 19th, hence the -
    // 1 below.
    const char bytes[] = "\x1d"
                         "1234X\x1d"
                         "5678Y\x1d"
                         "12dbI";
    std::vector<char> out(sizeof bytes * kClearEvery);
    size_t at = 0;
    for (auto _ : st) {
        std::memcpy(out.data() + at, bytes, sizeof bytes - 1);
        at += sizeof bytes - 1;
        // Goes back to the start when another full entry might not fit, so the next memcpy stays
        // inside the buffer of 19 * 4096 bytes.
        if (at + sizeof bytes > out.size())
            at = 0;
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_CopyPlacementBytes);

}  // namespace
