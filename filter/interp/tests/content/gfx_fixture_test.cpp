// Every page of the fixture set runs through the document layer and the
// interpreter into the recording device: hand-written pages, a page drawn
// by cairo's PDF surface, the page-tree fixtures, the kept PDF fuzz inputs
// and documentation PDFs found on the machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/interp/gfx.h"
#include "filter/jobrun/pdf_reference.h"
#include "page_tree_fixtures.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/gfx/path.h"
#include "platform/text/font.h"
#include "test_support/fuzz_run.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// Runs PDF files through PDFReference and Gfx into a RecordingOutputDev and checks what the device
// was told. Two builders draw pages through the platform's PDF context; the page with text and an
// image must reproduce a stored log exactly. The broad test gathers paths from several sources and
// hands them to runDocument, which sums a Totals over the pages it read and checks on each page
// that state saves and restores balance. The small known pages must also paint something, while
// fuzz inputs and found documents may yield nothing at all.
struct Totals {
    uint64_t calls = 0;
    uint64_t paints = 0;
    int pages = 0;
};

// Interprets up to maxPages pages of the file.
Totals runDocument(const fs::path& path, int maxPages)
{
    Totals t;
    GString name(path.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    // A file that does not open gives zero pages and is no failure here. Callers that need the
    // document must check pages themselves, as the loop over the known pages does.
    if (doc.isOk() == 0) {
        return t;
    }
    PDFCatalog* catalog = doc.GetCatalog();
    // Page numbers start at 1. With 12 pages and a maxPages of 5, pages 1 to 5 are run.
    for (int n = 1; n <= catalog->GetNumPages() && n <= maxPages; ++n) {
        PDFPage* page = catalog->GetPage(n);
        // Each page gets its own recorder, so a missing restore on one page cannot be hidden by a
        // surplus one on the next.
        test_support::RecordingOutputDev dev(nullptr, test_support::RecordingOutputDev::Mode::Count);
        {
            // The inner block destroys the interpreter before the counts are read, so whatever it
            // still sends to the device on its way out is included.
            Gfx gfx(&dev, n, page, 72, page->GetMediaBox(), page->IsCropBox(), page->GetCropBox(), page->GetRotate(),
                    nullptr);
            gfx.saveState();
            gfx.display(page->GetContents(), 1);
            gfx.restoreState();
        }
        // This is the one check that applies to any input, however damaged: the device must see as
        // many restores as saves.
        EXPECT_EQ(dev.count("saveState"), dev.count("restoreState")) << path << " page " << n;
        t.calls += dev.calls();
        // Only path painting counts here. A page that shows nothing but text or images has calls
        // but no paints.
        t.paints += dev.count("fill") + dev.count("eoFill") + dev.count("stroke");
        ++t.pages;
    }
    return t;
}

// The order of the calls decides what is tested: the curve is stroked before the clip is set, so
// only the even-odd fill is cut to the 30 x 30 square. That square lies in the moved and rotated
// space, because the clip follows the two CTM changes.
fs::path cairoPage(const fs::path& folder)
{
    using namespace platform::gfx;
    const fs::path path = folder / "cairo.pdf";
    auto ctx = Context::createPDF(path.string(), Rect::make(0, 0, 200, 200));
    EXPECT_NE(ctx, nullptr);
    ctx->beginPage();
    ctx->setFillColor({1, 0, 0, 1});
    ctx->fillRect(Rect::make(10, 10, 50, 50));
    ctx->saveGState();
    ctx->translateCTM(100, 100);
    ctx->rotateCTM(0.5);
    Path p;
    p.moveTo({0, 0});
    p.curveTo({20, 40}, {40, 40}, {60, 0});
    p.closeSubpath();
    ctx->setStrokeColor({0, 0, 1, 1});
    ctx->setLineWidth(3);
    ctx->strokePath(p);
    ctx->clipToRect(Rect::make(0, 0, 30, 30));
    ctx->setAlpha(0.5);
    ctx->fillPath(p, FillRule::EvenOdd);
    ctx->restoreGState();
    ctx->endPage();
    // The document has to be closed without error before its path is handed out, since the caller
    // checks and reads the file straight away.
    EXPECT_EQ(ctx->close(), 0);
    return path;
}

// A page with a line of text, vector art and a 4 x 2 image, as the drawing
// library writes it.
fs::path cairoMixedPage(const fs::path& folder)
{
    using namespace platform::gfx;
    const fs::path path = folder / "cairo-mixed.pdf";
    auto ctx = Context::createPDF(path.string(), Rect::make(0, 0, 300, 200));
    EXPECT_NE(ctx, nullptr);
    ctx->beginPage();
    ctx->setFillColor({0, 0.5, 0, 1});
    ctx->fillRect(Rect::make(20, 20, 100, 40));
    Path p;
    p.moveTo({150, 20});
    p.curveTo({170, 80}, {230, 80}, {250, 20});
    p.closeSubpath();
    ctx->setStrokeColor({1, 0, 0, 1});
    ctx->setLineWidth(4);
    ctx->strokePath(p);

    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    GlyphRun run;
    // The face for drawing comes from a fixed path, so the test needs that font installed. The
    // shaping font below is a second object, used only to turn characters into glyph numbers.
    run.face = platform::text::loadDrawingFace(font);
    EXPECT_NE(run.face, nullptr) << font;
    run.fontName = "DejaVuSans";
    run.fontSize = 18;
    const auto shaped = platform::text::Font::create("DejaVuSans", 18);
    EXPECT_NE(shaped, nullptr);
    double x = 0;
    // Glyphs are placed 12 units apart whatever their real widths, so the five letters start at x
    // = 0, 12, 24, 36 and 48. The cast to char32_t is enough because the letters are ASCII.
    for (const char c : std::string("Vorna")) {
        run.glyphs.push_back({shaped != nullptr ? shaped->glyphForCharacter(static_cast<char32_t>(c)) : 0, {x, 0}});
        x += 12;
    }
    ctx->setTextPosition(20, 150);
    ctx->showGlyphs(run);

    // Two rows of red, green, blue and white pixels.
    const uint8_t pixels[2][16] = {{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255},
                                   {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    // A row is 16 bytes, four pixels of four bytes, which is what sizeof pixels[0] passes as the
    // stride. Drawn at 80 x 40, each pixel covers 20 x 20 units.
    ctx->drawImage(Rect::make(200, 120, 80, 40),
                   Image::fromPixels(pixels, 4, 2, sizeof pixels[0], PixelLayout::RGBAPremultipliedLast, false));
    ctx->endPage();
    EXPECT_EQ(ctx->close(), 0);
    return path;
}

TEST(GfxFixtures, ACairoPageWithTextArtAndAnImageMatchesItsReviewedLog)
{
    test_support::TempRoot root;
    const fs::path file = cairoMixedPage(root.dir());
    // The PDF is checked by qpdf first, so that a badly written file is not mistaken for a fault
    // of the interpreter.
    ASSERT_TRUE(pdf_files::qpdfCheck(file));
    GString name(file.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    ASSERT_EQ(doc.isOk(), 1);
    ASSERT_EQ(doc.GetNumPages(), 1);
    PDFPage* page = doc.GetCatalog()->GetPage(1);
    test_support::RecordingOutputDev dev;
    {
        Gfx gfx(&dev, 1, page, 72, page->GetMediaBox(), page->IsCropBox(), page->GetCropBox(), page->GetRotate(),
                nullptr);
        gfx.saveState();
        gfx.display(page->GetContents(), 1);
        gfx.restoreState();
    }
    const fs::path golden = fs::path(VORNA_INTERP_GOLDEN_DIR) / "cairo_mixed_page.log";
    // With the variable set, the log just recorded becomes the expected one. The test then reports
    // itself as skipped, because nothing was compared.
    if (std::getenv("VORNA_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(golden, std::ios::binary) << dev.text();
        GTEST_SKIP() << "rewrote " << golden;
    }
    std::ifstream in(golden, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. A golden file that cannot be opened reads as an empty string, so any recorded
    // text then fails the comparison.
    const std::string want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(dev.text(), want);
}

TEST(GfxFixtures, EveryFixturePageInterpretsIntoTheRecordingDevice)
{
    test_support::TempRoot root;
    // Each page ends up filling or stroking a path, which the paints check below relies on. The
    // third needs its closing rectangle for that, as its text is not counted.
    const std::vector<std::string> contents = {
        "q 1 0 0 rg 10 10 100 100 re f Q 0 0 1 RG 2 w 10 10 m 200 200 l S",
        "0.5 g 50 50 m 100 150 150 150 200 50 c h f* 10 10 50 50 re W n 0 0 300 300 re f",
        "BT /F1 12 Tf 10 10 Td (text draws nothing yet) Tj ET 0 0 1 1 re B",
        "q 0.5 0 0 0.5 0 0 cm [4 2] 0 d 1 J 0 0 m 500 500 l S Q 0 1 0 0 k 5 5 5 5 re f",
    };
    std::vector<fs::path> files;
    for (size_t i = 0; i < contents.size(); ++i) {
        const fs::path p = root.dir() / ("page" + std::to_string(i) + ".pdf");
        pdf_files::onePage(contents[i]).write(p);
        ASSERT_TRUE(pdf_files::qpdfCheck(p)) << p;
        files.push_back(p);
    }
    files.push_back(cairoPage(root.dir()));
    ASSERT_TRUE(pdf_files::qpdfCheck(files.back()));

    Totals drawn;
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.string());
        const Totals t = runDocument(p, 1);
        EXPECT_EQ(t.pages, 1);
        EXPECT_GT(t.paints, 0u);
        drawn.paints += t.paints;
    }

    // Documents that may hold anything: they must only run cleanly.
    std::vector<fs::path> others;
    for (const page_tree_fixtures::Fixture& f : page_tree_fixtures::handWritten()) {
        others.push_back(page_tree_fixtures::write(f, root.dir()));
    }
    for (const test_support::CorpusInput& in : test_support::corpusInputs("pdf")) {
        const fs::path p = root.dir() / ("corpus-" + in.name);
        // writeFile takes the name below the root with a leading slash, while p is the full path.
        // Both must name the same file.
        root.writeFile("/corpus-" + in.name, in.bytes);
        others.push_back(p);
    }
    std::error_code ec;
    std::vector<fs::path> docs;
    // The error_code forms keep an unreadable or absent folder from throwing; the walk just ends.
    // If a file's size cannot be read, file_size returns the largest value, so the 8 MiB limit
    // leaves that file out.
    for (auto it = fs::recursive_directory_iterator("/usr/share/doc", ec); !ec && it != fs::end(it); it.increment(ec)) {
        if (it->path().extension() == ".pdf" && it->file_size(ec) < (8u << 20)) {
            docs.push_back(it->path());
        }
    }
    // Directory order is unspecified, so sorting comes before the cut: the same set of files then
    // always gives the same four. The min keeps resize from adding empty paths when fewer are
    // found.
    std::sort(docs.begin(), docs.end());
    docs.resize(std::min<size_t>(docs.size(), 4));
    others.insert(others.end(), docs.begin(), docs.end());
    for (const fs::path& p : others) {
        SCOPED_TRACE(p.string());
        // The totals are dropped on purpose of the looser rule: only the balance check inside
        // runDocument applies to these files.
        runDocument(p, 5);
    }

    // The Debian documentation that bootstrap installs, every page.
    for (const page_tree_fixtures::DebianDocument& d : page_tree_fixtures::debianDocuments(root.dir())) {
        SCOPED_TRACE(d.name);
        const Totals t = runDocument(d.path, 1000);
        EXPECT_GT(t.pages, 0);
        // The bound is an average over the document: 3 pages need more than 12 device calls. An
        // interpreter that opened the pages but skipped their content would fall short.
        EXPECT_GT(t.calls, static_cast<uint64_t>(t.pages) * 4);
    }
}

}  // namespace
