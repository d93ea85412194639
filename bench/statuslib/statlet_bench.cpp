// The status string library's exports, each beside what it cannot do
// without: OpenStatusString on the generation-3 sample beside loading the
// model's tables alone, getSupplyLevel beside reading and decoding its two
// strings files alone (and with the model record it reads too), and
// GetStsParams on a 600-row status list. With
// --memory: 10 000 calls of each export and the resident set before and
// after them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "bench/rate_reporter.h"
#include "modeltables/tabrix.h"
#include "platform/cf/value.h"
#include "read_strings_file.h"
#include "statuslib/statlet.h"
#include "test_support/preferred_languages.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

constexpr int16_t kSample = 197;
constexpr int16_t kBigListModel = 9802;
constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";

// A private root holding the staged tree and a data bundle whose English
// folder holds the status lists' 600-row list; the user prefers English.
struct Root {
    Root()
    {
        const std::string bundle = std::string(kPageLibraries) + "/VPWPrinterData/Printer" +
                                   std::to_string(kBigListModel) + "Data.bundle/Contents/Resources/English.lproj/";
        for (const char* part : {"sheet1.xml", "sheet2.xml", "sharedStrings.xml"}) {
            std::ifstream in(std::string(VORNA_STATUS_LISTS) + "/big/" + part, std::ios::binary);
            root.writeFile(bundle + part, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        languages.set({"en"});
    }
    test_support::ScopedEnv stage{"VORNA_STAGE_DIR", VORNA_STAGE_DIR};
    test_support::TempRoot root;
    test_support::PreferredLanguages languages{root};
};

Root& root()
{
    static Root r;
    return r;
}

// A warning status whose text comes from its set bits (cyan and black
// toner low agree).
_ZRKStatus tableRecord()
{
    _ZRKStatus r{};
    r.version = 144;
    r.printerID = kSample;
    r.statusCode = 2571;
    r.consumptionWarningStatus3.lo = 1u << 3 | 1u << 4;
    return r;
}

// Every supply of the colour sample shown, the waste toner by its status.
_ZRKStatus suppliesRecord()
{
    _ZRKStatus r = tableRecord();
    r.version = 145;
    for (int16_t* field : {&r.restOfToner, &r.lifeOfExposureUnit, &r.restOfYToner, &r.restOfMToner, &r.restOfCToner,
                           &r.amountOfWasteToner, &r.restOfOilRoll, &r.lifeOfExposureCUnit, &r.lifeOfExposureMUnit,
                           &r.lifeOfExposureYUnit, &r.transcriptionUnit, &r.restOfMaintenance}) {
        *field = 50;
    }
    return r;
}

// The 600-row list's status 1150, narrowed by its warning bits 3 to 5.
_ZRKStatus listRecord()
{
    _ZRKStatus r{};
    r.version = 145;
    r.printerID = kBigListModel;
    r.statusCode = 1150;
    r.consumptionWarningStatus3.lo = 0x38;
    return r;
}

// Baseline: the model's record filled and its tables loaded, then released.
void BM_LoadModelTables(benchmark::State& state)
{
    root();
    for (auto _ : state) {
        _TabrixEnvironment env{};
        env.mMajorVersion = 1;
        env.mPrinterID = -1;
        if (PPGetDependTables(kSample, &env) != 0) {
            state.SkipWithError("the sample's tables do not load");
            return;
        }
        benchmark::DoNotOptimize(env.mVPWDataPtr);
        PPReleaseDependTables(&env);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadModelTables)->Unit(benchmark::kMicrosecond);

void BM_OpenStatusString(benchmark::State& state)
{
    root();
    _ZRKStatus r = tableRecord();
    for (auto _ : state) {
        char* text = OpenStatusString(kSample, "queue", 1, &r);
        if (text == nullptr) {
            state.SkipWithError("no text");
            return;
        }
        benchmark::DoNotOptimize(text);
        std::free(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OpenStatusString)->Unit(benchmark::kMicrosecond);

// The library's and the sample's English strings files.
struct StringsFiles {
    std::string library = root().root.path(std::string(kPageLibraries) +
                                           "/Statlet.framework/Resources/English.lproj/Localizable.strings");
    std::string sample = root().root.path(std::string(kPageLibraries) +
                                          "/VPWPrinterData/Printer197Data.bundle/Contents/Resources/English.lproj/"
                                          "Localizable.strings");
};

// Baseline: both strings files read and decoded, nothing more.
void BM_ReadStringsFiles(benchmark::State& state)
{
    const StringsFiles files;
    for (auto _ : state) {
        std::string text = bench::readAndDecode(files.library);
        text += bench::readAndDecode(files.sample);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadStringsFiles)->Unit(benchmark::kMicrosecond);

// Second baseline: the model's record filled from its model file, which
// the supplies need too, and both strings files read and decoded.
void BM_ModelRecordAndStrings(benchmark::State& state)
{
    const StringsFiles files;
    for (auto _ : state) {
        _TabrixEnvironment env{};
        env.mMajorVersion = 1;
        if (PPGetDependEnvironment(kSample, &env) != 0) {
            state.SkipWithError("no model record");
            return;
        }
        std::string text = bench::readAndDecode(files.library);
        text += bench::readAndDecode(files.sample);
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(env.mColorPrinter);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModelRecordAndStrings)->Unit(benchmark::kMicrosecond);

void BM_GetSupplyLevel(benchmark::State& state)
{
    root();
    _ZRKStatus r = suppliesRecord();
    VPST_SuppliesInfo entries[kVPSTMaxSupplies];
    for (auto _ : state) {
        VPST_InfoArray info{kVPSTMaxSupplies, entries};
        if (getSupplyLevel(kSample, "queue", 1, &r, &info) != 0) {
            state.SkipWithError("no supplies");
            return;
        }
        benchmark::DoNotOptimize(entries);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSupplyLevel)->Unit(benchmark::kMicrosecond);

void BM_GetStsParams600Rows(benchmark::State& state)
{
    root();
    _ZRKStatus r = listRecord();
    for (auto _ : state) {
        const std::unique_ptr<platform::cf::Value> params(GetStsParams(&r));
        if (!params) {
            state.SkipWithError("the list does not load");
            return;
        }
        benchmark::DoNotOptimize(params.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetStsParams600Rows)->Unit(benchmark::kMillisecond);

// The resident set in KB.
long residentKB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Calls each export `calls` times after a warm-up; the resident set
// before and after, and whether every call gave its result.
int memoryRun(int calls)
{
    root();
    _ZRKStatus table = tableRecord();
    _ZRKStatus supplies = suppliesRecord();
    _ZRKStatus list = listRecord();
    const auto run = [&](const char* name, auto&& call) {
        for (int k = 0; k < 100; ++k) {
            call();
        }
        const long before = residentKB();
        int failed = 0;
        for (int k = 0; k < calls; ++k) {
            failed += call() ? 0 : 1;
        }
        const long after = residentKB();
        std::printf("%-18s %6d calls  RSS %6ld KB -> %6ld KB (%+ld KB)  failed %d\n", name, calls, before, after,
                    after - before, failed);
        return failed;
    };
    int failed = run("OpenStatusString", [&] {
        char* text = OpenStatusString(kSample, "queue", 1, &table);
        std::free(text);
        return text != nullptr;
    });
    failed += run("getSupplyLevel", [&] {
        VPST_SuppliesInfo entries[kVPSTMaxSupplies];
        VPST_InfoArray info{kVPSTMaxSupplies, entries};
        return getSupplyLevel(kSample, "queue", 1, &supplies, &info) == 0;
    });
    failed += run("GetStsParams", [&] { return std::unique_ptr<platform::cf::Value>(GetStsParams(&list)) != nullptr; });
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) {
        return memoryRun(argc > 2 ? std::atoi(argv[2]) : 10000);
    }
    return bench::runWithRates(argc, argv, [](const std::map<std::string, double>& rates) {
        // Each at most 3x its baseline's time: a rate at least a third of the baseline's.
        bench::printRatioTargets(rates, {
                                            {"BM_OpenStatusString", "BM_LoadModelTables", 1.0 / 3},
                                            {"BM_GetSupplyLevel", "BM_ReadStringsFiles", 1.0 / 3},
                                            {"BM_GetSupplyLevel", "BM_ModelRecordAndStrings", 0},
                                        });
    });
}
