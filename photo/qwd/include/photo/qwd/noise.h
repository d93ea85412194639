#pragma once
// The noise filter's band set-up and its 5-, 7- and 21-row line drivers over
// the ring of luminance and colour-difference lines in the enhancement
// record.

#include <cstdint>

#include "photo/qwd/enhance_records.h"
#include "photo/qwd/job.h"

namespace photo::qwd {

// Converts window rows 0 to window - 2 into the ring and fills the kernel
// tables for the noise class; 0 (also when the filter is off), or 1201 for a
// noise class outside 1 to 5.
int32_t photo_create_initRemoveNoise(const B_PARAM* b, E_PARAM* e, const void* const* window);

// One output row: the centre row of the window filtered (or copied when the
// filter is off) into out at the record's sample offsets; 0, or 1201 without
// an output row.
int32_t photo_create_removeNoise21p(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* window,
                                    void* out);
int32_t photo_create_removeNoise7p(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* window,
                                   void* out);
int32_t photo_create_removeNoise5p(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* window,
                                   void* out);
// The same over 16-bit samples.
int32_t photo_create_removeNoise21p16(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* window,
                                      void* out);
int32_t photo_create_removeNoise7p16(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* window,
                                     void* out);
int32_t photo_create_removeNoise5p16(const B_PARAM* b, const P_PARAM* p, E_PARAM* e, const void* const* window,
                                     void* out);

// The filter's window (rows and columns) by noise class; 5 below class 2.
int32_t noiseWindowOf(int32_t noiseClass);

// The pixel class of an edge from its gradients (4 to 11).
int32_t noiseEdgeClass(int32_t gx, int32_t gy);

}  // namespace photo::qwd
