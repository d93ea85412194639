#pragma once
// The enhancement record's building: the base tone, luminance and
// memory-colour tables, luster and gamma curves, the widening to 16 bits,
// the line-window blocks, and the adjustments of the parameter records.

#include <cstdint>

#include "photo/qwd/enhance_records.h"
#include "photo/qwd/job.h"

namespace photo::qwd {

// Builds the whole record from the correction amounts. 0; 1204 for a null
// bitmap record, a colour space other than 0 and 1 (nothing allocated) or an
// unknown pixel format (the tables stay for photo_create_deleteEnhance);
// 1202, 1203 for null records; 1200 out of memory with everything released.
// The record's tables and blocks belong to it until photo_create_deleteEnhance.
int32_t photo_create_initEnhance(B_PARAM* b, P_PARAM* p, M_PARAM* m, E_PARAM* e);
// Releases every table and block; safe on a partly built or released record.
int32_t photo_create_deleteEnhance(E_PARAM* e);

// Clear the processing record's enhancement pre-set; 0.
int32_t photo_create_preSetEnhanForERGB(P_PARAM* p);
int32_t photo_create_preSetEnhanForSRGB(P_PARAM* p);

// The twenty tables: 256 entries 4 x i, or 65536 entries i; 0, or 1200 with
// the record's tables released.
int32_t Alloc8BitLut(E_PARAM* e);
int32_t Alloc16BitLut(E_PARAM* e);

// One part of the record each; 0. The processing record is not read.
int32_t MakeBaseLUT(P_PARAM* p, M_PARAM* m, E_PARAM* e);
int32_t MakeSkinLUT(P_PARAM* p, M_PARAM* m, E_PARAM* e);
int32_t MakeGreenLUT(P_PARAM* p, M_PARAM* m, E_PARAM* e);
int32_t MakeSkyLUT(P_PARAM* p, M_PARAM* m, E_PARAM* e);
int32_t MakeRedLUT(P_PARAM* p, M_PARAM* m, E_PARAM* e);
int32_t MakeLusterLUT(P_PARAM* p, M_PARAM* m, E_PARAM* e);
int32_t Make16BitLUT(P_PARAM* p, M_PARAM* m, E_PARAM* e);
int32_t GammaTrans(P_PARAM* p, M_PARAM* m, E_PARAM* e);

// The gamma curve of the amounts' gammaShift.
void gammaCurve(const M_PARAM& m, int32_t* table);
// Channel c's (1 to 3) tone curve in 8-bit levels: the level stretch, then
// the knots 64, 128, 192 bent by contrast, brightness, balance and, when
// gammaShift is set, gammaTable.
void toneCurve(const M_PARAM& m, int32_t c, const int32_t* gammaTable, int32_t* curve);

// A 256-entry 8-bit curve as a 256-entry 10-bit table; 0.
int32_t Trans10bitLUT(const int32_t* curve, int32_t* table);
// A 10-bit curve (its first 256 entries) as 65536 16-bit entries; `in` may
// be `out`. 0.
int32_t Trans16bitLUT(const int32_t* in, int32_t* out);

// The adjustment record's values into the processing record; 1103 without one.
int32_t photo_create_renewPpara(P_PARAM* p, const RES_PARAM* res);
// The adjustment record's additions to the correction amounts; 1106 without them.
int32_t photo_create_renewMpara(M_PARAM* m, const RES_PARAM* res);

// An enhancement record that releases its tables when it goes.
struct EnhancementRecord {
    E_PARAM e{};
    EnhancementRecord() = default;
    EnhancementRecord(const EnhancementRecord&) = delete;
    EnhancementRecord& operator=(const EnhancementRecord&) = delete;
    ~EnhancementRecord() { photo_create_deleteEnhance(&e); }
};

}  // namespace photo::qwd
