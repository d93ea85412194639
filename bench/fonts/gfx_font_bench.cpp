// PDF font objects: a page's five fonts built from their dictionaries beside
// converting those dictionaries, and strings decoded with getNextChar beside
// a plain table walk (simple fonts) and the CMap alone (CID fonts).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "filter/fonts/cmap.h"
#include "filter/params/print_parameter.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "filter/pdffonts/gfx_font.h"
#include "filter/pdffonts/gfx_font_dict.h"
#include "pdf_files.h"
#include "platform/core/encoding.h"
#include "platform/pdf/document.h"

namespace {

// Measures building font objects and decoding strings with them, each beside a cheaper baseline
// that handles the same input. One small PDF is written, opened and converted on the first call of
// page(), and the benchmarks that need it share that instance. The decoding cases build a
// GfxFontDict from the shared dictionary, pick a font by its resource name and pass it with a text
// to decodeAll. The texts are generated to fit the encodings of the fonts they are meant for.
constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

// A page with five fonts as office documents carry them, none embedded: a
// standard font, an alias with widths, Differences with a ToUnicode map,
// and two Type 0 fonts (Japanese, Identity).
struct Page {
    Page()
    {
        // Set before PrintParameter gets kRc3, since that path is found in the stage tree only
        // beneath VORNA_STAGE_DIR.
        setenv("VORNA_ROOT", VORNA_STAGE_DIR, 1);
        params = std::make_unique<filter::params::PrintParameter>(kRc3);
        std::string widths;
        // Gives 224 widths, one for each code from FirstChar 32 to LastChar 255: code 32 gets 282
        // and code 255 gets 505.
        for (int i = 32; i < 256; ++i)
            widths += std::to_string(250 + i) + " ";
        pdf_files::PdfBuilder b = pdf_files::onePage("");
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << "
                    "/F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R >> >> >>");
        b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        b.object(6, "<< /Type /Font /Subtype /TrueType /BaseFont /ArialMT /Encoding /WinAnsiEncoding /FirstChar 32 "
                    "/LastChar 255 /Widths [" +
                        widths + "] /FontDescriptor << /Flags 32 /Ascent 905 /Descent -212 /CapHeight 716 >> >>");
        // Differences number onward from 128, so bullet is code 128 and quotedblright is code 132.
        b.object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [128 /bullet "
                    "/endash /emdash /quotedblleft /quotedblright] >> /ToUnicode 10 0 R >>");
        // In this W form CIDs 231 to 632 are 500 wide, and the others fall back to the DW of 1000.
        b.object(8, "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /90ms-RKSJ-H /DescendantFonts [<< "
                    "/Subtype /CIDFontType0 /BaseFont /MS-Mincho /CIDSystemInfo << /Registry (Adobe) /Ordering "
                    "(Japan1) /Supplement 2 >> /DW 1000 /W [231 632 500] >>] >>");
        // Mixes both W forms: CIDs 1, 2 and 3 get 500, 600 and 700, CIDs 10 to 200 get 550, and
        // the rest take 1000.
        b.object(9, "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Some-Font /Encoding /Identity-H "
                    "/DescendantFonts [<< /Subtype /CIDFontType2 /BaseFont /ABCDEF+Some-Font /CIDSystemInfo << "
                    "/Registry (Adobe) /Ordering (Identity) >> /DW 1000 /W [1 [500 600 700] 10 200 550] "
                    "/CIDToGIDMap 11 0 R >>] /ToUnicode 10 0 R >>");
        // The ToUnicode map named by both F3 and F5. It maps code 0001 to U+0041 and counts up
        // from there, so 0003 becomes U+0043.
        b.stream(10, "",
                 "1 begincodespacerange <0000> <FFFF> endcodespacerange 1 beginbfrange <0001> <00FF> <0041> "
                 "endbfrange");
        std::string map;
        // An identity CIDToGIDMap of 1,000 big-endian pairs: CID 300 is stored as the bytes 1 and
        // 44.
        for (int i = 0; i < 1000; ++i)
            map += {static_cast<char>(i >> 8), static_cast<char>(i)};
        b.stream(11, "", map);
        // The process id keeps two runs at the same time out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("gfx-font-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        b.write(dir / "page.pdf");
        doc = platform::pdf::Document::open((dir / "page.pdf").string());
        // The unconverted value is kept as well, because the conversion baseline starts from it
        // while the font benchmarks start from fontDict.
        fonts = doc.pages()[0].get("Resources").get("Font");
        fontDict.initDict(fonts, &cache);
    }
    ~Page()
    {
        // Freed here while cache, through which it was converted, is still alive.
        fontDict.free();
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::unique_ptr<filter::params::PrintParameter> params;
    platform::pdf::Document doc;
    platform::pdf::Value fonts;
    ObjectCache cache;
    Object fontDict;
};

Page& page()
{
    // Built on first use, so a run filtered down to the plain table walk never writes the PDF. Its
    // destructor removes the directory at exit.
    static Page p;
    return p;
}

// Baseline of makeFont: converting the five font dictionaries (with their
// descendants and streams), which a page does before any font is made.
void BM_ConvertFontDictionaries(benchmark::State& state)
{
    Page& p = page();
    for (auto _ : state) {
        // A new cache each round keeps results of an earlier round from shortening the conversion,
        // and dict is freed before that cache goes away.
        ObjectCache cache;
        Object dict;
        dict.initDict(p.fonts, &cache);
        benchmark::DoNotOptimize(dict.getDict());
        dict.free();
    }
}
BENCHMARK(BM_ConvertFontDictionaries)->Unit(benchmark::kMicrosecond);

void BM_MakeFont_FivePageFonts(benchmark::State& state)
{
    Page& p = page();
    for (auto _ : state) {
        GfxFontDict fonts(nullptr, p.fontDict.getDict(), p.params.get());
        // Index 4 is the last of the five fonts, counting from 0.
        benchmark::DoNotOptimize(fonts.getFont(4));
    }
}
BENCHMARK(BM_MakeFont_FivePageFonts)->Unit(benchmark::kMicrosecond);

std::string latinText()
{
    std::string s;
    // 7 and 95 share no factor, so the text steps through all 95 printable codes from 32 to 126
    // before repeating: 32, 39, 46 and on to 123, then 35.
    for (int i = 0; i < 4096; ++i)
        s.push_back(static_cast<char>(32 + (i * 7) % 95));
    return s;
}

// Decodes the whole string once per round. Each call reports how many bytes it took, and the
// pointer and remaining length move by that amount, so one- and two-byte codes can be mixed; the
// loop ends only because each call takes at least one byte.
void decodeAll(benchmark::State& state, GfxFont* font, const std::string& s)
{
    int64_t chars = 0;
    for (auto _ : state) {
        const char* p = s.data();
        int len = static_cast<int>(s.size());
        double advance = 0;
        while (len > 0) {
            CharCode code;
            Unicode u[8];
            int uLen;
            double dx, dy, ox, oy;
            const int n = font->getNextChar(p, len, &code, u, 8, &uLen, &dx, &dy, &ox, &oy);
            // Folds width and Unicode into one sum, which is handed to DoNotOptimize so that
            // neither result can be discarded.
            advance += dx + u[0] * uLen;
            p += n;
            len -= n;
            ++chars;
        }
        benchmark::DoNotOptimize(advance);
    }
    // The library wants the total over all rounds, which is why chars is never reset inside the
    // loop.
    state.SetItemsProcessed(chars);
}

// Baseline of a simple font: a byte's width and Unicode from two plain tables.
void BM_PlainTableWalk(benchmark::State& state)
{
    const std::string s = latinText();
    double widths[256];
    unsigned unicode[256];
    for (int i = 0; i < 256; ++i) {
        widths[i] = i * 0.001;
        unicode[i] = static_cast<unsigned>(i);
    }
    int64_t chars = 0;
    for (auto _ : state) {
        double advance = 0;
        for (unsigned char c : s) {
            // Two loads and an addition per byte: 'A', code 65, adds 0.065 + 65.
            advance += widths[c] + unicode[c];
            ++chars;
        }
        benchmark::DoNotOptimize(advance);
    }
    state.SetItemsProcessed(chars);
}
BENCHMARK(BM_PlainTableWalk);

void BM_GetNextChar_SimpleFont(benchmark::State& state)
{
    Page& p = page();
    GfxFontDict fonts(nullptr, p.fontDict.getDict(), p.params.get());
    // Argument 0 decodes with F2, which has a Widths array, and argument 1 with F3, which has
    // Differences and a ToUnicode map.
    decodeAll(state, fonts.lookup(state.range(0) == 0 ? "F2" : "F3"), latinText());
}
BENCHMARK(BM_GetNextChar_SimpleFont)->Arg(0)->Arg(1);

std::string japaneseText()
{
    std::string utf8;
    // Every eight characters are seven kana or kanji and one "a". In the Windows Japanese encoding
    // that is 7 * 2 + 1 = 15 bytes, so the 512 characters become 960 bytes and the decoder must
    // switch between code lengths.
    for (int i = 0; i < 512; ++i)
        utf8 += i % 8 == 7 ? "a" : i % 2 ? "\xE6\x97\xA5" : "\xE3\x81\x82";  // 日, あ, a
    return platform::core::convertText(utf8, platform::core::kEncodingUTF8, platform::core::kEncodingWindowsJapanese)
        .value();
}

// Baseline of a CID font: the CMap's own decoding of the same bytes.
void BM_CMapGetCID_90msRksj(benchmark::State& state)
{
    Page& p = page();
    GfxFontDict fonts(nullptr, p.fontDict.getDict(), p.params.get());
    GString coll("Adobe-Japan1"), name("90ms-RKSJ-H");
    // The same collection and encoding as F4, so the difference from decoding with F4 is the work
    // done around the CMap. The reference taken here is given back after the loop.
    CMap* cmap = p.params->GetFont()->getCMap(&coll, &name);
    const std::string s = japaneseText();
    int64_t chars = 0;
    for (auto _ : state) {
        const char* q = s.data();
        int len = static_cast<int>(s.size());
        unsigned sum = 0;
        while (len > 0) {
            int n;
            sum += cmap->getCID(q, len, &n);
            q += n;
            len -= n;
            ++chars;
        }
        benchmark::DoNotOptimize(sum);
    }
    cmap->decRefCnt();
    state.SetItemsProcessed(chars);
}
BENCHMARK(BM_CMapGetCID_90msRksj);

void BM_GetNextChar_CIDFont(benchmark::State& state)
{
    Page& p = page();
    GfxFontDict fonts(nullptr, p.fontDict.getDict(), p.params.get());
    if (state.range(0) == 0) {
        decodeAll(state, fonts.lookup("F4"), japaneseText());
    } else {
        std::string s;
        // Two-byte codes with a high byte of 0 and a low byte from 1 to 250, so each lies inside
        // the ToUnicode range 0001 to 00FF. For i = 20 the low byte is 1 + 260 % 250 = 11.
        for (int i = 0; i < 2048; ++i)
            s += {static_cast<char>(0), static_cast<char>(1 + (i * 13) % 250)};
        decodeAll(state, fonts.lookup("F5"), s);
    }
}
BENCHMARK(BM_GetNextChar_CIDFont)->Arg(0)->Arg(1);

}  // namespace
