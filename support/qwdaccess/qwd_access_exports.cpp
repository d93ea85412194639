// The exported functions: they create and delete the process-wide access
// object and forward through it.

#include <memory>

#include "lumafix.h"
#include "qwdaccess/qwd_access.h"

namespace {

using qwdaccess::kQWDNotAvailable;
using qwdaccess::Lumafix;

// The current access object; the exports reach the library through it.
std::unique_ptr<Lumafix> gAccess;

// Calls an operation of the access object; kQWDNotAvailable when there is no
// access object yet (or any more).
template <class Operation>
int32_t withAccess(Operation operation)
{
    // The check runs on each call, so the exports may be called before QWDAccess and after
    // QWDAccessDelete. The operation gets a reference and needs no null check of its own.
    return gAccess ? operation(*gAccess) : kQWDNotAvailable;
}

}  // namespace

extern "C" {

// The third parameter is unnamed and has no effect on the result. Each call builds a fresh object,
// even when the type and path are the same as before.
int32_t QWDAccess(int32_t type, const char* libraryPath, const char* /*textureResourcePath*/)
{
    // The new object loads before the old one unloads, so a library that
    // both use stays mapped for handles made through the old one.
    gAccess = std::make_unique<Lumafix>(type, libraryPath);
    // A failed object stays in gAccess. Later exports therefore still reach it and can use
    // whatever it managed to bind, instead of stopping in withAccess. kLibraryNotLoaded and
    // kQWDNotAvailable are both -1, so the number alone does not tell a caller which case it met.
    return gAccess->isOK() ? 0 : qwdaccess::kLibraryNotLoaded;
}

// The result is that of destroying the job, not of unloading. It is 0 for a null job, whether or
// not an access object exists, and -1 for a job passed when there is no object.
int32_t QWDAccessDelete(tagCPhotoJob* job)
{
    int32_t result = 0;
    if (job) {
        // This has to come before the reset, because the job is destroyed through the object that
        // the reset deletes.
        result = withAccess([&](Lumafix& a) { return a.qwdPhotoDestroyJob(job); });
    }
    // The object goes even when destroying the job reported an error, so the caller cannot retry
    // with the same job. From here on the forwarding exports answer -1.
    gAccess.reset();
    return result;
}

// The library function takes two arguments more than this export, a format word and a limit. The
// access object supplies them; the tests expect 4 and 0.
int32_t qwdGetSupportInfoAccess(int32_t* supported, int32_t* sampling, int32_t* enhancement,
                                int32_t* resolutionConversion, int32_t enhanceRequested, int32_t resolutionRequested,
                                _QwdInfo* settings)
{
    return withAccess([&](Lumafix& a) {
        return a.qwdGetSupportInfo(supported, sampling, enhancement, resolutionConversion, enhanceRequested,
                                   resolutionRequested, settings);
    });
}

// The caller passes no resource folder, though the library function takes one; the access object
// adds it. A library that is too old or of an unsupported type gives -1 here, while other exports
// still forward to it.
int32_t qwdGetJobHandleAccess(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings, _PrtInfo* printerInfo,
                              tagCPhotoJob** job)
{
    return withAccess(
        [&](Lumafix& a) { return a.qwdGetJobHandle(enhance, resolutionConversion, settings, printerInfo, job); });
}

// Unlike QWDAccessDelete, this leaves the access object in place, so further jobs can be made
// without loading the library again.
int32_t qwdPhotoDestroyJobAccess(tagCPhotoJob* job)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoDestroyJob(job); });
}

int32_t qwdPhotoCreateAccess(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** manager)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoCreate(job, settings, manager); });
}

// The resolution comes in by value, although the library function takes a pointer and may write
// through it. The caller's own variable therefore stays as it was.
int32_t qwdPhotoInitAccess(tagCPhotoMan* manager, uint32_t kind, _StrBitmapInfo* source, _StrBitmapInfo* destination,
                           uint32_t resolution, int32_t* margin0, int32_t* margin1, int32_t* margin2, int32_t* margin3,
                           uint32_t* factor)
{
    return withAccess([&](Lumafix& a) {
        return a.qwdPhotoInit(manager, kind, source, destination, resolution, margin0, margin1, margin2, margin3,
                              factor);
    });
}

int32_t qwdPhotoDoEnhanceAccess(tagCPhotoMan* manager, _StrBitmapInfo* source, uint8_t* sourceData,
                                _StrBitmapInfo* destination, uint8_t* destinationData)
{
    return withAccess(
        [&](Lumafix& a) { return a.qwdPhotoDoEnhance(manager, source, sourceData, destination, destinationData); });
}

int32_t qwdPhotoSetSampNOIAccess(tagCPhotoMan* manager, S_PARAM* statistics)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoSetSampNOI(manager, statistics); });
}

int32_t qwdPhotoInitSampNOIAccess(tagCPhotoJob* job, H_PARAM* sampling)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoInitSampNOI(job, sampling); });
}

int32_t qwdPhotoDoSampNOIAccess(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* sampling)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoDoSampNOI(job, image, data, sampling); });
}

int32_t qwdPhotoSumSampNOIAccess(tagCPhotoJob* job, H_PARAM* imageSampling, H_PARAM* sum)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoSumSampNOI(job, imageSampling, sum); });
}

int32_t qwdPhotoFreeSampNOIAccess(tagCPhotoJob* job, H_PARAM* sampling)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoFreeSampNOI(job, sampling); });
}

int32_t qwdPhotoCalcSampNOIAccess(tagCPhotoJob* job, H_PARAM* sum, S_PARAM* statistics)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoCalcSampNOI(job, sum, statistics); });
}

// The four corners are copies, while the library function takes pointers to them. Whatever it
// writes there does not come back to the caller; only the result code does.
int32_t qwdPhotoGetSizeInfoAccess(tagCPhotoMan* manager, int32_t which, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoGetSizeInfo(manager, which, x0, y0, x1, y1); });
}

int32_t qwdPhotoSrcAddAccess(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoSrcAdd(manager, x, y, band, data); });
}

int32_t qwdPhotoDestGetAccess(tagCPhotoMan* manager, int32_t x, int32_t y, int32_t width, int32_t height,
                              _StrBitmapInfo* band, uint8_t* data, int32_t x0, int32_t y0)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoDestGet(manager, x, y, width, height, band, data, x0, y0); });
}

int32_t qwdPhotoSrcReleaseAccess(tagCPhotoMan* manager, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoSrcRelease(manager, x0, y0, x1, y1); });
}

// A null manager gives -1 without a call into the library.
int32_t qwdPhotoDestroyAccess(tagCPhotoMan* manager)
{
    return withAccess([&](Lumafix& a) { return a.qwdPhotoDestroy(manager); });
}

// This follows the same rule as job creation: it is refused with -1 when the library's version is
// too low, and the access object adds the resource folder.
int32_t qwdUICreateAccess(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview)
{
    return withAccess([&](Lumafix& a) { return a.qwdUICreate(bitmap, data, preview); });
}

int32_t qwdUIJudgeQwdAccess(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed)
{
    return withAccess([&](Lumafix& a) { return a.qwdUIJudgeQwd(preview, settings, changed); });
}

int32_t qwdUIProcQwdAccess(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination, uint8_t* data,
                           tagRGBTBL* palette)
{
    return withAccess([&](Lumafix& a) { return a.qwdUIProcQwd(preview, settings, destination, data, palette); });
}

int32_t qwdUIDeleteAccess(tagCUIQwd* preview)
{
    return withAccess([&](Lumafix& a) { return a.qwdUIDelete(preview); });
}
}
