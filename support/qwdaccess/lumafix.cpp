// The access object: the library's version check and the forwarding calls.

#include "lumafix.h"

#include <charconv>

#include "platform/core/root.h"

namespace qwdaccess {

namespace {

// Forwards photo-correction calls to a library loaded by path, after deciding from its type and
// version whether it may be used. The constructor loads the library, turns its bundle version into
// one number and settles usable_. Each method then fetches its function pointer from library_ and
// goes through forward, which answers kQWDNotAvailable for an unbound one. The forwarding methods
// do not look at usable_, so callers have to ask isOK first; only the two creating calls test the
// version again, because they also pass the resource folder of the framework named here.
constexpr std::string_view kAccessFramework =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/QWDAccess.framework";
// In the units of version_, major * 100 + minor: "2.0" gives 200 and passes, "1.9" gives 109 and
// does not.
constexpr int32_t kFirstUsableVersion = 200;
constexpr size_t kMaxVersionText = 255;
constexpr size_t kMaxNumberDigits = 32;
// Counted with the trailing '/', which is appended before the length is compared.
constexpr size_t kMaxPathLength = 255;

// The leading decimal digits of at most 32 characters; no sign.
std::optional<int32_t> leadingNumber(std::string_view text)
{
    text = text.substr(0, kMaxNumberDigits);
    // from_chars would accept a leading minus, so the first character must be a digit; this turns
    // away "-1", " 2" and empty text.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    int32_t value = 0;
    // Parsing stops at the first character that is not a digit, so "1.3" gives 1. A number too
    // large for int32_t sets error and ends as nullopt, not as a clipped value.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) {
        return std::nullopt;
    }
    return value;
}

// Calls a bound function; kQWDNotAvailable when it is not bound. The library
// answers unsigned codes, which callers read as signed.
template <class Fn, class... Args>
int32_t forward(Fn* function, Args... args)
{
    // Every optional binding is tested here, so the methods can pass their pointer on without a
    // check of their own.
    if (!function) {
        return kQWDNotAvailable;
    }
    // The cast keeps the bits: a library code of 0xFFFFFFFF reaches the caller as -1, the same
    // value as for a function that is not bound.
    return static_cast<int32_t>(function(args...));
}

}  // namespace

// Splits at the first '.', and leadingNumber drops whatever follows the digits on either side:
// "2.1.3" splits into "2" and "1.3" and gives major 2, minor 1. "2" and "2." both give nullopt.
std::optional<FrameworkVersion> parseFrameworkVersion(std::string_view text)
{
    text = text.substr(0, kMaxVersionText);
    const size_t dot = text.find('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int32_t> major = leadingNumber(text.substr(0, dot));
    const std::optional<int32_t> minor = leadingNumber(text.substr(dot + 1));
    if (!major || !minor) {
        return std::nullopt;
    }
    return FrameworkVersion{*major, *minor};
}

// Opens the framework anew on each call and keeps nothing between calls.
std::optional<std::string> getAbsoluteResourcePath()
{
    const std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(platform::core::path(kAccessFramework));
    if (!bundle) {
        return std::nullopt;
    }
    std::string folder = bundle->resourcesPath() + "/";
    if (folder.size() > kMaxPathLength) {
        return std::nullopt;
    }
    return folder;
}

// usable_ starts true and is only ever cleared here. It stays true on one path: the library
// loaded, the type is 1 and the version is at least 200.
Lumafix::Lumafix(int32_t type, const char* libraryPath) : library_(libraryPath)
{
    // There is no return here: the version is still read for type 1, and the early return below
    // leaves usable_ false.
    if (!library_.isOK()) {
        usable_ = false;
    }
    // Only type 1 libraries are read for their version; any other stays at
    // 100 and is never usable.
    if (type == 1) {
        // When the version cannot be read, version_ keeps its initial 100, which is below the
        // limit, so the object ends up unusable.
        if (const std::optional<FrameworkVersion> read = getFrameworkVersion()) {
            version_ = read->major * 100 + read->minor;
        }
        if (version_ >= kFirstUsableVersion) {
            return;
        }
    }
    usable_ = false;
}

// Reads the bundle that library_ holds, not the framework that supplies the resource folder.
std::optional<FrameworkVersion> Lumafix::getFrameworkVersion() const
{
    const platform::bundle::Bundle* bundle = library_.bundle();
    if (!bundle) {
        return std::nullopt;
    }
    return parseFrameworkVersion(bundle->version());
}

int32_t Lumafix::qwdGetSupportInfo(int32_t* supported, int32_t* sampling, int32_t* enhancement,
                                   int32_t* resolutionConversion, int32_t enhanceRequested, int32_t resolutionRequested,
                                   _QwdInfo* settings)
{
    // The library rewrites the format word; nobody needs it back.
    uint32_t formatWord = 4;
    // The 0 is the library's limit argument, which callers of this method cannot set.
    return forward(library_.functions().PhotoGetSupportInfo, &formatWord, supported, sampling, enhancement,
                   resolutionConversion, 0, enhanceRequested, resolutionRequested, settings);
}

int32_t Lumafix::qwdGetJobHandle(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings,
                                 _PrtInfo* printerInfo, tagCPhotoJob** job)
{
    // Only type 1 reads a version, so only a type 1 library gets past here.
    QwdPhotoCreateJobFn* createJob = library_.functions().PhotoCreateJob;
    // Tested before the folder is looked up, so a refused call does not open the framework bundle.
    if (version_ < kFirstUsableVersion || !createJob) {
        return kQWDNotAvailable;
    }
    // A folder that cannot be found does not stop the call; the library then gets an empty string.
    // The local string owns the characters, so the pointer passed below is good only until this
    // method returns.
    const std::string folder = getAbsoluteResourcePath().value_or(std::string());
    return forward(createJob, enhance, resolutionConversion, settings, printerInfo, job, folder.c_str());
}

int32_t Lumafix::qwdPhotoDestroyJob(tagCPhotoJob* job)
{
    return forward(library_.functions().PhotoDestroyJob, job);
}

int32_t Lumafix::qwdPhotoCreate(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** manager)
{
    return forward(library_.functions().PhotoCreate, job, settings, manager);
}

int32_t Lumafix::qwdPhotoInit(tagCPhotoMan* manager, uint32_t kind, _StrBitmapInfo* source, _StrBitmapInfo* destination,
                              uint32_t resolution, int32_t* margin0, int32_t* margin1, int32_t* margin2,
                              int32_t* margin3, uint32_t* factor)
{
    constexpr int32_t kRasterOperation = 1;
    // The library takes the resolution by pointer, so it gets the address of this method's own
    // parameter. The two closing zeros are keepSamplingMode and limit.
    return forward(library_.functions().PhotoInit, manager, kind, source, destination, &resolution, kRasterOperation,
                   margin0, margin1, margin2, margin3, factor, 0, 0);
}

int32_t Lumafix::qwdPhotoDoEnhance(tagCPhotoMan* manager, _StrBitmapInfo* source, uint8_t* sourceData,
                                   _StrBitmapInfo* destination, uint8_t* destinationData)
{
    return forward(library_.functions().PhotoDoEnhance, manager, source, sourceData, destination, destinationData);
}

int32_t Lumafix::qwdPhotoSetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics)
{
    return forward(library_.functions().PhotoSetSampNOI, manager, statistics);
}

int32_t Lumafix::qwdPhotoInitSampNOI(tagCPhotoJob* job, H_PARAM* sampling)
{
    return forward(library_.functions().PhotoInitSampNOI, job, sampling);
}

int32_t Lumafix::qwdPhotoDoSampNOI(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* sampling)
{
    return forward(library_.functions().PhotoDoSampNOI, job, image, data, sampling);
}

int32_t Lumafix::qwdPhotoSumSampNOI(tagCPhotoJob* job, H_PARAM* imageSampling, H_PARAM* sum)
{
    return forward(library_.functions().PhotoSumSampNOI, job, imageSampling, sum);
}

int32_t Lumafix::qwdPhotoFreeSampNOI(tagCPhotoJob* job, H_PARAM* sampling)
{
    return forward(library_.functions().PhotoFreeSampNOI, job, sampling);
}

int32_t Lumafix::qwdPhotoCalcSampNOI(tagCPhotoJob* job, H_PARAM* sum, S_PARAM* statistics)
{
    return forward(library_.functions().PhotoCalcSampNOI, job, sum, statistics);
}

int32_t Lumafix::qwdPhotoGetSizeInfo(tagCPhotoMan* manager, int32_t which, int32_t x0, int32_t y0, int32_t x1,
                                     int32_t y1)
{
    // The four coordinates are by-value parameters, so their addresses are valid only during the
    // call.
    return forward(library_.functions().PhotoGetSizeInfo, manager, which, &x0, &y0, &x1, &y1);
}

int32_t Lumafix::qwdPhotoSrcAdd(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data)
{
    return forward(library_.functions().PhotoSrcAdd, manager, x, y, band, data);
}

int32_t Lumafix::qwdPhotoDestGet(tagCPhotoMan* manager, int32_t x, int32_t y, int32_t width, int32_t height,
                                 _StrBitmapInfo* band, uint8_t* data, int32_t x0, int32_t y0)
{
    return forward(library_.functions().PhotoDestGet, manager, x, y, width, height, band, data, x0, y0);
}

int32_t Lumafix::qwdPhotoSrcRelease(tagCPhotoMan* manager, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return forward(library_.functions().PhotoSrcRelease, manager, x0, y0, x1, y1);
}

int32_t Lumafix::qwdPhotoDestroy(tagCPhotoMan* manager)
{
    // The other methods here hand a null handle on to the library; this one stops it first.
    if (!manager) {
        return kQWDNotAvailable;
    }
    return forward(library_.functions().PhotoDestroy, manager);
}

int32_t Lumafix::qwdUICreate(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview)
{
    QwdUICreateFn* create = library_.functions().UICreate;
    // The same gate as in qwdGetJobHandle, since this call passes a resource folder too.
    if (version_ < kFirstUsableVersion || !create) {
        return kQWDNotAvailable;
    }
    // As for the job, a missing folder becomes an empty string, and the characters live only until
    // the call returns.
    const std::string folder = getAbsoluteResourcePath().value_or(std::string());
    return forward(create, bitmap, data, preview, folder.c_str());
}

int32_t Lumafix::qwdUIDelete(tagCUIQwd* preview)
{
    return forward(library_.functions().UIDelete, preview);
}

int32_t Lumafix::qwdUIJudgeQwd(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed)
{
    return forward(library_.functions().UIJudgeQwd, preview, settings, changed);
}

int32_t Lumafix::qwdUIProcQwd(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination, uint8_t* data,
                              tagRGBTBL* palette)
{
    return forward(library_.functions().UIProcQwd, preview, settings, destination, data, palette);
}

}  // namespace qwdaccess
