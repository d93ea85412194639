// The interpreter's two passes over a generated document at 600 dpi: the
// output pass into a counting device, the colour-only pre-scan through the
// pre-scan device, and both as a job runs them; pages a second, start-up
// (document open) included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "filter/core/gstring.h"
#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/prescan/two_pass.h"
#include "filter/prescan/two_pass_output_dev.h"
#include "pdf_files.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using filter::prescan::TwoPass;
using filter::prescan::TwoPassSettings;

constexpr int kResolution = 600;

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

struct Job {
    std::unique_ptr<filter::job::GlobalVPParams> params = filter::job::testing::makeOfflineJob();
    Job()
    {
        params->setTotalPages(document().pages);
        globalVPParams = params.get();
    }
    ~Job() { globalVPParams = nullptr; }

    // Colour printing with automatic colour discrimination as the only duty.
    TwoPassSettings colourOnly() const
    {
        TwoPassSettings s = TwoPassSettings::fromJob(*params);
        s.color = 1;
        s.printMode = 2;
        s.autoDiscrim = 1;
        s.supportLevel = 0x1004;
        return s;
    }
};

struct CountingDev : test_support::RecordingOutputDev {
    explicit CountingDev(filter::job::TwoPass* twoPass) : RecordingOutputDev(twoPass, Mode::Count) {}
};

void prescanPass(PDFReference& doc, TwoPass& twoPass, Job& job)
{
    {
        filter::prescan::TwoPassOutputDev scan(&twoPass, job.params.get());
        doc.ProcessingPages(&scan, 1, document().pages, kResolution, 0);
    }
    twoPass.execPostprocess();
}

enum class Passes { Output, Prescan, Both };

void run(benchmark::State& state, Passes passes)
{
    Job job;
    GString name(document().pdf.c_str());
    uint64_t calls = 0;
    for (auto _ : state) {
        PDFReference doc(&name, nullptr, nullptr, nullptr);
        TwoPass twoPass(1, document().pages, job.colourOnly(), job.params.get());
        if (passes != Passes::Output) {
            prescanPass(doc, twoPass, job);
        }
        if (passes != Passes::Prescan) {
            CountingDev out(passes == Passes::Both ? &twoPass : nullptr);
            doc.ProcessingPages(&out, 1, document().pages, kResolution, 0);
            calls = out.calls();
        }
    }
    state.SetItemsProcessed(state.iterations() * document().pages);
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * document().pages), benchmark::Counter::kIsRate);
    state.counters["device calls"] = static_cast<double>(calls);
}

// The baseline: the output pass alone, as a job without a pre-scan runs.
void BM_OutputPass(benchmark::State& state)
{
    run(state, Passes::Output);
}

void BM_ColourPrescan(benchmark::State& state)
{
    run(state, Passes::Prescan);
}

void BM_BothPasses(benchmark::State& state)
{
    run(state, Passes::Both);
}

BENCHMARK(BM_OutputPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourPrescan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BothPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
