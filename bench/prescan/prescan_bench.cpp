// The interpreter's two passes at 600 dpi over a generated document and the
// documentation fixtures (text manual, mixed colour document): the output
// pass into a counting device, the colour-only pre-scan through the
// pre-scan device, and both as a job runs them; pages a second, start-up
// (document open) included, with the throughput and pre-scan targets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/rate_reporter.h"
#include "documents.h"
#include "filter/core/gstring.h"
#include "passes.h"
#include "pdf_files.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using filter::prescan::TwoPass;

// A page of office text in black: 60 lines in two standard fonts, kerned.
std::string textPage()
{
    std::string out = "BT 14 TL 72 760 Td\n";
    for (int line = 0; line < 60; ++line) {
        out += line % 10 == 0 ? "/F2 12 Tf\n" : "/F1 10 Tf\n";
        out += "[(The quick brown) -20 (fox jumps ov) 15 (er the lazy dog, ) -10 (then r) 30 (uns home.)] TJ T*\n";
    }
    return out + "ET\n";
}

// Shapes and a 320 x 240 photograph; in gray, or with the colour first
// showing half way down the page.
std::string mixedPage(bool colour)
{
    std::string content;
    for (int i = 0; i < 120; ++i) {
        const std::string n = std::to_string(i * 4 % 500);
        const bool gray = !colour || i < 60;
        content += gray ? "q 0.3 g 0 G 1.5 w " : "q 0.2 0.4 0.6 rg 0 0 1 RG 1.5 w ";
        content += n + " 700 40 20 re B Q\n";
        content += "0.5 g " + n + " 100 m 120 130 140 150 160 " + n + " c h f\n";
        content += "0.5 G 0 0 m 595 " + n + " l S\n";
    }
    content += std::string("q 320 0 0 240 36 400 cm ") + (colour ? "/Photo" : "/Gray") + " Do Q\n";
    return content;
}

std::string pixelBytes(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) {
        s[i] = static_cast<char>(((i * seed) ^ (i >> 7)) & 0xFF);
    }
    return s;
}

// 12 pages: six of text, three of gray shapes and a gray picture, three
// with colour shapes and a colour photograph.
struct Document {
    test_support::TempRoot root;
    fs::path pdf = root.dir() / "two-passes.pdf";
    int32_t pages = 12;

    Document()
    {
        pdf_files::PdfBuilder b;
        b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        b.object(3, "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                    "/WinAnsiEncoding >> /F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >> >> "
                    "/XObject << /Photo 4 0 R /Gray 5 0 R >> >>");
        const std::string img = "/Type /XObject /Subtype /Image /Filter /FlateDecode /Width 320 /Height 240 "
                                "/BitsPerComponent 8 ";
        b.stream(4, img + "/ColorSpace /DeviceRGB", pdf_files::deflate(pixelBytes(320 * 240 * 3, 3)));
        b.stream(5, img + "/ColorSpace /DeviceGray", pdf_files::deflate(pixelBytes(320 * 240, 5)));
        std::string kids;
        for (int32_t i = 0; i < pages; ++i) {
            const int page = 10 + i * 2;
            kids += std::to_string(page) + " 0 R ";
            b.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources 3 0 R /Contents " +
                               std::to_string(page + 1) + " 0 R >>");
            const std::string content = i % 2 == 0 ? textPage() : mixedPage(i % 4 == 3);
            b.stream(page + 1, "/Filter /FlateDecode", pdf_files::deflate(content));
        }
        b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
        b.write(pdf);
    }
};

Document& document()
{
    static Document d;
    return d;
}

// The documentation fixtures: the text manual and the mixed colour
// document that the whole-job tests print, at the memory target's length.
struct Fixtures {
    static constexpr int32_t kPages = 36;
    test_support::TempRoot root;
    fs::path manual = root.dir() / "manual-36.pdf";
    fs::path colour = root.dir() / "colour-36.pdf";

    Fixtures()
    {
        pagedev_documents::manual(kPages).write(manual);
        pagedev_documents::colourDocument(kPages).write(colour);
    }
};

Fixtures& fixtures()
{
    static Fixtures f;
    return f;
}

enum class Passes { Output, Prescan, Both };

// Whether the document open and close are timed: a job opens its document
// once, and both passes use it.
enum class Open { Timed, Untimed };

void run(benchmark::State& state, const fs::path& pdf, int32_t pages, Passes passes, Open open = Open::Timed)
{
    prescan_bench::Job job(pages);
    GString name(pdf.c_str());
    uint64_t calls = 0;
    for (auto _ : state) {
        if (open == Open::Untimed) {
            state.PauseTiming();
        }
        auto doc = std::make_unique<PDFReference>(&name, nullptr, nullptr, nullptr);
        auto twoPass = std::make_unique<TwoPass>(1, pages, job.colourOnly(), job.params.get());
        if (open == Open::Untimed) {
            state.ResumeTiming();
        }
        if (passes != Passes::Output) {
            prescan_bench::prescanPass(*doc, *twoPass, job, pages);
        }
        if (passes != Passes::Prescan) {
            calls = prescan_bench::outputPass(*doc, passes == Passes::Both ? twoPass.get() : nullptr, pages);
        }
        // A job closes its document once, after both passes: a pass alone
        // is timed without it, as without the open.
        if (open == Open::Untimed) {
            state.PauseTiming();
        }
        twoPass.reset();
        doc.reset();
        if (open == Open::Untimed) {
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * pages);
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * pages), benchmark::Counter::kIsRate);
    state.counters["device calls"] = static_cast<double>(calls);
}

// The baseline: the output pass alone, as a job without a pre-scan runs.
void BM_OutputPass(benchmark::State& state)
{
    run(state, document().pdf, document().pages, Passes::Output);
}

void BM_ColourPrescan(benchmark::State& state)
{
    run(state, document().pdf, document().pages, Passes::Prescan);
}

void BM_BothPasses(benchmark::State& state)
{
    run(state, document().pdf, document().pages, Passes::Both);
}

BENCHMARK(BM_OutputPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourPrescan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BothPasses)->Unit(benchmark::kMillisecond);

struct FixtureCase {
    const char* document;
    fs::path Fixtures::*pdf;
    double outputTarget;  // pages a second of the output pass
};

constexpr FixtureCase kFixtureCases[] = {
    {"manual", &Fixtures::manual, 200},
    {"colour", &Fixtures::colour, 108},
};

struct PassCase {
    const char* name;
    Passes passes;
    Open open;
};

// A job without and with the pre-scan (document open included), and each
// pass alone on an open document.
constexpr PassCase kPassCases[] = {
    {"Job", Passes::Output, Open::Timed},
    {"JobWithPrescan", Passes::Both, Open::Timed},
    {"OutputPass", Passes::Output, Open::Untimed},
    {"PrescanPass", Passes::Prescan, Open::Untimed},
};

void registerFixtureCases()
{
    for (const FixtureCase& c : kFixtureCases) {
        for (const PassCase& p : kPassCases) {
            const std::string name = std::string("BM_Fixture") + p.name + "/" + c.document;
            benchmark::RegisterBenchmark(name.c_str(), [&c, &p](benchmark::State& state) {
                run(state, fixtures().*c.pdf, Fixtures::kPages, p.passes, p.open);
            })->Unit(benchmark::kMillisecond);
        }
    }
}

// Each fixture's pages a second of a job against the throughput target;
// the pre-scan pass's time against the output pass's (target at most 0.5);
// and the time the pre-scan adds to a job over the job without it.
void printTargets(const std::map<std::string, double>& rates)
{
    const auto pagesPerSecond = [&rates](const char* name, const char* document) {
        const auto it = rates.find(std::string("BM_Fixture") + name + "/" + document);
        return it != rates.end() ? it->second * 1e6 : 0.0;
    };
    std::printf("\n%-8s %10s %8s %7s %12s %12s %7s %7s %10s\n", "document", "job pages/s", "target", "", "output pass",
                "pre-scan", "cost", "target", "job added");
    for (const FixtureCase& c : kFixtureCases) {
        const double job = pagesPerSecond("Job", c.document);
        const double both = pagesPerSecond("JobWithPrescan", c.document);
        const double output = pagesPerSecond("OutputPass", c.document);
        const double prescan = pagesPerSecond("PrescanPass", c.document);
        if (job <= 0 || both <= 0 || output <= 0 || prescan <= 0) {
            continue;
        }
        // Times a page are the inverse rates.
        const double cost = output / prescan;
        const double added = job / both - 1.0;
        std::printf("%-8s %10.0f %8.0f %7s %12.0f %12.0f %7.2f %7s %10.2f\n", c.document, job, c.outputTarget,
                    job >= c.outputTarget ? "met" : "MISSED", output, prescan, cost, cost <= 0.5 ? "met" : "MISSED",
                    added);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    registerFixtureCases();
    return bench::runWithRates(argc, argv, printTargets);
}
