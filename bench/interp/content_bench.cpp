// The content interpreter's speed: the lexer and the parser over decoded
// content in bytes per second, and the whole interpreter in operators per
// second into a counting device, on a mixed page, on a page of path
// operators and on text pages; each beside a plain pass that only reads the
// stream's bytes.

#include <benchmark/benchmark.h>

#include <string>

#include "content_stream.h"
#include "filter/interp/gfx.h"
#include "filter/interp/lexer.h"
#include "filter/interp/parser.h"
#include "pdf_text.h"
#include "test_support/recording_output_dev.h"

namespace {

// About 1 MB of content like an office page: state, colours, paths with
// curves, rectangles, fills and strokes, text operators and numbers.
std::string mixedPage()
{
    std::string out;
    for (int i = 0; out.size() < (1u << 20); ++i) {
        const std::string n = std::to_string(i % 500);
        out += "q 0.5 0 0 0.5 " + n + " 12.25 cm 0.2 0.4 0.6 rg 1 0 0 RG 1.5 w [3 2] 0 d\n";
        out += n + " 10 m 100.5 " + n + " l 120 130 140.75 150 160 170 c h f\n";
        out += "10 20 " + n + ".5 40 re S 0 0 m 5 5 l 10 0 l B\n";
        out += "BT /F1 12 Tf 72 " + n + " Td (Some text on the page) Tj ET Q\n";
    }
    return out;
}

std::string pathPage()
{
    std::string out;
    for (int i = 0; out.size() < (1u << 20); ++i) {
        const std::string n = std::to_string(i % 1000);
        out += n + " 10 m 100.5 " + n + " l 120 130 140.75 150 160 170 c 10 20 " + n + " 40 re f\n";
    }
    return out;
}

// One page of office text: 60 lines of about 67 characters in 300 strings
// (4,000 glyphs), kerned with TJ, in two standard fonts.
std::string textPage()
{
    std::string out = "BT 14 TL 72 760 Td\n";
    for (int line = 0; line < 60; ++line) {
        out += line % 10 == 0 ? "/F2 12 Tf\n" : "/F1 10 Tf\n";
        out += "[(The quick brown) -20 (fox jumps ov) 15 (er the lazy dog, ) -10 (then r) 30 (uns home.)] TJ T*\n";
    }
    return out + "ET\n";
}

constexpr const char* textResources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                      "/Encoding /WinAnsiEncoding >> /F2 << /Type /Font /Subtype /Type1 /BaseFont "
                                      "/Times-Bold >> >> >>";

// The floor: every byte read through the stream once.
void readBytes(benchmark::State& state, const std::string& content)
{
    ContentStream str(content);
    for (auto _ : state) {
        str.reset();
        unsigned sum = 0;
        for (int c = str.getChar(); c >= 0; c = str.getChar()) {
            sum += static_cast<unsigned>(c);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}

void BM_ReadBytes(benchmark::State& state)
{
    readBytes(state, mixedPage());
}

void BM_Lexer(benchmark::State& state)
{
    const std::string content = mixedPage();
    ContentStream str(content);
    int64_t tokens = 0;
    for (auto _ : state) {
        Lexer lexer(&str);
        Object o;
        while (!lexer.getObj(&o)->isEOF()) {
            o.free();
            ++tokens;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
    state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}

void BM_Parser(benchmark::State& state)
{
    const std::string content = mixedPage();
    ContentStream str(content);
    for (auto _ : state) {
        Parser parser(new Lexer(&str));
        Object o;
        while (!parser.getObj(&o)->isEOF()) {
            o.free();
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}

void interpret(benchmark::State& state, const std::string& content, Dict* resources = nullptr)
{
    ContentStream counter(content);
    int64_t ops = 0;
    {
        Lexer lexer(&counter);
        Object o;
        while (!lexer.getObj(&o)->isEOF()) {
            ops += o.isCmd() && !o.isCmd("[") && !o.isCmd("]") ? 1 : 0;
            o.free();
        }
    }
    ContentStream str(content);
    for (auto _ : state) {
        test_support::RecordingOutputDev dev(nullptr, test_support::RecordingOutputDev::Mode::Count);
        const GfxBox box{0, 0, 612, 792};
        Gfx gfx(&dev, 1, resources, 600, box, 0, box, 0, nullptr);
        gfx.display(&str, 1);
        benchmark::DoNotOptimize(dev.calls());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
    state.counters["ops/s"] =
        benchmark::Counter(static_cast<double>(ops * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_InterpretMixed(benchmark::State& state)
{
    interpret(state, mixedPage());
}

void BM_InterpretPaths(benchmark::State& state)
{
    interpret(state, pathPage());
}

// Whole pages, each with its own interpreter and fonts as the page loop
// makes them; pages/s is the figure to hold against the page rate target.
void BM_InterpretText(benchmark::State& state)
{
    pdf_text::Obj res(textResources);
    const std::string content = textPage();
    interpret(state, content, res->getDict());
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lexer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretPaths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InterpretText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
