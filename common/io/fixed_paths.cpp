// Names and paths of bundles that may be loaded.

#include "fixed_paths.h"

namespace kernova {

// Decides from the text alone, without touching the disk, whether a bundle name or path may be
// loaded.
bool isBundleName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool isFixedSystemPath(std::string_view path)
{
    if (!path.starts_with('/')) {
        return false;
    }
    // Each round takes one whole component: "/a/../b" is refused in the second round, while
    // "/a/..b" passes.
    while (!path.empty()) {
        path.remove_prefix(1);
        const size_t slash = path.find('/');
        if (path.substr(0, slash) == "..") {
            return false;
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash);
    }
    return true;
}

}  // namespace kernova
