// The temporary folder and the caches folder, by OS version.

#include <cstring>
#include <string>
#include <utility>

#include "common/results.h"
#include "common/status_files.h"
#include "platform/core/os_version.h"
#include "platform/core/root.h"
#include "shared_files.h"

namespace {

// Creates the working folder with up to two sub-folders and returns the deepest path. getTmpDir
// and checkTmpDirWithCreate are the same request; the OS version decides whether it ends in the
// caches folder or under /tmp. Both routes finish in makeFolders, which assumes that the caller's
// buffer holds 256 bytes.
constexpr size_t kPathBuffer = 256;

// Makes base, then the optional sub-folders, and copies the deepest path.
int32_t makeFolders(std::string folder, const char* first, const char* second, char* path)
{
    if (path == nullptr) {
        return kernova::kUnusableArgument;
    }
    const std::optional<std::string> deepest = kernova::ensureSharedFolders(std::move(folder), first, second);
    // A path of 255 characters still fits with its terminator; a longer one is refused instead of
    // cut. The folders already exist by then.
    if (!deepest || deepest->size() >= kPathBuffer) {
        return kernova::kNotWritten;
    }
    std::memcpy(path, deepest->c_str(), deepest->size() + 1);
    return 0;
}

}  // namespace

extern "C" int32_t checkCachesDirWithCreate(const char* first, const char* second, char* path)
{
    // The outer folder is ensured first, and a failure here returns before path is examined or
    // written.
    if (!kernova::ensureSharedFolder(platform::core::path("/Library/Caches/Vorna"))) {
        return kernova::kNotWritten;
    }
    return makeFolders(platform::core::path("/Library/Caches/Vorna/RKPrinter"), first, second, path);
}

extern "C" int32_t checkTmpDirWithCreate(const char* first, const char* second, char* path)
{
    if (platform::core::osAtLeast(platform::core::kOsCachesFolder)) {
        return checkCachesDirWithCreate(first, second, path);
    }
    return makeFolders(platform::core::path("/tmp/VORNALaser"), first, second, path);
}

// Despite its name it also creates the folders, since it passes straight through to the creating
// call.
extern "C" int32_t getTmpDir(const char* first, const char* second, char* path)
{
    return checkTmpDirWithCreate(first, second, path);
}
