#pragma once
// The enhancement record applied to lines: tone tables, memory-colour
// blends, saturation, rounding to 8 bits and luster; the pixel layout; the
// luminance and colour-difference lines of the filters; the display record.

#include <cstdint>

#include "photo/qwd/enhance_records.h"
#include "photo/qwd/job.h"
#include "qwdaccess/qwd_records.h"

namespace photo::qwd {

// Records the sample offsets and pixel size of the bitmap's format; 0, or
// 1204 for an unknown format (nothing set).
int32_t SetPixelFormat(const B_PARAM* b, E_PARAM* e);

// Corrects one 8-bit line of rowBytes bytes; the lines may be one buffer.
// Lines come in order: the record's line count picks the rounding pattern.
// Only whole pixels are visited. 0.
int32_t photo_create_enhance(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const uint8_t* src, uint8_t* dst);
// The luster pass over an 8-bit line; 0.
int32_t photo_create_enhanceLuster(const B_PARAM* b, const P_PARAM* p, const E_PARAM* e, const uint8_t* src,
                                   uint8_t* dst);
// The same for lines of 16-bit samples in host order, over the widened
// tables; the line count is left alone. 0.
int32_t photo_create_enhance16(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const uint16_t* src, uint16_t* dst);
int32_t photo_create_enhanceLuster16(const B_PARAM* b, const P_PARAM* p, const E_PARAM* e, const uint16_t* src,
                                     uint16_t* dst);

// width pixels of three 16-bit samples into three bytes each. lineCounter is
// the caller's (one per job), incremented per call: it picks the rounding row.
int32_t photo_create_enhance16to8(int32_t* lineCounter, int32_t width, const uint16_t* src, uint8_t* dst);

// Y, r - Y, b - Y per whole pixel of the line into out; 0.
int32_t rgb2ycc(const B_PARAM* b, const E_PARAM* e, const void* line, int32_t* out);

// Fills the display record from the sampled histograms and the tables; 0, or
// 1203 without a luminance table.
int32_t photo_create_dispEnhInfo(const B_PARAM* b, const H_PARAM* h, const E_PARAM* e, D_PARAM* d);
// Counts one output line of R, G, B samples (bytes, or 16-bit words when
// the bitmap has 16 bits per channel) into the output histograms; 0, or 1302
// for a sampling step below 1.
int32_t photo_create_dispEnhHist(const B_PARAM* b, const H_PARAM* h, D_PARAM* d, const void* line, int32_t lineNumber);

inline constexpr int32_t kDisplayBadStep = 1302;

}  // namespace photo::qwd
