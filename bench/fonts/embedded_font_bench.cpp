// Embedded fonts: the units of a 200-page document drawn in five fonts,
// beside converting its pages' resources alone, and a unit found by (tag,
// page) among 500, beside a plain std::unordered_map lookup.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "filter/embfonts/embedded_font.h"
#include "filter/params/print_parameter.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/object_cache.h"
#include "platform/gfx/context.h"
#include "platform/pdf/document.h"
#include "platform/text/font.h"
#include "platform/text/font_program.h"

namespace {

constexpr const char* kRc3 = "/Library/Printers/VORNA/ZavadEduzero/RI2/CMapTables.bundle/Contents/Resources/rc3";

// One of each program kind a PDF writer embeds: Type 1, CFF, TrueType.
constexpr const char* kFontFiles[] = {
    "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb",
    "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
};

// A document of the given pages, each showing a line in each of the five
// fonts; the PDF context writes one font object per font for all pages.
std::string writeDocument(const std::filesystem::path& dir, int pages)
{
    const std::string path = (dir / ("fonts" + std::to_string(pages) + ".pdf")).string();
    auto context = platform::gfx::Context::createPDF(path, platform::gfx::Rect::make(0, 0, 612, 792));
    std::vector<platform::gfx::GlyphRun> runs;
    for (const char* file : kFontFiles) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto program = platform::text::FontProgram::load(bytes);
        platform::gfx::GlyphRun run;
        run.face = platform::text::loadDrawingFace(file);
        run.fontName = std::filesystem::path(file).stem().string();
        run.fontSize = 12;
        double x = 0;
        for (char32_t c : std::u32string(U"The quick brown fox jumps over the lazy dog")) {
            run.glyphs.push_back({program ? program->charIndex(c) : 0u, {x, 0}});
            x += 7;
        }
        runs.push_back(std::move(run));
    }
    for (int p = 0; p < pages; ++p) {
        context->beginPage();
        double y = 700;
        for (const auto& run : runs) {
            context->setTextPosition(40, y);
            context->showGlyphs(run);
            y -= 20;
        }
        context->endPage();
    }
    context->close();
    return path;
}

struct Document {
    explicit Document(const std::string& path) : doc(platform::pdf::Document::open(path))
    {
        for (const auto& page : doc.pages())
            resources.push_back(page.get("Resources"));
    }
    platform::pdf::Document doc;
    std::vector<platform::pdf::Value> resources;
};

// The pages' resources as dictionaries, through a cache of their own.
struct Converted {
    explicit Converted(const Document& d)
    {
        for (const auto& r : d.resources) {
            dicts.emplace_back();
            dicts.back().initDict(r, &cache);
        }
    }
    ~Converted()
    {
        for (auto& d : dicts)
            d.free();
    }
    std::unique_ptr<EmbeddedFont> collection(filter::params::PrintParameter* params)
    {
        return std::make_unique<EmbeddedFont>(
            static_cast<int>(dicts.size()),
            [this](int p) {
                Object& o = dicts[static_cast<size_t>(p - 1)];
                return o.isDict() ? o.getDict() : nullptr;
            },
            params);
    }
    ObjectCache cache;
    std::vector<Object> dicts;
};

struct Setup {
    Setup()
    {
        setenv("VORNA_ROOT", VORNA_STAGE_DIR, 1);
        params = std::make_unique<filter::params::PrintParameter>(kRc3);
        dir = std::filesystem::temp_directory_path() / ("embedded-font-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        pages200 = std::make_unique<Document>(writeDocument(dir, 200));
        pages100 = std::make_unique<Document>(writeDocument(dir, 100));
    }
    ~Setup() { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::unique_ptr<filter::params::PrintParameter> params;
    std::unique_ptr<Document> pages200;
    std::unique_ptr<Document> pages100;  // 5 fonts x 100 pages: 500 units
};

Setup& setup()
{
    static Setup s;
    return s;
}

// Baseline: the 200 pages' resource dictionaries converted, nothing built.
void BM_ConvertPageResources_200Pages(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        Converted c(*s.pages200);
        benchmark::DoNotOptimize(c.dicts.data());
    }
}
BENCHMARK(BM_ConvertPageResources_200Pages)->Unit(benchmark::kMillisecond);

// The same conversion, then every page's units built.
void BM_EmbeddedFont_200PagesFiveFonts(benchmark::State& state)
{
    Setup& s = setup();
    int faces = 0;
    int units = 0;
    for (auto _ : state) {
        Converted c(*s.pages200);
        auto fonts = c.collection(s.params.get());
        faces = fonts->faceCount();
        units = fonts->getNumUnits();
        benchmark::DoNotOptimize(fonts.get());
    }
    state.counters["faces"] = faces;
    state.counters["units"] = units;
}
BENCHMARK(BM_EmbeddedFont_200PagesFiveFonts)->Unit(benchmark::kMillisecond);

// Every known (tag, page) in a shuffled order, so the lookups do not walk
// the table in insertion order.
struct Probes {
    std::vector<std::unique_ptr<GString>> tags;
    std::vector<std::pair<GString*, unsigned long>> keys;
};

Probes probesOf(const EmbeddedFont& fonts)
{
    Probes p;
    for (int i = 0; i < fonts.getNumUnits(); ++i) {
        const EmbeddedFontUnit* u = fonts.getUnit(i);
        p.tags.push_back(std::make_unique<GString>(u->GetTag()->getCString()));
        p.keys.emplace_back(p.tags.back().get(), u->GetPageNum());
    }
    for (size_t i = p.keys.size(); i > 1; --i)
        std::swap(p.keys[i - 1], p.keys[(i * 7919) % i]);
    return p;
}

// Baseline: a std::unordered_map from "tag page" to the unit, keys made ahead.
void BM_UnorderedMapLookup_500(benchmark::State& state)
{
    Setup& s = setup();
    Converted c(*s.pages100);
    auto fonts = c.collection(s.params.get());
    std::unordered_map<std::string, const EmbeddedFontUnit*> map;
    std::vector<std::string> keys;
    for (const auto& [tag, page] : probesOf(*fonts).keys) {
        keys.push_back(std::string(tag->getCString()) + " " + std::to_string(page));
        map.emplace(keys.back(), nullptr);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[i]));
        i = i + 1 == keys.size() ? 0 : i + 1;
    }
    state.counters["known"] = static_cast<double>(map.size());
}
BENCHMARK(BM_UnorderedMapLookup_500);

void BM_LookupEmbeddedFont_500(benchmark::State& state)
{
    Setup& s = setup();
    Converted c(*s.pages100);
    auto fonts = c.collection(s.params.get());
    const Probes probes = probesOf(*fonts);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fonts->lookupEmbeddedFont(probes.keys[i].first, probes.keys[i].second));
        i = i + 1 == probes.keys.size() ? 0 : i + 1;
    }
    state.counters["known"] = fonts->getNumUnits();
}
BENCHMARK(BM_LookupEmbeddedFont_500);

}  // namespace
