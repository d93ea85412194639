// Finds the checkout of the build that made this program, for the test programs' path macros.
#include "test_support/checkout_path.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

namespace {

// The build folder is the nearest folder above the program that holds a
// CMakeCache.txt; the cache names the source folder it was configured from.
std::filesystem::path findCheckout()
{
    constexpr std::string_view kKey = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    for (auto dir = program.parent_path(); !error && !dir.empty(); dir = dir.parent_path()) {
        std::ifstream cache(dir / "CMakeCache.txt");
        for (std::string line; std::getline(cache, line);) {
            if (line.starts_with(kKey)) {
                return line.substr(kKey.size());
            }
        }
        if (dir == dir.root_path()) {
            break;
        }
    }
    std::fprintf(stderr, "%s: no build folder (CMakeCache.txt) above this program, so its test files cannot be found\n",
                 program.c_str());
    std::abort();
}

}  // namespace

const char* checkoutPath(const char* relative)
{
    static const std::filesystem::path checkout = findCheckout();
    static std::mutex lock;
    static std::map<std::string, std::string> paths;
    const std::lock_guard guard(lock);
    auto [at, added] = paths.try_emplace(relative);
    if (added) {
        at->second = (checkout / relative).string();
    }
    return at->second.c_str();
}

}  // namespace test_support
