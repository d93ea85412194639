// Shows the root it runs under: the emulated system, every framework of the
// page-libraries folder loaded by path, and the sample models as the model
// tables read them.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modeltables/tabrix.h"
#include "platform/bundle/bundle.h"
#include "platform/core/errors.h"
#include "platform/core/root.h"

namespace {

// Path as the emulated system sees it. File access goes through platform::core::path, which puts
// it under the root, while the listing prints it as it stands here.
constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";

// Nothing here counts as a failure: a missing version prints a note in its place, and the exit
// status of the program stays the same.
void showSystem()
{
    const auto version = platform::core::osVersionString();
    std::printf("root            %s\n", platform::core::root().c_str());
    std::printf("OS version      %s\n", version ? version->c_str() : "(SystemVersion.plist missing)");
    std::printf("console user    %s\n", platform::core::consoleUserName().c_str());
    std::printf("host            %s\n", platform::core::hostName().c_str());
}

// Returns how many frameworks failed to open or load, which main adds to the count from
// showModels. A folder that cannot be opened only sets ec and gives an empty range, so it adds no
// failure.
int showFrameworks()
{
    namespace fs = std::filesystem;
    const fs::path folder = platform::core::path(kPageLibraries);
    std::vector<fs::path> frameworks;
    std::error_code ec;
    // Colour-matching modules live in their own subfolder.
    for (const fs::path& dir : {folder, folder / "CMMs"}) {
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (entry.path().extension() == ".framework")
                frameworks.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order, so the paths are sorted to keep the output the
    // same from run to run.
    std::sort(frameworks.begin(), frameworks.end());
    std::printf("\nframeworks in %s:\n", kPageLibraries);
    int failures = 0;
    for (const auto& path : frameworks) {
        auto bundle = platform::bundle::Bundle::open(path.string());
        // A bundle that does not open takes the load error code, so both kinds of failure reach
        // the same print and the same count below.
        const int loaded = bundle ? bundle->load() : platform::core::kCFBundleLoadErr;
        std::printf("  %-28s version %-8s %s\n", path.filename().c_str(),
                    bundle ? std::string(bundle->version()).c_str() : "?", loaded == 0 ? "loads" : "does not load");
        if (loaded != 0)
            ++failures;
    }
    if (frameworks.empty())
        std::printf("  (none staged)\n");
    return failures;
}

// Length-prefixed text of a model record.
std::string pascalText(const uint8_t* field)
{
    // The first byte is the length and the text starts at the second, with no terminator looked
    // for: the bytes 3, A, B, C give "ABC".
    return std::string(reinterpret_cast<const char*>(field + 1), field[0]);
}

// The order of the tests decides when several fields are set: the host-based flag wins over both
// levels, and a printer level above 0 wins over the driver levels.
const char* modelKind(const _TabrixEnvironment& env)
{
    if (env.mHostbasedPrinter)
        return "host-based raster";
    if (env.mPrinterPageSupportLevel > 0)
        return "page language";
    if (env.mDriverPageSupportLevel > 0 || env.mDriverPageSupportLevelMonochrome > 0)
        return "p-code";
    return "other";
}

// Resolution codes of the model files: 1, 2, 3 for 300, 600, 1200 dpi.
int dpiOf(int32_t code)
{
    // The range is checked before the shift, so a negative or large code never reaches it. Code 2
    // gives 150 << 2 = 600, and a code outside 1 to 3 is shown as 0.
    return code >= 1 && code <= 3 ? 150 << code : 0;
}

// Every staged sample model, read through the model tables.
int showModels()
{
    namespace fs = std::filesystem;
    const fs::path resources = platform::core::path(std::string(kPageLibraries) + "/Resources");
    std::vector<int32_t> ids;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(resources, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Printer") && name.ends_with(".bundle")) {
            // The offset 7 is the length of "Printer", which the test above has found. The number
            // ends at the dot, so "Printer120.bundle" gives 120.
            ids.push_back(std::atoi(name.c_str() + 7));
        }
    }
    std::sort(ids.begin(), ids.end());
    std::printf("\nprinter models read by Tabrix:\n");
    int failures = 0;
    // One record serves every model. Each pass clears it first, so no field of the previous model
    // shows through, and sets the version afterwards because the clearing would wipe it.
    auto env = std::make_unique<_TabrixEnvironment>();
    for (const int32_t id : ids) {
        *env = _TabrixEnvironment{};
        env->mMajorVersion = 1;  // the record layout this program was built for
        const int32_t result = PPGetDependEnvironment(id, env.get());
        if (result != 0) {
            std::printf("  %4d  does not load (%d)\n", id, result);
            // A model that fails is counted and passed over, so the rest are still listed.
            ++failures;
            continue;
        }
        std::string resolutions;
        // The list is read from index 1, and i stays below 32 whatever the count says. A count of
        // 2 with the codes 2 and 3 gives "600/1200".
        for (int32_t i = 1; i <= env->mResolutionCount && i < 32; ++i) {
            resolutions += (resolutions.empty() ? "" : "/") + std::to_string(dpiOf(env->mResolutionList[i]));
        }
        std::printf("  %4d  %-10s %-6s %-18s %s dpi\n", id, pascalText(env->mPrinterName).c_str(),
                    env->mColorPrinter ? "colour" : "mono", modelKind(*env), resolutions.c_str());
    }
    return failures;
}

}  // namespace

int main()
{
    std::printf("VORNA driver suite demo: the staged root below, the frameworks of its\n"
                "page-libraries folder loaded by path and the sample printer models read\n"
                "through the model tables. \"scripts/demo print file.pdf\" prints a PDF\n"
                "through a private scheduler to the printer simulator.\n\n");
    showSystem();
    // The counts are added rather than tested in turn, so a failing framework does not keep the
    // models from being shown.
    const int failures = showFrameworks() + showModels();
    return failures == 0 ? 0 : 1;
}
