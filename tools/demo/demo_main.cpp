// Shows what the suite can do so far on the root it runs under: the emulated
// system, and every framework of the page-libraries folder loaded by path.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/core/root.h"

namespace {

constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";

void showSystem() {
    const auto version = platform::core::osVersionString();
    std::printf("root            %s\n", platform::core::root().c_str());
    std::printf("OS version      %s\n", version ? version->c_str() : "(SystemVersion.plist missing)");
    std::printf("console user    %s\n", platform::core::consoleUserName().c_str());
    std::printf("host            %s\n", platform::core::hostName().c_str());
}

int showFrameworks() {
    namespace fs = std::filesystem;
    const fs::path folder = platform::core::path(kPageLibraries);
    std::vector<fs::path> frameworks;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".framework") frameworks.push_back(entry.path());
    }
    std::sort(frameworks.begin(), frameworks.end());
    std::printf("\nframeworks in %s:\n", kPageLibraries);
    int failures = 0;
    for (const auto& path : frameworks) {
        auto bundle = platform::bundle::Bundle::open(path.string());
        const int loaded = bundle ? bundle->load() : -4960;
        std::printf("  %-28s version %-8s %s\n", path.filename().c_str(),
                    bundle ? std::string(bundle->version()).c_str() : "?",
                    loaded == 0 ? "loads" : "does not load");
        if (loaded != 0) ++failures;
    }
    if (frameworks.empty()) std::printf("  (none staged yet)\n");
    return failures;
}

}  // namespace

int main() {
    std::printf("VORNA driver suite demo: the job filter is not built yet, so this shows\n"
                "the libraries that are, working on the root below.\n\n");
    showSystem();
    return showFrameworks() == 0 ? 0 : 1;
}
