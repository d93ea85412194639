// The recording help URL opener.

#include "test_support/recording_help_opener.h"

#include <cstdint>

namespace test_support {

// Keeps the URLs passed to the C function in one process-wide list, which nothing here clears
// between tests.
std::vector<std::string>& openedHelpURLs()
{
    static std::vector<std::string> urls;
    return urls;
}

}  // namespace test_support

extern "C" __attribute__((visibility("default"))) int32_t vornaOpenHelpURL(const char* url)
{
    // Null is stored as an empty entry.
    test_support::openedHelpURLs().emplace_back(url != nullptr ? url : "");
    return 0;
}
