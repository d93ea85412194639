#pragma once
// QWDLibrary: loads the photo-correction library bundle by path and binds its
// functions by name.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "qwdaccess/qwd_functions.h"
#include "results.h"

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
    // names before it stay bound. The type names the library's generation.
    QWDLibrary(int32_t type, const char* path);
    QWDLibrary(const QWDLibrary&) = delete;
    QWDLibrary& operator=(const QWDLibrary&) = delete;
    virtual ~QWDLibrary();  // the bundle unloads

    // Loaded and every function bound.
    virtual bool isOK() const { return usable_; }
    // 0, kStatusNotLoaded or kStatusNotBound.
    virtual int32_t getStatus() const { return status_; }
    // The framework name of the type's generation: "QWD2003.framework" for
    // type 1, "QWD2004.framework" for type 2, else "QWD2005.framework".
    virtual std::string getQWDLibraryName() const;
    // Opens and loads the bundle; 0, or kCFBundleLoadErr when the path is
    // not allowed or the bundle or its executable does not load.
    virtual int32_t LoadFrameworkBundlePathAndName(std::string_view path);
    // A function of the loaded bundle; NULL when not loaded or not found.
    virtual void* getFunctionPointerForName(std::string_view name) const;
    // Forgets every bound function.
    virtual void initQWDFunction();
    // Loads a bundle in place of the current one, binding nothing: the
    // bundle's load result, or kQWDNotAvailable without a path or a bundle.
    virtual int32_t loadQWDLibrary(const char* path);
    // Binds the names in order from the loaded bundle: 0, kCfragNoSymbolErr
    // at the first missing name, kCFBundleLoadErr without a loaded bundle.
    virtual int32_t loadQWDFunction();

    const QWDFunctions& functions() const { return functions_; }
    // The loaded bundle, if any.
    const platform::bundle::Bundle* bundle() const { return bundle_ ? &*bundle_ : nullptr; }

private:
    // The bundle at an allowed system path, opened; nullopt otherwise.
    static std::optional<platform::bundle::Bundle> openLibrary(std::string_view path);

    bool usable_ = true;
    int32_t type_ = 0;
    QWDFunctions functions_;
    std::optional<platform::bundle::Bundle> bundle_;
    int32_t status_ = 0;
};

// Whether a system path names something inside the folder of libraries:
// absolute, below kQWDLibraryFolder, without "." or ".." components.
bool isLibraryPathAllowed(std::string_view path);

}  // namespace qwdaccess
