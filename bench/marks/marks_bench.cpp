// The dialog's mark models: a tiling model made with every preset and 32
// user marks, that set loaded from and saved to the ticket information,
// and the current mark's record for drawing; the first-generation stamp
// model the same way. The baseline beside them is a deep copy of the same
// stored dictionaries.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/os_version.h"
#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/tiling_security_info.h"
#include "test_support/scoped_env.h"

namespace {

using dialog::model::SecurityInfoDefaults;
using dialog::preview::PDEStampMarkInfo;
using dialog::security::PDETilingSecurityInfo;
using platform::cf::Value;
using platform::gfx::Rect;

SecurityInfoDefaults defaults(const std::vector<std::string>& numbers)
{
    SecurityInfoDefaults d;
    for (const std::string& n : numbers) {
        d.names.push_back("Mark " + n);
        d.angles.push_back("45");
    }
    d.numbers = numbers;
    d.betweenLine = "10";
    d.deisity = "3";
    d.size = "2";
    d.pattern = "1";
    d.copyResult = "0";
    d.type = "7";
    d.isColor = true;
    return d;
}

std::vector<std::string> range(int first, int last)
{
    std::vector<std::string> numbers;
    for (int n = first; n <= last; ++n) {
        numbers.push_back(std::to_string(n));
    }
    return numbers;
}

// Both targets with every preset (2 to 29) and 32 user marks each.
std::unique_ptr<PDETilingSecurityInfo> fullTilingModel(const Value* stamps, const Value* trusts)
{
    auto info = std::make_unique<PDETilingSecurityInfo>("Model179", stamps, trusts);
    for (const char* target : {"StampMark", "TintBlock"}) {
        info->setCurrentTarget(target);
        info->setJobName("Report");
        info->setDensity(1, 5, 3);
        info->setMarkSize(12, 200);
        info->setOverseasFlag(false);
        info->setPaperRect({});
        info->set72dpiPageRect(Rect::make(0, 0, 595, 842));
        info->setEncoding(4);
        info->createSecurityInfo(defaults(range(2, 29)));
        info->createSecurityInfo(defaults(range(31, 62)));
    }
    return info;
}

struct Stored {
    Value stamps;
    Value trusts;
};

Stored storedTilingMarks()
{
    const auto info = fullTilingModel(nullptr, nullptr);
    info->setCurrentTarget("StampMark");
    Value stamps = *info->saveSecurityInfo();
    info->setCurrentTarget("TintBlock");
    return {std::move(stamps), *info->saveSecurityInfo()};
}

void BM_TilingModelCreated(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(fullTilingModel(nullptr, nullptr));
    }
}
BENCHMARK(BM_TilingModelCreated)->Unit(benchmark::kMicrosecond);

void BM_TilingModelLoadedAndSaved(benchmark::State& state)
{
    const Stored stored = storedTilingMarks();
    for (auto _ : state) {
        PDETilingSecurityInfo info("Model179", &stored.stamps, &stored.trusts);
        info.setCurrentTarget("StampMark");
        benchmark::DoNotOptimize(info.saveSecurityInfo());
        info.setCurrentTarget("TintBlock");
        benchmark::DoNotOptimize(info.saveSecurityInfo());
    }
}
BENCHMARK(BM_TilingModelLoadedAndSaved)->Unit(benchmark::kMicrosecond);

void BM_StoredDictionariesCopied(benchmark::State& state)
{
    const Stored stored = storedTilingMarks();
    for (auto _ : state) {
        Stored copy = stored;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_StoredDictionariesCopied)->Unit(benchmark::kMicrosecond);

void BM_CurrentTilingRecord(benchmark::State& state)
{
    const auto info = fullTilingModel(nullptr, nullptr);
    info->setCurrentTarget("TintBlock");
    info->setCurrentMarkNo("40");
    info->addCurrentStampmarkforTextStamp("Second", "23", 1);
    info->addCurrentStampmarkforTextStamp("Third", "41", 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(info->getCurrentTilingSecurityInfo());
    }
}
BENCHMARK(BM_CurrentTilingRecord);

std::unique_ptr<PDEStampMarkInfo> fullStampModel(const Value* stored)
{
    auto info = std::make_unique<PDEStampMarkInfo>("Model179", stored);
    info->setOverseasFlag(false);
    info->setPaperRect(Rect::make(0, 0, 100, 200));
    info->setEncoding(4);
    info->set72dpiPaperRect(Rect::make(0, 0, 595, 842));
    info->createStampInfo(range(2, 29), nullptr, true);
    for (int i = 0; i < 32; ++i) {
        const std::string number = info->getNextUserStampmarkNo();
        info->createStampInfo({number}, nullptr, true);
        info->setCurrentStampmarkNo(number);
        info->setCurrentStampmarkforStampType("3");
    }
    return info;
}

void BM_StampModelCreated(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(fullStampModel(nullptr));
    }
}
BENCHMARK(BM_StampModelCreated)->Unit(benchmark::kMicrosecond);

void BM_StampModelLoadedAndSaved(benchmark::State& state)
{
    const Value stored = *fullStampModel(nullptr)->saveStampInfo();
    for (auto _ : state) {
        PDEStampMarkInfo info("Model179", &stored);
        benchmark::DoNotOptimize(info.saveStampInfo());
    }
}
BENCHMARK(BM_StampModelLoadedAndSaved)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // The staged tree as the root, read only: from 10.7 nothing is written.
    test_support::ScopedEnv root{"VORNA_ROOT", VORNA_STAGE_DIR};
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "bench"};
    kernova::resetOSVersionCache();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
