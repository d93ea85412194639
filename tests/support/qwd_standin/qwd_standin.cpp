// A stand-in for the photo-correction library: every function logs its call.
// The plain build answers success, logs the records it reads and converts a
// photo, and the preview's picture, to its inverse; the numbered builds
// answer a result of their own per function and never look inside a record
// (their tests hand made-up addresses), one of them without the last
// function.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "qwd_standin/qwd_standin_log.h"
#include "qwdaccess/qwd_functions.h"
#include "test_support/fnv1a.h"

// Answers the photo-correction calls with C names that a loader can look up, and keeps state in
// globals shared by the whole loaded library. Each library function logs itself through record,
// adds the words and data hash of some records through addWords and addData, and returns through
// answer, which picks the result by build and by gControl. Pixels take two paths: PhotoSrcAdd
// keeps a band that PhotoDestGet scales and inverts, and UICreate keeps a picture that UIProcQwd
// inverts. The handles passed in are logged but select nothing, so there is one band and one
// picture at a time.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using qwd_standin::Call;

#ifdef QWD_STANDIN_NUMBERED
// Makes descriptorOf return zeros and addWords do nothing, so coveredBytes is 0 and no pixel is
// hashed, kept or written. Plain value pointers such as formatWord are still read and written in
// this build.
constexpr bool kReadsRecords = false;
#else
constexpr bool kReadsRecords = true;
#endif

qwd_standin::Log gLog;
// No function fails, the failure answer is 0, enhancement is supported, resolution conversion is
// not, and the scale is 1. A test that names a failing function must set the failure answer too,
// since 0 is also the usual success.
qwd_standin::Control gControl = {{}, 0, 1, 0, 1};

// The library's view of a bitmap descriptor and of the settings.
constexpr int kDescriptorWords = 8;
constexpr int kSettingsWords = 15;
struct Descriptor {
    int32_t width, height, bitsPerPixel, planes, rowBytes;
};

// Copies the leading five words of the record out of an opaque type. A null record, or any record
// in the numbered builds, gives an all-zero descriptor, which coveredBytes turns into 0 bytes.
Descriptor descriptorOf(const _StrBitmapInfo* info)
{
    Descriptor d{};
    if (kReadsRecords && info != nullptr) {
        std::memcpy(&d, info, sizeof d);
    }
    return d;
}

// Whole rows of 3-byte pixels that a descriptor covers; 0 for one that does
// not describe such rows.
size_t coveredBytes(const Descriptor& d)
{
    // Padding at the end of a row is allowed and counted: width 100, rowBytes 304 and height 2
    // give 608 bytes, while rowBytes 299 gives 0.
    if (d.width <= 0 || d.height <= 0 || d.rowBytes < d.width * 3) {
        return 0;
    }
    return static_cast<size_t>(d.rowBytes) * static_cast<size_t>(d.height);
}

// The last source band handed in, kept as the library keeps its source.
Descriptor gSource{};
// Empty means that there is no source. PhotoDestroy clears this and leaves gSource as it is, so
// test this vector before using gSource.
std::vector<uint8_t> gSourceData;

// Takes the next log entry and returns it so that the caller can add words and a hash. The result
// is null once the log is full; addWords and addData accept that, and the function goes on to do
// its work and answer as usual.
Call* record(const char* name, std::initializer_list<int64_t> arguments, const char* text = nullptr)
{
    if (gLog.count >= qwd_standin::kMaxCalls) {
        return nullptr;
    }
    Call& call = gLog.calls[gLog.count++];
    // Clearing the log just resets its count, so an entry may still hold an earlier call. The
    // zeros also supply the terminators that strncpy leaves out when it cuts a long text.
    call = Call{};
    std::strncpy(call.name, name, sizeof call.name - 1);
    for (int64_t argument : arguments) {
        if (call.argumentCount < qwd_standin::kMaxArguments) {
            call.arguments[call.argumentCount++] = argument;
        }
    }
    std::strncpy(call.text, text ? text : "(null)", sizeof call.text - 1);
    return &call;
}

// Appends after the words already logged: PhotoInit puts its source in words 0 to 7 and its
// destination in 8 to 15. With a null source the destination starts at 0, so wordCount tells the
// cases apart.
void addWords(Call* call, const void* record, int count)
{
    if (!kReadsRecords || call == nullptr || record == nullptr) {
        return;
    }
    const auto* words = static_cast<const int32_t*>(record);
    for (int i = 0; i < count && call->wordCount < qwd_standin::kMaxWords; ++i) {
        call->words[call->wordCount++] = words[i];
    }
}

// The hash stays 0 when there is no data or the descriptor covers no bytes. Row padding is part of
// the hash, so two equal pictures with different padding hash differently.
void addData(Call* call, const _StrBitmapInfo* info, const uint8_t* data)
{
    const size_t bytes = coveredBytes(descriptorOf(info));
    if (call != nullptr && data != nullptr && bytes != 0) {
        call->dataHash = test_support::fnv1a(data, bytes);
    }
}

// Compares whole names, not prefixes: "PhotoCreate" does not make PhotoCreateJob fail. The size
// bound is that of the control's name field.
bool failing(const char* name)
{
    return std::strncmp(gControl.failing, name, sizeof gControl.failing) == 0;
}

// In the numbered builds the position alone decides, so UIJudgeQwd at 21 answers 121 and the
// failure controls do not change the result. In the plain build success is 0 unless the caller
// passes another value, as PhotoInit does.
uint32_t answer(const char* name, uint32_t position, uint32_t success = 0)
{
#ifdef QWD_STANDIN_NUMBERED
    (void)name;
    (void)success;
    return qwd_standin::kNumberedResultBase + position;
#else
    (void)position;
    return failing(name) ? gControl.failure : success;
#endif
}

// Turns an address into a number for the log without reading what it points to, so made-up
// addresses are fine here.
int64_t p(const void* pointer)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(pointer));
}

}  // namespace

STANDIN_EXPORT qwd_standin::Log* qwdStandinLog()
{
    return &gLog;
}

STANDIN_EXPORT qwd_standin::Control* qwdStandinControl()
{
    return &gControl;
}

// formatWord is logged as the value it holds.
STANDIN_EXPORT uint32_t PhotoGetSupportInfo(uint32_t* formatWord, int32_t* supported, int32_t* sampling,
                                            int32_t* enhancement, int32_t* resolutionConversion, int32_t limit,
                                            int32_t enhanceRequested, int32_t resolutionRequested, _QwdInfo* settings)
{
    // Read before the overwrite below. The unsigned word is widened to 64 bits and can't be
    // negative, so -1 in the log stands for a null pointer alone.
    const int64_t format = formatWord ? *formatWord : -1;
    if (formatWord) {
        *formatWord = 0x80004;
    }
    for (int32_t* out : {supported, sampling}) {
        if (out) {
            *out = 1;
        }
    }
    if (enhancement) {
        *enhancement = gControl.enhancement;
    }
    if (resolutionConversion) {
        *resolutionConversion = gControl.resolutionConversion;
    }
    // The outputs are logged as addresses, which shows which of them the caller passed; their
    // values come from the lines above and from gControl.
    Call* call =
        record("PhotoGetSupportInfo", {format, p(supported), p(sampling), p(enhancement), p(resolutionConversion),
                                       limit, enhanceRequested, resolutionRequested, p(settings)});
    addWords(call, settings, kSettingsWords);
    return answer("PhotoGetSupportInfo", 0);
}

STANDIN_EXPORT uint32_t PhotoCreateJob(int32_t enhance, int32_t resolutionConversion, _QwdInfo* settings,
                                       _PrtInfo* printerInfo, tagCPhotoJob** job, const char* resourceFolder)
{
    // On a failure the caller's handle stays as it was, so a test can see whether the caller
    // relies on the result or on the handle.
    if (job && !failing("PhotoCreateJob")) {
        *job = static_cast<tagCPhotoJob*>(qwd_standin::kJob);
    }
    Call* call =
        record("PhotoCreateJob", {enhance, resolutionConversion, p(settings), p(printerInfo), p(job)}, resourceFolder);
    addWords(call, settings, kSettingsWords);
    return answer("PhotoCreateJob", 1);
}

STANDIN_EXPORT uint32_t PhotoDestroyJob(tagCPhotoJob* job)
{
    record("PhotoDestroyJob", {p(job)});
    return answer("PhotoDestroyJob", 2);
}

STANDIN_EXPORT uint32_t PhotoCreate(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** manager)
{
    if (manager && !failing("PhotoCreate")) {
        *manager = static_cast<tagCPhotoMan*>(qwd_standin::kManager);
    }
    record("PhotoCreate", {p(job), p(settings), p(manager)});
    return answer("PhotoCreate", 3);
}

// resolution is logged as the value it holds, then overwritten; the scale
// answer goes to factor.
STANDIN_EXPORT uint32_t PhotoInit(tagCPhotoMan* manager, uint32_t kind, _StrBitmapInfo* source,
                                  _StrBitmapInfo* destination, uint32_t* resolution, int32_t rop, int32_t* margin0,
                                  int32_t* margin1, int32_t* margin2, int32_t* margin3, uint32_t* factor,
                                  int32_t keepSamplingMode, int32_t limit)
{
    // Taken before the overwrite, with -1 for a null pointer, as for formatWord in
    // PhotoGetSupportInfo.
    const int64_t value = resolution ? *resolution : -1;
    if (resolution) {
        *resolution = 1;
    }
    if (factor) {
        *factor = gControl.scale;
    }
    Call* call = record("PhotoInit", {p(manager), kind, p(source), p(destination), value, rop, p(margin0), p(margin1),
                                      p(margin2), p(margin3), p(factor), keepSamplingMode, limit});
    addWords(call, source, kDescriptorWords);
    addWords(call, destination, kDescriptorWords);
    // Success here is the ready value and not 0, so a failure value of 0 can be told from success
    // for this function.
    return answer("PhotoInit", 4, qwd_standin::kPhotoInitReady);
}

STANDIN_EXPORT uint32_t PhotoDestroy(tagCPhotoMan* manager)
{
    record("PhotoDestroy", {p(manager)});
    // From here on PhotoDestGet writes no pixels until PhotoSrcAdd hands in a new band.
    gSourceData.clear();
    return answer("PhotoDestroy", 5);
}

STANDIN_EXPORT uint32_t PhotoDoSamp(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data,
                                    int32_t last)
{
    record("PhotoDoSamp", {p(manager), x, y, p(band), p(data), last});
    return answer("PhotoDoSamp", 6);
}

// The rectangle is logged as the values it holds, then overwritten.
STANDIN_EXPORT uint32_t PhotoGetSizeInfo(tagCPhotoMan* manager, int32_t which, int32_t* x0, int32_t* y0, int32_t* x1,
                                         int32_t* y1)
{
    record("PhotoGetSizeInfo", {p(manager), which, *x0, *y0, *x1, *y1});
    *x0 = *y0 = *x1 = *y1 = -7;
    return answer("PhotoGetSizeInfo", 7);
}

STANDIN_EXPORT uint32_t PhotoDoEnhance(tagCPhotoMan* manager, _StrBitmapInfo* source, uint8_t* sourceData,
                                       _StrBitmapInfo* destination, uint8_t* destinationData)
{
    record("PhotoDoEnhance", {p(manager), p(source), p(sourceData), p(destination), p(destinationData)});
    return answer("PhotoDoEnhance", 8);
}

STANDIN_EXPORT uint32_t PhotoSrcAdd(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data)
{
    Call* call = record("PhotoSrcAdd", {p(manager), x, y, p(band), p(data)});
    addWords(call, band, kDescriptorWords);
    addData(call, band, data);
    // A new band replaces the one before; bands are not joined. The descriptor and the bytes must
    // change together, because PhotoDestGet uses the row size of one to index the other.
    gSource = descriptorOf(band);
    const size_t bytes = coveredBytes(gSource);
    if (data != nullptr && bytes != 0) {
        // An own copy, so that PhotoDestGet does not depend on the caller's buffer after this call
        // returns.
        gSourceData.assign(data, data + bytes);
    } else {
        gSourceData.clear();
    }
    return answer("PhotoSrcAdd", 9);
}

// Writes width x height pixels, clipped to the descriptor, at its row
// stride from data on: the source band's nearest pixel, inverted.
STANDIN_EXPORT uint32_t PhotoDestGet(tagCPhotoMan* manager, int32_t x, int32_t y, int32_t width, int32_t height,
                                     _StrBitmapInfo* band, uint8_t* data, int32_t x0, int32_t y0)
{
    // The positions x, y, x0 and y0 are logged but do not shift the output, which starts at data
    // in every case.
    Call* call = record("PhotoDestGet", {p(manager), x, y, width, height, p(band), p(data), x0, y0});
    addWords(call, band, kDescriptorWords);
    const Descriptor d = descriptorOf(band);
    // Without a usable destination, a kept source and a positive size, the caller's buffer is left
    // untouched, though the call is still logged and answered. The size check also guards the
    // divisions below.
    if (data != nullptr && coveredBytes(d) != 0 && !gSourceData.empty() && width > 0 && height > 0 &&
        !failing("PhotoDestGet")) {
        const int32_t w = std::min(width, d.width);
        const int32_t h = std::min(height, d.height);
        for (int32_t r = 0; r < h; ++r) {
            // Scales by the requested height, not the clipped one, so clipping cuts the picture
            // instead of squeezing it. With 2 source rows and height 4, rows 0 to 3 read source
            // rows 0, 0, 1, 1; a destination of 3 rows gets 0, 0, 1. The product is formed in 64
            // bits so that it can't overflow.
            const int64_t sr = static_cast<int64_t>(r) * gSource.height / height;
            for (int32_t c = 0; c < w; ++c) {
                const int64_t sc = static_cast<int64_t>(c) * gSource.width / width;
                // Stays inside the copy: r < height keeps sr below the source height, c < width
                // keeps sc below its width, and coveredBytes has checked that a row holds width x
                // 3 bytes.
                const uint8_t* from = &gSourceData[static_cast<size_t>(sr * gSource.rowBytes + sc * 3)];
                uint8_t* to =
                    data + static_cast<size_t>(r) * static_cast<size_t>(d.rowBytes) + static_cast<size_t>(c) * 3;
                for (int k = 0; k < 3; ++k) {
                    to[k] = static_cast<uint8_t>(255 - from[k]);
                }
            }
        }
    }
    return answer("PhotoDestGet", 10);
}

STANDIN_EXPORT uint32_t PhotoSrcRelease(tagCPhotoMan* manager, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    record("PhotoSrcRelease", {p(manager), x0, y0, x1, y1});
    return answer("PhotoSrcRelease", 11);
}

STANDIN_EXPORT uint32_t PhotoInitSampNOI(tagCPhotoJob* job, H_PARAM* sampling)
{
    record("PhotoInitSampNOI", {p(job), p(sampling)});
    return answer("PhotoInitSampNOI", 12);
}

STANDIN_EXPORT uint32_t PhotoDoSampNOI(tagCPhotoJob* job, _StrBitmapInfo* image, uint8_t* data, H_PARAM* sampling)
{
    // The one sampling call that logs its descriptor and a hash of its pixels; the other NOI calls
    // log just the addresses they get.
    Call* call = record("PhotoDoSampNOI", {p(job), p(image), p(data), p(sampling)});
    addWords(call, image, kDescriptorWords);
    addData(call, image, data);
    return answer("PhotoDoSampNOI", 13);
}

STANDIN_EXPORT uint32_t PhotoSumSampNOI(tagCPhotoJob* job, H_PARAM* imageSampling, H_PARAM* sum)
{
    record("PhotoSumSampNOI", {p(job), p(imageSampling), p(sum)});
    return answer("PhotoSumSampNOI", 14);
}

STANDIN_EXPORT uint32_t PhotoFreeSampNOI(tagCPhotoJob* job, H_PARAM* sampling)
{
    record("PhotoFreeSampNOI", {p(job), p(sampling)});
    return answer("PhotoFreeSampNOI", 15);
}

STANDIN_EXPORT uint32_t PhotoCalcSampNOI(tagCPhotoJob* job, H_PARAM* sum, S_PARAM* statistics)
{
    record("PhotoCalcSampNOI", {p(job), p(sum), p(statistics)});
    return answer("PhotoCalcSampNOI", 16);
}

STANDIN_EXPORT uint32_t PhotoSetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics)
{
    record("PhotoSetSampNOI", {p(manager), p(statistics)});
    return answer("PhotoSetSampNOI", 17);
}

STANDIN_EXPORT uint32_t PhotoGetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics)
{
    record("PhotoGetSampNOI", {p(manager), p(statistics)});
    return answer("PhotoGetSampNOI", 18);
}

// The preview's picture, kept from its creation as the library keeps it.
std::vector<uint8_t> gPreviewData;

STANDIN_EXPORT uint32_t UICreate(_StrBitmapInfo* bitmap, uint8_t* data, tagCUIQwd** preview, const char* resourceFolder)
{
    if (preview && !failing("UICreate")) {
        *preview = static_cast<tagCUIQwd*>(qwd_standin::kPreview);
    }
    Call* call = record("UICreate", {p(bitmap), p(data), p(preview)}, resourceFolder);
    addWords(call, bitmap, kDescriptorWords);
    addData(call, bitmap, data);
    const size_t bytes = coveredBytes(descriptorOf(bitmap));
    if (data != nullptr && bytes != 0) {
        // Kept as a copy because UIProcQwd gets no source pixels of its own and takes them from
        // here.
        gPreviewData.assign(data, data + bytes);
    } else {
        gPreviewData.clear();
    }
    return answer("UICreate", 19);
}

STANDIN_EXPORT uint32_t UIDelete(tagCUIQwd* preview)
{
    record("UIDelete", {p(preview)});
    return answer("UIDelete", 20);
}

STANDIN_EXPORT uint32_t UIJudgeQwd(tagCUIQwd* preview, _QwdInfo* settings, int32_t* changed)
{
    record("UIJudgeQwd", {p(preview), p(settings), p(changed)});
    return answer("UIJudgeQwd", 21);
}

#ifndef QWD_STANDIN_WITHOUT_LAST_FUNCTION
// Left out of one numbered build, so that looking up this name there finds nothing.
STANDIN_EXPORT uint32_t UIProcQwd(tagCUIQwd* preview, _QwdInfo* settings, _StrBitmapInfo* destination, uint8_t* data,
                                  tagRGBTBL* palette)
{
    Call* call = record("UIProcQwd", {p(preview), p(settings), p(destination), p(data), p(palette)});
    addWords(call, settings, kSettingsWords);
    addWords(call, destination, kDescriptorWords);
    // The preview's picture, inverted, as far as the destination covers it.
    const size_t bytes = std::min(coveredBytes(descriptorOf(destination)), gPreviewData.size());
    if (data != nullptr && !failing("UIProcQwd")) {
        // Runs over plain bytes, not rows, so the picture keeps its shape when both descriptors
        // have the same row size. If the destination covers 600 bytes of a 900-byte picture, the
        // first 600 are written.
        for (size_t i = 0; i < bytes; ++i) {
            data[i] = static_cast<uint8_t>(255 - gPreviewData[i]);
        }
    }
    return answer("UIProcQwd", 22);
}
#endif
