#pragma once
// The per-image manager: what will be done to the image, its margins, its
// statistics and the chain that serves its bands.

#include <cstdint>
#include <memory>

#include "photo/qwd/job.h"
#include "photo/qwd/pipeline.h"
#include "photo/qwd/tone_tables.h"
#include "vorna_photo_qwd_export.h"

extern "C" {

QWD_EXPORT uint32_t PhotoCreate(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** manager);
QWD_EXPORT uint32_t PhotoInit(tagCPhotoMan* manager, uint32_t kind, _StrBitmapInfo* source, _StrBitmapInfo* destination,
                              uint32_t* resolution, int32_t rop, int32_t* margin0, int32_t* margin1, int32_t* margin2,
                              int32_t* margin3, uint32_t* factor, int32_t keepSamplingMode, int32_t limit);
QWD_EXPORT uint32_t PhotoDestroy(tagCPhotoMan* manager);
QWD_EXPORT uint32_t PhotoSetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics);
QWD_EXPORT uint32_t PhotoGetSampNOI(tagCPhotoMan* manager, S_PARAM* statistics);
QWD_EXPORT uint32_t PhotoGetSizeInfo(tagCPhotoMan* manager, int32_t which, int32_t* x0, int32_t* y0, int32_t* x1,
                                     int32_t* y1);
// The band's rows stay the caller's and must stay valid and unchanged until
// a PhotoSrcRelease covering the band, or PhotoDestroy.
QWD_EXPORT uint32_t PhotoSrcAdd(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data);
QWD_EXPORT uint32_t PhotoDestGet(tagCPhotoMan* manager, int32_t x, int32_t y, int32_t width, int32_t height,
                                 _StrBitmapInfo* band, uint8_t* data, int32_t x0, int32_t y0);
QWD_EXPORT uint32_t PhotoSrcRelease(tagCPhotoMan* manager, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Samples one band for the manager's own statistics; band and data may be
// null to only finish. last 1 computes the statistics and builds the chain.
QWD_EXPORT uint32_t PhotoDoSamp(tagCPhotoMan* manager, int32_t x, int32_t y, _StrBitmapInfo* band, uint8_t* data,
                                int32_t last);
// Corrects a whole bitmap of the image's size in one call, for managers whose
// PhotoInit answered QWD_TONE_ONLY (else 23); 11 for descriptors smaller than
// the image or rows too short for their width.
QWD_EXPORT uint32_t PhotoDoEnhance(tagCPhotoMan* manager, _StrBitmapInfo* source, uint8_t* sourceData,
                                   _StrBitmapInfo* destination, uint8_t* destinationData);
}

struct tagCPhotoMan {
    tagCPhotoJob* job = nullptr;
    std::unique_ptr<photo::qwd::CDestina> destination;
    photo::qwd::CSUnit* source = nullptr;  // owned through the chain
    int32_t initialised = 0;
    int32_t magnify = 0;
    int32_t enhance = 0;
    int32_t state = 0;  // 0 created, 1 sampling, 2 statistics ready, 3 chain built
    int32_t samplingNeeded = 0;
    _StrBitmapInfo sourceInfo{}, middleInfo{}, magnifiedInfo{};
    int32_t margins[4] = {};
    uint32_t factor = 1, computedFactor = 1;
    int32_t redOffset = 0, greenOffset = 1, blueOffset = 2;
    U_PARAM user{};
    P_PARAM process{};
    S_PARAM statistics{};
    std::unique_ptr<H_PARAM> sampling;  // while sampling
    B_PARAM bitmap{};
    M_PARAM memoryColor{};                      // its noise class is set at PhotoInit
    photo::qwd::EnhancementRecord enhancement;  // built with the chain
    int32_t (*sampler)(B_PARAM*, P_PARAM*, H_PARAM*, const uint8_t*, int32_t) = nullptr;
    int32_t (*statisticsCalculator)(B_PARAM*, P_PARAM*, H_PARAM*, S_PARAM*) = nullptr;
    int32_t mode = 0, effect = -1, effectLevel = 0;
    int32_t limit = 0;
    int32_t toneOnly = 0;
    // Constructors of the processing units the chain may need.
    photo::qwd::UnitMakers makers{};
};

namespace photo::qwd {

// Smallest number of occupied luminance levels usable statistics have.
inline constexpr int32_t kMinLevelCount = 64;

uint32_t NewCPhotoMan(tagCPhotoJob* job, _QwdInfo* settings, tagCPhotoMan** managerOut);
uint32_t CPMInit(tagCPhotoMan* m, uint32_t kind, _StrBitmapInfo* source, _StrBitmapInfo* destination,
                 uint32_t* resolution, int32_t rop, int32_t* margins[4], uint32_t* factorOut, int32_t keepSamplingMode,
                 int32_t limit);
int32_t CPMCalucReffPixl(tagCPhotoMan* m);
uint32_t CPMSetSamp(tagCPhotoMan* m, const S_PARAM& statistics);
uint32_t CPMGetSamp(tagCPhotoMan* m, S_PARAM* statistics);
uint32_t CPMDoSamp(tagCPhotoMan* m, int32_t x, int32_t y, const _StrBitmapInfo* band, const uint8_t* data,
                   int32_t last);
// PhotoDoEnhance's work on checked arguments: 0, or 11 for descriptors that
// do not hold the image.
uint32_t CDSDoEnhance(tagCPhotoMan* m, const _StrBitmapInfo& source, const uint8_t* sourceData,
                      const _StrBitmapInfo& destination, uint8_t* destinationData);
// 0 when band calls may go on, else 10 or 19.
uint32_t bandCallState(const tagCPhotoMan* m);

}  // namespace photo::qwd
