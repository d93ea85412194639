// The sheet device drawing a text page at 600 dpi, beside its two parts on
// their own: the interpreter into a counting device, and cairo drawing as
// many glyphs of the same font at the same size into the same sheet.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "filter/bitmap/results.h"
#include "filter/bitmap/sheet_bitmap.h"
#include "filter/bitmap/sheet_output_dev.h"
#include "filter/core/gstring.h"
#include "filter/embfonts/embedded_font.h"
#include "filter/interp/gfx.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/params/print_parameter.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/text/font.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace {

// PDF user space has 72 units to the inch, so 600 / 72 scales points to pixels by 8.33. Both sheet
// sizes and both context scales below derive from this value and have to agree for the two
// drawings to be comparable.
constexpr double kDpi = 600;
constexpr int kLines = 70;
constexpr int kColumns = 90;
// The page content in Fixture spells this size out again as "9 Tf", so a change here needs the
// same change there, or cairo draws glyphs of another size than the interpreter.
constexpr double kSize = 9;
const char* const kFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

std::string lineText(int i)
{
    std::string s;
    const std::string words = "the quick brown fox jumps over a lazy dog while printing sheets of text ";
    while (s.size() < kColumns) {
        s += words;
    }
    s.resize(kColumns);
    s[0] = static_cast<char>('A' + i % 26);
    return s;
}

// The staged root (font aliases), the configuration and an A4 text page.
struct Fixture {
    // Members are initialised in declaration order, and pdf calls root.dir(), so root has to stay
    // above it.
    test_support::TempRoot root;
    filter::params::PrintParameter params{
        "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3"};
    std::filesystem::path pdf = root.dir() / "text-page.pdf";

    Fixture()
    {
        // The ' operator moves down by the leading of 11 before it shows its string. The first
        // baseline is therefore 806 - 11 = 795 and the seventieth 806 - 770 = 36, still on the
        // page.
        std::string content = "BT /F1 9 Tf 11 TL 36 806 Td\n";
        for (int i = 0; i < kLines; ++i) {
            content += "(" + lineText(i) + ") '\n";
        }
        content += "ET\n";
        pdf_files::PdfBuilder b = pdf_files::onePage(content);
        // The object numbers tie the page together: page 3 refers to content stream 4 and to font
        // 5, which is defined next.
        b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
                    "/Resources << /Font << /F1 5 0 R >> >> >>");
        b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
        b.write(pdf);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

// The sheet and the document are made once: both sides then time drawing
// alone, since clearing a 134 MB sheet costs the same on either.
void BM_SheetDeviceTextPage(benchmark::State& state)
{
    // Adding 1 before the cast keeps the partial last pixel: 595 points make 4958.33 pixels and
    // give 4959, 842 points make 7016.67 and give 7017.
    const int w = static_cast<int>(595 * kDpi / 72 + 1);
    const int h = static_cast<int>(842 * kDpi / 72 + 1);
    std::unique_ptr<filter::bitmap::SheetBitmap> sheet;
    if (filter::bitmap::SheetBitmap::create(w, h, filter::bitmap::SheetBitmap::Kind::RGB, &sheet) !=
        filter::bitmap::kBitmapOk) {
        state.SkipWithError("no sheet");
        return;
    }
    platform::gfx::Context& ctx = sheet->context();
    // Scaled once before the loop, since each further call would multiply the scale already set.
    ctx.scaleCTM(kDpi / 72, kDpi / 72);
    GString name(fixture().pdf.c_str());
    PDFReference doc(&name, nullptr, nullptr, &fixture().params);
    PDFPage* p = doc.GetCatalog()->GetPage(1);
    // The lambda holds doc by reference, so doc has to be declared first and outlive fonts.
    EmbeddedFont fonts(
        1, [&doc](int n) { return doc.GetCatalog()->GetPage(n)->resourceDict(); }, &fixture().params);
    for (auto _ : state) {
        // Each iteration gets a new device and interpreter but draws over the same sheet, which is
        // not cleared in between.
        filter::bitmap::SheetOutputDev dev(ctx, {}, &fonts);
        Gfx gfx(&dev, 1, p, 72, p->GetMediaBox(), p->IsCropBox(), p->GetCropBox(), 0, &fixture().params);
        gfx.display(p->GetContents(), 1);
    }
    benchmark::DoNotOptimize(sheet->data());
}
BENCHMARK(BM_SheetDeviceTextPage)->Unit(benchmark::kMillisecond);

void BM_InterpreterCountTextPage(benchmark::State& state)
{
    for (auto _ : state) {
        // Here the document is opened inside the timed loop, so the figure includes opening it and
        // finding the page as well as interpreting.
        GString name(fixture().pdf.c_str());
        PDFReference doc(&name, nullptr, nullptr, &fixture().params);
        PDFPage* p = doc.GetCatalog()->GetPage(1);
        test_support::RecordingOutputDev dev(nullptr, test_support::RecordingOutputDev::Mode::Count);
        {
            // The inner block ends the interpreter before the device's count is read.
            Gfx gfx(&dev, 1, p, 72, p->GetMediaBox(), p->IsCropBox(), p->GetCropBox(), 0, &fixture().params);
            gfx.display(p->GetContents(), 1);
        }
        benchmark::DoNotOptimize(dev.calls());
    }
}
BENCHMARK(BM_InterpreterCountTextPage)->Unit(benchmark::kMillisecond);

// cairo's own text drawing of the same number of glyphs.
void BM_CairoGlyphsTextPage(benchmark::State& state)
{
    std::ifstream in(kFontFile, std::ios::binary);
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>());
    // This object maps characters to glyph numbers while the face draws them. Both come from the
    // same file, so the numbers fit the face.
    const auto font = platform::text::Font::createFromProgram(bytes, kSize);
    const auto face = platform::text::loadDrawingFace(kFontFile);
    if (!font || !face) {
        state.SkipWithError("font not loaded");
        return;
    }
    std::vector<platform::gfx::GlyphRun> runs;
    for (int i = 0; i < kLines; ++i) {
        platform::gfx::GlyphRun run;
        run.face = face;
        run.fontSize = kSize;
        run.color = {0, 0, 0, 1};
        double x = 0;
        for (char c : lineText(i)) {
            run.glyphs.push_back({font->glyphForCharacter(static_cast<unsigned char>(c)), {x, 0}});
            // A fixed step of 5 points replaces the font's own widths: the ninetieth glyph starts
            // at 445, within the page from a left edge of 36.
            x += 5;
        }
        runs.push_back(std::move(run));
    }
    const int w = static_cast<int>(595 * kDpi / 72 + 1);
    const int h = static_cast<int>(842 * kDpi / 72 + 1);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0xFF);
    auto ctx = platform::gfx::Context::createBitmap(pixels.data(), w, h, static_cast<size_t>(w) * 4,
                                                    platform::gfx::PixelLayout::RGBX);
    ctx->scaleCTM(kDpi / 72, kDpi / 72);
    ctx->setShouldAntialias(false);
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            // The i + 1 repeats the move the ' operator makes before its first line, so the
            // baselines match the PDF page's.
            ctx->setTextPosition(36, 806 - 11.0 * (i + 1));
            ctx->showGlyphs(runs[static_cast<size_t>(i)]);
        }
    }
    benchmark::DoNotOptimize(pixels.data());
}
BENCHMARK(BM_CairoGlyphsTextPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
