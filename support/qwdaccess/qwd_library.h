#pragma once
// QWDLibrary: loads the photo-correction library bundle by path and binds its
// functions by name.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "qwdaccess/qwd_functions.h"

namespace qwdaccess {

// The bound functions; NULL when not bound.
struct QWDFunctions {
    QwdPhotoGetSupportInfoFn* PhotoGetSupportInfo = nullptr;
    QwdPhotoCreateJobFn* PhotoCreateJob = nullptr;
    QwdPhotoDestroyJobFn* PhotoDestroyJob = nullptr;
    QwdPhotoCreateFn* PhotoCreate = nullptr;
    QwdPhotoInitFn* PhotoInit = nullptr;
    QwdPhotoDestroyFn* PhotoDestroy = nullptr;
    QwdPhotoDoSampFn* PhotoDoSamp = nullptr;
    QwdPhotoGetSizeInfoFn* PhotoGetSizeInfo = nullptr;
    QwdPhotoDoEnhanceFn* PhotoDoEnhance = nullptr;
    QwdPhotoSrcAddFn* PhotoSrcAdd = nullptr;
    QwdPhotoDestGetFn* PhotoDestGet = nullptr;
    QwdPhotoSrcReleaseFn* PhotoSrcRelease = nullptr;
    QwdPhotoInitSampNOIFn* PhotoInitSampNOI = nullptr;
    QwdPhotoDoSampNOIFn* PhotoDoSampNOI = nullptr;
    QwdPhotoSumSampNOIFn* PhotoSumSampNOI = nullptr;
    QwdPhotoFreeSampNOIFn* PhotoFreeSampNOI = nullptr;
    QwdPhotoCalcSampNOIFn* PhotoCalcSampNOI = nullptr;
    QwdPhotoSetSampNOIFn* PhotoSetSampNOI = nullptr;
    QwdPhotoGetSampNOIFn* PhotoGetSampNOI = nullptr;
    QwdUICreateFn* UICreate = nullptr;
    QwdUIDeleteFn* UIDelete = nullptr;
    QwdUIJudgeQwdFn* UIJudgeQwd = nullptr;
    QwdUIProcQwdFn* UIProcQwd = nullptr;
};

// The folder below which libraries named by model data may be loaded.
constexpr std::string_view kQWDLibraryFolder = "/Library/Printers/VORNA/";

class QWDLibrary {
public:
    // Loads the bundle at the system path (below the root) and binds the
    // functions in order; the first missing name ends the binding, and the
    // names before it stay bound.
    explicit QWDLibrary(const char* path);
    QWDLibrary(const QWDLibrary&) = delete;
    QWDLibrary& operator=(const QWDLibrary&) = delete;
    ~QWDLibrary() = default;  // the bundle unloads

    // Loaded and every function bound.
    bool isOK() const { return usable_; }
    const QWDFunctions& functions() const { return functions_; }
    // The loaded bundle, if any.
    const platform::bundle::Bundle* bundle() const { return bundle_ ? &*bundle_ : nullptr; }

private:
    int32_t LoadFrameworkBundlePathAndName(std::string_view path);
    int32_t loadQWDFunction();

    bool usable_ = true;
    QWDFunctions functions_;
    std::optional<platform::bundle::Bundle> bundle_;
};

// Whether a system path names something inside the folder of libraries:
// absolute, below kQWDLibraryFolder, without "." or ".." components.
bool isLibraryPathAllowed(std::string_view path);

}  // namespace qwdaccess
