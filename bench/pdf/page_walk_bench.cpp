// Opening a document and walking its page tree into pages with boxes,
// rotation, contents and converted resources, beside the parser's own open
// and page list of the same file, in the same run; with the number of
// resource conversions against the pages that use them.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <string>

#include "filter/jobrun/pdf_reference.h"
#include "page_tree_fixtures.h"
#include "platform/pdf/document.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "vorna-page-walk-bench";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::filesystem::path colourDocument()
{
    for (const auto& d : page_tree_fixtures::debianDocuments(folder())) {
        if (d.name == "colour-tutorial.pdf") {
            return d.path;
        }
    }
    return {};
}

void BM_OpenAndWalkPageTree(benchmark::State& state)
{
    const auto path = colourDocument();
    if (path.empty()) {
        state.SkipWithError("the colour tutorial of liblcms2-dev is not installed");
        return;
    }
    GString name(path.c_str());
    int32_t pages = 0;
    int conversions = 0;
    size_t users = 0;
    size_t distinctCount = 0;
    int reused = 0;
    for (auto _ : state) {
        PDFReference doc(&name, nullptr, nullptr, nullptr);
        pages = doc.GetNumPages();
        std::set<Dict*> distinct;
        users = 0;
        for (int32_t n = 1; n <= pages; ++n) {
            PDFPage* p = doc.GetCatalog()->GetPage(n);
            benchmark::DoNotOptimize(p->GetWidth());
            if (Dict* r = p->resourceDict()) {
                distinct.insert(r);
                ++users;
            }
        }
        conversions = doc.objectCache().conversions();
        reused = doc.objectCache().hits();
        distinctCount = distinct.size();
    }
    state.counters["pages"] = pages;
    state.counters["pages_with_resources"] = static_cast<double>(users);
    state.counters["distinct_resources"] = static_cast<double>(distinctCount);
    state.counters["containers_converted"] = conversions;
    state.counters["cache_hits"] = reused;
}

// The parser alone: open and list the page dictionaries.
void BM_ParserOpenAndPageList(benchmark::State& state)
{
    const auto path = colourDocument();
    if (path.empty()) {
        state.SkipWithError("the colour tutorial of liblcms2-dev is not installed");
        return;
    }
    size_t pages = 0;
    for (auto _ : state) {
        const auto doc = platform::pdf::Document::open(path.string());
        pages = doc.pages().size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
}

BENCHMARK(BM_OpenAndWalkPageTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParserOpenAndPageList)->Unit(benchmark::kMillisecond);

}  // namespace
