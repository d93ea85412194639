// Loading frameworks by name from the page-libraries folder and by path.

#include "common/framework_bundles.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "fixed_paths.h"
#include "platform/core/errors.h"
#include "platform/core/root.h"

namespace {

// Turns a bundle name or an absolute path into a loaded FrameworkBundle on the heap. Both loaders
// first set *out to NULL, then check the text, place the path below the root and leave opening to
// loadAt. Failures of every stage share one error code, so callers cannot tell a refused name from
// a missing bundle.
constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";

// Writes *out only on success and relies on its callers to have cleared it. The release() call
// passes ownership to whoever receives the pointer.
int32_t loadAt(const std::string& path, FrameworkBundle** out)
{
    std::optional<platform::bundle::Bundle> opened = platform::bundle::Bundle::open(path);
    if (!opened || opened->load() != platform::core::kNoErr) {
        return platform::core::kCFBundleLoadErr;
    }
    *out = std::make_unique<FrameworkBundle>(FrameworkBundle{std::move(*opened)}).release();
    return platform::core::kNoErr;
}

}  // namespace

extern "C" int32_t LoadFrameworkBundle(const char* bundleName, FrameworkBundle** out)
{
    if (out == nullptr) {
        return platform::core::kCFBundleLoadErr;
    }
    *out = nullptr;
    if (bundleName == nullptr || !kernova::isBundleName(bundleName)) {
        return platform::core::kCFBundleLoadErr;
    }
    std::error_code error;
    // canonical needs an existing folder; with the error argument a missing one is reported here
    // instead of thrown through the C interface.
    const std::filesystem::path folder = std::filesystem::canonical(platform::core::path(kPageLibraries), error);
    if (error) {
        return platform::core::kCFBundleLoadErr;
    }
    return loadAt((folder / bundleName).string(), out);
}

extern "C" int32_t LoadFrameworkBundlePathAndName(const char* absolutePath, FrameworkBundle** out)
{
    if (out == nullptr) {
        return platform::core::kCFBundleLoadErr;
    }
    *out = nullptr;
    if (absolutePath == nullptr || !kernova::isFixedSystemPath(absolutePath)) {
        return platform::core::kCFBundleLoadErr;
    }
    return loadAt(platform::core::path(absolutePath), out);
}

extern "C" int32_t UnloadFrameworkBundle(FrameworkBundle* bundle)
{
    const std::unique_ptr<FrameworkBundle> owned(bundle);
    return platform::core::kNoErr;
}
