// A stand-in for the photo-correction library: every function logs its call
// and answers a result of its own. Built twice, once without its last
// function.

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "fake_qwd_log.h"
#include "qwdaccess/qwd_functions.h"

// C linkage keeps the names unmangled, so they can be looked up by plain text. The visibility
// attribute exports them even when the build hides symbols by default.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Static storage starts out zeroed, so the count begins at 0 and the text fields begin as empty
// strings. The log belongs to the loaded image: unloading the library and loading it again starts
// a new one.
fake_qwd::Log gLog;

// The answer depends only on the position, not on whether the call was logged. Position 2, for
// example, answers 102.
uint32_t record(const char* name, uint32_t position, std::initializer_list<int64_t> arguments,
                const char* text = nullptr)
{
    // When all 64 entries are used, further calls are dropped from the log but still get their
    // normal answer.
    if (gLog.count < fake_qwd::kMaxCalls) {
        fake_qwd::Call& call = gLog.calls[gLog.count++];
        // At most 31 characters are copied into the 32-byte field. The last byte keeps its initial
        // zero, so the name stays terminated even when it is cut.
        std::strncpy(call.name, name, sizeof call.name - 1);
        call.argumentCount = 0;
        for (int64_t argument : arguments) {
            // Arguments past the sixteenth would be dropped. The longest list here, that of
            // PhotoInit, has 13.
            if (call.argumentCount < fake_qwd::kMaxArguments) {
                call.arguments[call.argumentCount++] = argument;
            }
        }
        // Functions without a folder parameter leave text at its default, so their entries also
        // read "(null)".
        std::strncpy(call.text, text ? text : "(null)", sizeof call.text - 1);
    }
    return fake_qwd::kFakeResultBase + position;
}

// Addresses are logged as plain integers and the memory behind them is not read, so the tests can
// pass made-up pointers. A test must convert its own pointers the same way to compare them.
int64_t p(const void* pointer)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
}

}  // namespace

FAKE_EXPORT fake_qwd::Log* fakeQwdLog()
{
    return &gLog;
}

// formatWord is logged as the value it holds.
FAKE_EXPORT uint32_t PhotoGetSupportInfo(uint32_t* formatWord, int32_t* supported, int32_t* sampling,
                                         int32_t* enhancement, int32_t* resolutionConversion, int32_t limit,
                                         int32_t enhanceRequested, int32_t resolutionRequested, _QwdInfo* settings)
{
    // The value is read before the write below, so the log shows what the caller passed in. A
    // caller that kept one word across calls would show 0x80004, which is 524292, the second time.
    const int64_t format = formatWord ? *formatWord : -1;
    if (formatWord) {
        *formatWord = 0x80004;
    }
    return record("PhotoGetSupportInfo", 0,
                  {format, p(supported), p(sampling), p(enhancement), p(resolutionConversion), limit, enhanceRequested,
                   resolutionRequested, p(settings)});
}

FAKE_EXPORT uint32_t PhotoCreateJob(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings,
                                    _PrtInfo* printerInfo, tagCPhotoJob** job, const char* resourceFolder)
{
    if (job) {
        *job = static_cast<tagCPhotoJob*>(fake_qwd::kFakeJob);
    }
    // The folder goes into the entry's text and not into the argument list, so this call logs five
    // numbers.
    return record("PhotoCreateJob", 1, {enhance, resolutionConversion, p(settings), p(printerInfo), p(job)},
                  resourceFolder);
}

FAKE_EXPORT uint32_t PhotoDestroyJob(tagCPhotoJob* job)
{
    return record("PhotoDestroyJob", 2, {p(job)});
}

FAKE_EXPORT uint32_t PhotoCreate(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** manager)
{
    if (manager) {
        *manager = static_cast<tagCPhotoMan*>(fake_qwd::kFakeManager);
    }
    return record("PhotoCreate", 3, {p(job), p(settings), p(manager)});
}

// resolution is logged as the value it holds, then overwritten.
FAKE_EXPORT uint32_t PhotoInit(tagCPhotoMan* manager, uint32_t kind, _StrBitmapInfo* source,
                               _StrBitmapInfo* destination, uint32_t* resolution, int32_t rop, int32_t* margin0,
                               int32_t* margin1, int32_t* margin2, int32_t* margin3, uint32_t* factor,
                               int32_t keepSamplingMode, int32_t limit)
{
    // As with the format word above, the incoming value is saved first, because the pointer's
    // target is set to 1 before the call is recorded.
    const int64_t value = resolution ? *resolution : -1;
    if (resolution) {
        *resolution = 1;
    }
    return record("PhotoInit", 4,
                  {p(manager), kind, p(source), p(destination), value, rop, p(margin0), p(margin1), p(margin2),
                   p(margin3), p(factor), keepSamplingMode, limit});
}

FAKE_EXPORT uint32_t PhotoDestroy(tagCPhotoMan* manager)
{
    return record("PhotoDestroy", 5, {p(manager)});
}

// The forwarder table in the tests has no entry for this function or for PhotoGetSampNOI. Both
// must still be exported, since binding stops at the first name it cannot find.
FAKE_EXPORT uint32_t PhotoDoSamp(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data,
                                 int32_t last)
{
    return record("PhotoDoSamp", 6, {p(manager), x, y, p(band), p(data), last});
}

// The rectangle is logged as the values it holds, then overwritten.
FAKE_EXPORT uint32_t PhotoGetSizeInfo(tagCPhotoMan* manager, int32_t which, int32_t* x0, int32_t* y0, int32_t* x1,
                                      int32_t* y1)
{
    // The call is recorded first because the corners are overwritten right after; 10, 20, 30, 40
    // is logged and the caller's variables then hold -7. All four pointers are read without a
    // check, so they must not be null.
    const uint32_t result = record("PhotoGetSizeInfo", 7, {p(manager), which, *x0, *y0, *x1, *y1});
    *x0 = *y0 = *x1 = *y1 = -7;
    return result;
}

FAKE_EXPORT uint32_t PhotoDoEnhance(tagCPhotoMan* manager, _StrBitmapInfo* source, uint8_t* sourceData,
                                    _StrBitmapInfo* destination, uint8_t* destinationData)
{
    return record("PhotoDoEnhance", 8, {p(manager), p(source), p(sourceData), p(destination), p(destinationData)});
}

FAKE_EXPORT uint32_t PhotoSrcAdd(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data)
{
    return record("PhotoSrcAdd", 9, {p(manager), x, y, p(band), p(data)});
}

FAKE_EXPORT uint32_t PhotoDestGet(tagCPhotoMan* manager, int32_t x, int32_t y, int32_t width, int32_t height,
                                  _StrBitmapInfo* band, uint8_t* data, int32_t x0, int32_t y0)
{
    return record("PhotoDestGet", 10, {p(manager), x, y, width, height, p(band), p(data), x0, y0});
}

FAKE_EXPORT uint32_t PhotoSrcRelease(tagCPhotoMan* manager, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    return record("PhotoSrcRelease", 11, {p(manager), x0, y0, x1, y1});
}

FAKE_EXPORT uint32_t PhotoInitSampNOI(tagCPhotoJob* job, H_PARAM* sampling)
{
    return record("PhotoInitSampNOI", 12, {p(job), p(sampling)});
}

FAKE_EXPORT uint32_t PhotoDoSampNOI(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* sampling)
{
    return record("PhotoDoSampNOI", 13, {p(job), p(image), p(data), p(sampling)});
}

FAKE_EXPORT uint32_t PhotoSumSampNOI(tagCPhotoJob* job, H_PARAM* imageSampling, H_PARAM* sum)
{
    return record("PhotoSumSampNOI", 14, {p(job), p(imageSampling), p(sum)});
}

FAKE_EXPORT uint32_t PhotoFreeSampNOI(tagCPhotoJob* job, H_PARAM* sampling)
{
    return record("PhotoFreeSampNOI", 15, {p(job), p(sampling)});
}

FAKE_EXPORT uint32_t PhotoCalcSampNOI(tagCPhotoJob* job, H_PARAM* sum, S_PARAM* statistics)
{
    return record("PhotoCalcSampNOI", 16, {p(job), p(sum), p(statistics)});
}

FAKE_EXPORT uint32_t PhotoSetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics)
{
    return record("PhotoSetSampNOI", 17, {p(manager), p(statistics)});
}

FAKE_EXPORT uint32_t PhotoGetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics)
{
    return record("PhotoGetSampNOI", 18, {p(manager), p(statistics)});
}

// The preview handle is a fixed number and not a real object. It may be compared and passed back,
// but not dereferenced.
FAKE_EXPORT uint32_t UICreate(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview, const char* resourceFolder)
{
    if (preview) {
        *preview = static_cast<tagCUIQwd*>(fake_qwd::kFakePreview);
    }
    return record("UICreate", 19, {p(bitmap), p(data), p(preview)}, resourceFolder);
}

FAKE_EXPORT uint32_t UIDelete(tagCUIQwd* preview)
{
    return record("UIDelete", 20, {p(preview)});
}

FAKE_EXPORT uint32_t UIJudgeQwd(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed)
{
    return record("UIJudgeQwd", 21, {p(preview), p(settings), p(changed)});
}

#ifndef FAKE_QWD_WITHOUT_LAST_FUNCTION
// This is the last name in the binding order, position 22. Leaving it out therefore lets positions
// 0 to 21 bind and makes only this one fail; leaving out an earlier function would unbind
// everything after it too.
FAKE_EXPORT uint32_t UIProcQwd(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination, uint8_t* data,
                               tagRGBTBL* palette)
{
    return record("UIProcQwd", 22, {p(preview), p(settings), p(destination), p(data), p(palette)});
}
#endif
