// klxpageSupplyTool's own work for a colour sample model (179) with every
// supply reported: the model record, the strings of the tool and the model,
// the supplies list and the property list. The status read and the
// scheduler's answers (printer ID, interface type) are left out. Beside it,
// reading and decoding the two strings files alone. The sample model ships
// no part codes, so the bench gives it a strings file of them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "localizable_strings.h"
#include "supply_tool.h"
#include "test_support/model_files.h"
#include "test_support/preferred_languages.h"
#include "test_support/temp_root.h"

namespace {

constexpr int kRounds = 200;
constexpr int16_t kModel = 179;

double medianMillis(const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

_ZRKStatus fullStatus()
{
    _ZRKStatus s{};
    s.version = 150;
    s.printerID = kModel;
    s.statusCode = 1000;
    for (int16_t* field : {&s.restOfYToner, &s.restOfMToner, &s.restOfCToner, &s.restOfToner, &s.lifeOfExposureYUnit,
                           &s.lifeOfExposureMUnit, &s.lifeOfExposureCUnit, &s.lifeOfExposureUnit, &s.amountOfWasteToner,
                           &s.restOfOilRoll, &s.restOfMaintenance, &s.transcriptionUnit}) {
        *field = 60;
    }
    return s;
}

std::optional<std::string> stringsText(_TabrixEnvironment& env)
{
    std::optional<std::string> text;
    statlet::localizableStringsText(supplytool::kSupplyToolResources, kModel, text, &env);
    return text;
}

}  // namespace

int main()
{
    ::setenv("VORNA_STAGE_DIR", VORNA_STAGE, 0);
    const test_support::TempRoot root;
    const test_support::PreferredLanguages languages(root);
    languages.set({"en"});
    std::string partCodes;
    for (const char* key : {"YTONER", "MTONER", "CTONER", "KTONER", "YOPC", "MOPC", "COPC", "KOPC", "WASTETONER",
                            "OILROLL", "MAINTENANCE", "FUSER", "TRANSFER"}) {
        partCodes += std::string("\"VPST_SUPPLIES_MODELID_") + key + "\" = \"" + key + "-179\";\n";
    }
    root.writeFile(test_support::modelStringsFile(kModel, "English"), test_support::utf16(partCodes));
    const _ZRKStatus status = fullStatus();
    size_t listBytes = 0;
    size_t entries = 0;
    const double toolMs = medianMillis([&] {
        _TabrixEnvironment env{};
        env.mMajorVersion = 1;
        env.mPrinterID = -1;
        PPGetDependEnvironment(kModel, &env);
        const std::optional<std::string> text = stringsText(env);
        const auto list = supplytool::suppliesFromStatus(env, status, text ? &*text : nullptr);
        if (list && supplytool::entriesValid(*list)) {
            entries = list->size();
            listBytes = supplytool::suppliesPlist(*list).size();
        }
    });
    _TabrixEnvironment env{};
    env.mMajorVersion = 1;
    PPGetDependEnvironment(kModel, &env);
    size_t textBytes = 0;
    const double stringsMs = medianMillis([&] { textBytes = stringsText(env).value_or("").size(); });
    const double recordMs = medianMillis([&] {
        _TabrixEnvironment fresh{};
        fresh.mMajorVersion = 1;
        PPGetDependEnvironment(kModel, &fresh);
    });
    std::printf("model %d: %zu supplies, list of %zu bytes, strings of %zu bytes; tool's work %.3f ms, strings alone "
                "%.3f ms, ratio %.2f; the model record alone %.3f ms\n",
                kModel, entries, listBytes, textBytes, toolMs, stringsMs, toolMs / stringsMs, recordMs);
    return entries > 0 ? 0 : 1;
}
