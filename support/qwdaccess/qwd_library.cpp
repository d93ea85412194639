// Loading the photo-correction library and binding its functions.

#include "qwd_library.h"

#include <string>

#include "platform/core/errors.h"
#include "platform/core/root.h"

namespace qwdaccess {

namespace core = platform::core;

// The check works on the text alone and does not look at the file system. The folder constant ends
// in a slash, so a sibling such as "/Library/Printers/VORNA2/x" fails the prefix test.
bool isLibraryPathAllowed(std::string_view path)
{
    if (!path.starts_with(kQWDLibraryFolder) || path.find('\0') != std::string_view::npos) {
        return false;
    }
    // Model data must not lead the loader out of the folder.
    std::string_view rest = path.substr(kQWDLibraryFolder.size());
    // Components are compared whole: "QWD/../QWD" yields "QWD" and then "..", which is refused,
    // while a name like "..x" passes.
    while (!rest.empty()) {
        const size_t end = rest.find('/');
        const std::string_view component = rest.substr(0, end);
        if (component == "." || component == "..") {
            return false;
        }
        // The last component needs its own case: npos + 1 wraps to 0, so substr would return the
        // same text again and the loop would not end.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return true;
}

QWDLibrary::QWDLibrary(const char* path)
{
    // The order matters: a null path must not become a string_view, and binding reaches through
    // bundle_, which is set only once loading has succeeded.
    usable_ = path && *path != '\0' && LoadFrameworkBundlePathAndName(path) == core::kNoErr &&
              loadQWDFunction() == core::kNoErr;
}

int32_t QWDLibrary::LoadFrameworkBundlePathAndName(std::string_view path)
{
    if (!isLibraryPathAllowed(path)) {
        return core::kCFBundleLoadErr;
    }
    std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(core::path(path));
    if (!bundle || bundle->load() != core::kNoErr) {
        return core::kCFBundleLoadErr;
    }
    // Only a bundle that opened and loaded gets here, so a failed attempt leaves the previous
    // bundle_ untouched.
    bundle_ = std::move(bundle);
    return core::kNoErr;
}

int32_t QWDLibrary::loadQWDFunction()
{
    int32_t result = core::kNoErr;
    const auto bind = [&](std::string_view name, auto*& slot) {
        // Once one lookup fails, result stays at that error and the remaining binds do nothing.
        if (result == core::kNoErr) {
            result = bundle_->function(name, &slot);
        }
    };
    QWDFunctions& f = functions_;
    bind("PhotoGetSupportInfo", f.PhotoGetSupportInfo);
    bind("PhotoCreateJob", f.PhotoCreateJob);
    bind("PhotoDestroyJob", f.PhotoDestroyJob);
    bind("PhotoCreate", f.PhotoCreate);
    bind("PhotoInit", f.PhotoInit);
    bind("PhotoDestroy", f.PhotoDestroy);
    bind("PhotoDoSamp", f.PhotoDoSamp);
    bind("PhotoGetSizeInfo", f.PhotoGetSizeInfo);
    bind("PhotoDoEnhance", f.PhotoDoEnhance);
    bind("PhotoSrcAdd", f.PhotoSrcAdd);
    bind("PhotoDestGet", f.PhotoDestGet);
    bind("PhotoSrcRelease", f.PhotoSrcRelease);
    bind("PhotoInitSampNOI", f.PhotoInitSampNOI);
    bind("PhotoDoSampNOI", f.PhotoDoSampNOI);
    bind("PhotoSumSampNOI", f.PhotoSumSampNOI);
    bind("PhotoFreeSampNOI", f.PhotoFreeSampNOI);
    bind("PhotoCalcSampNOI", f.PhotoCalcSampNOI);
    bind("PhotoSetSampNOI", f.PhotoSetSampNOI);
    bind("PhotoGetSampNOI", f.PhotoGetSampNOI);
    bind("UICreate", f.UICreate);
    bind("UIDelete", f.UIDelete);
    bind("UIJudgeQwd", f.UIJudgeQwd);
    bind("UIProcQwd", f.UIProcQwd);
    return result;
}

}  // namespace qwdaccess
