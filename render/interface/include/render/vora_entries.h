/*
 * Spells out each entry point once as a macro row and expands the rows into C declarations,
 * function pointer types and row counts, so a prototype edited in its row changes in all of them
 * together. The tables stay defined after the header so that other code can pass its own X, as the
 * library frame does with the argument group to forward calls. The 64-bit value an Init row
 * returns is the job the other rows take. It is usually the last parameter, but VORASetBandLayerEx
 * puts two sizes after it. Results are 16 bits wide except for the Init rows (64) and
 * VORAAdditionalInfo (32).
 */
#pragma once
// The one table of the VORA* (and older DSM*) entry points with fixed-width prototypes, their C declarations and
// pointer types.
//
// X(name, result, (parameters), (arguments)). Every rendering library's
// extern "C" definitions are checked against the declarations below, and
// the filter's binding calls only through the *Proc types made from them.
// VORASetThresholdAsLine is deliberately absent: no library exports it.

#include <cstdint>

#include "render/vora_records.h"

// clang-format off
#define VORA_ENTRIES(X) \
    X(VORAInit, uint64_t, (vora::JobInfo* info, vora::PageInfo* pageInfo), (info, pageInfo)) \
    X(VORAEnd, uint16_t, (uint64_t job), (job)) \
    X(VORAGetPageResource, uint16_t, (int32_t* width, int32_t* height, uint64_t job), (width, height, job)) \
    X(VORANewPage, uint16_t, (vora::VORAPageMode mode, uint64_t job), (mode, job)) \
    X(VORAClosePage, uint16_t, (uint64_t job), (job)) \
    X(VORADisposePage, uint16_t, (uint64_t job), (job)) \
    X(VORANextBand, uint16_t, (int16_t DBandNum, uint64_t job), (DBandNum, job)) \
    X(VORASelectSpace, uint16_t, (uint16_t space, uint64_t job), (space, job)) \
    X(VORAGetPageInfo, uint16_t, (vora::VORAReturnPageInfo* info, uint64_t job), (info, job)) \
    X(VORASetReverseSide, uint16_t, (uint64_t job), (job)) \
    X(VORASetQuantization, uint16_t, (uint64_t job), (job)) \
    X(VORANewPath, uint16_t, (uint64_t job), (job)) \
    X(VORAMoveTo, uint16_t, (int32_t x, int32_t y, uint64_t job), (x, y, job)) \
    X(VORAMoveTo16, uint16_t, (int16_t x, int16_t y, uint64_t job), (x, y, job)) \
    X(VORALinesTo, uint16_t, (vora::VORAPoint* pts, uint32_t num, uint64_t job), (pts, num, job)) \
    X(VORALinesTo16, uint16_t, (vora::VORAPoint16* pts, uint32_t num, uint64_t job), (pts, num, job)) \
    X(VORABezier3To, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(VORABezier3To16, uint16_t, (vora::VORAPoint16* pts, uint64_t job), (pts, job)) \
    X(VORAGroupBezier3To, uint16_t, (vora::VORAPoint* pts, uint32_t num, uint64_t job), (pts, num, job)) \
    X(VORAGroupBezier3To16, uint16_t, (vora::VORAPoint16* pts, uint32_t num, uint64_t job), (pts, num, job)) \
    X(VORAArcTo, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(VORAClosePath, uint16_t, (uint64_t job), (job)) \
    X(VORARectPath, uint16_t, (int32_t x, int32_t y, int32_t width, int32_t height, uint64_t job), (x, y, width, height, job)) \
    X(VORARoundRectPath, uint16_t, (int32_t x, int32_t y, int32_t width, int32_t height, int32_t rx, int32_t ry, uint64_t job), (x, y, width, height, rx, ry, job)) \
    X(VORAEllipsePath, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(VORAFanPath, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(VORABowPath, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(VORAScanLines, uint16_t, (vora::IMMDXPoint* x, int32_t y, uint32_t num, uint64_t job), (x, y, num, job)) \
    X(VORAScanLines16, uint16_t, (vora::IMMDXPoint16* x, int16_t y, uint32_t num, uint64_t job), (x, y, num, job)) \
    X(VORASealedPath, uint16_t, (uint64_t job), (job)) \
    X(VORASetLineWidth, uint16_t, (int32_t width, uint64_t job), (width, job)) \
    X(VORASetLineDash, uint16_t, (int32_t* segments, uint32_t num, uint32_t offset, uint64_t job), (segments, num, offset, job)) \
    X(VORASetLineCap, uint16_t, (uint16_t cap, uint64_t job), (cap, job)) \
    X(VORASetLineJoin, uint16_t, (uint16_t join, uint64_t job), (join, job)) \
    X(VORASetMiterLimit, uint16_t, (int32_t limit, uint64_t job), (limit, job)) \
    X(VORASetColor, uint16_t, (vora::VORAColor* color, uint16_t position, uint64_t job), (color, position, job)) \
    X(VORASetScreen, uint16_t, (vora::VORAImage* pattern, uint8_t background, uint64_t job), (pattern, background, job)) \
    X(VORASetBackground, uint16_t, (uint8_t background, uint64_t job), (background, job)) \
    X(VORASetLogicalFunc, uint16_t, (uint16_t type, uint64_t job), (type, job)) \
    X(VORASetLogicalFunc2, uint16_t, (uint16_t type, uint64_t job), (type, job)) \
    X(VORAPushGState, uint16_t, (uint64_t job), (job)) \
    X(VORAPopGState, uint16_t, (uint64_t job), (job)) \
    X(VORAColorAttribute, uint16_t, (int16_t photo, int16_t graph, int16_t font, uint64_t job), (photo, graph, font, job)) \
    X(VORASetColorCorrection, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(VORASetMatrix, uint16_t, (vora::VORAMatrix* matrix, uint64_t job), (matrix, job)) \
    X(VORASetTranslation, uint16_t, (int32_t dtx, int32_t dty, uint64_t job), (dtx, dty, job)) \
    X(VORASetScale, uint16_t, (float scale, uint64_t job), (scale, job)) \
    X(VORAClip, uint16_t, (uint16_t rule, uint16_t combine, uint64_t job), (rule, combine, job)) \
    X(VORAClearClip, uint16_t, (uint64_t job), (job)) \
    X(VORAPushClip, uint16_t, (uint64_t job), (job)) \
    X(VORAPopClip, uint16_t, (uint64_t job), (job)) \
    X(VORAVoidPushClip, uint16_t, (uint64_t job), (job)) \
    X(VORAStroke, uint16_t, (uint64_t job), (job)) \
    X(VORAFill, uint16_t, (uint16_t rule, uint64_t job), (rule, job)) \
    X(VORADotPaint, uint16_t, (int32_t x, int32_t y, uint64_t job), (x, y, job)) \
    X(VORAPutImage, uint16_t, (vora::VORAImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job), (image, x, y, dw, dh, job)) \
    X(VORAPutImageMask, uint16_t, (vora::VORAImage* image, int32_t x, int32_t y, uint16_t storageMode, uint64_t job), (image, x, y, storageMode, job)) \
    X(VORASetImageTable, uint16_t, (int16_t num, vora::VORAColor* table, uint32_t* tablekey, uint64_t job), (num, table, tablekey, job)) \
    X(VORAPutImageWithMask, uint16_t, (vora::VORAImage* srcImage, vora::VORAImage* maskImage, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job), (srcImage, maskImage, x, y, dw, dh, job)) \
    X(VORAGradientFill, uint16_t, (vora::VORAPoint* start, vora::VORAColor* cs, vora::VORAPoint* end, vora::VORAColor* ce, int32_t width, uint64_t job), (start, cs, end, ce, width, job)) \
    X(VORAFitImage, uint16_t, (vora::VORAImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job), (image, x, y, dw, dh, job)) \
    X(VORASetImageCacheInfo, uint16_t, (uint16_t num, uint64_t job), (num, job)) \
    X(VORASetImageCache, uint16_t, (uint16_t type, int16_t w, int16_t h, uint16_t size, uint8_t* src, uint16_t no, uint64_t job), (type, w, h, size, src, no, job)) \
    X(VORAPutImageCache, uint16_t, (int32_t x, int32_t y, uint16_t no, uint64_t job), (x, y, no, job)) \
    X(VORAClearImageCache, uint16_t, (uint16_t no, uint64_t job), (no, job)) \
    X(VORAClearImageCacheAll, uint16_t, (uint64_t job), (job)) \
    X(VORAAdditionalInfo, uint32_t, (vora::VORAAddInfo* info, uint64_t job), (info, job)) \
    X(VORAAlphaBlend, uint16_t, (uint8_t on, uint64_t job), (on, job)) \
    X(VORASetConstAlphaBlend, uint16_t, (int32_t constAlphaBlend, uint64_t job), (constAlphaBlend, job)) \
    X(VORASetAlphaBlendTable, uint16_t, (vora::VORAColorMask* cmTable, uint8_t alpha, uint16_t position, uint64_t job), (cmTable, alpha, position, job)) \
    X(VORASetGammaCorrection, uint16_t, (uint8_t* table, uint64_t job), (table, job)) \
    X(VORASetDither, uint16_t, (int16_t width, int16_t height, uint8_t* matrix, uint64_t job), (width, height, matrix, job)) \
    X(VORASetBandLayer, uint16_t, (vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint8_t bForeground, uint8_t threshold, uint64_t job), (tintimage, rgbTable, bForeground, threshold, job)) \
    X(VORASetTintBlock, uint16_t, (vora::VORAImage* pattern, int32_t x, int32_t y, uint8_t background, uint64_t job), (pattern, x, y, background, job)) \
    X(VORASetBandLayerEx, uint16_t, (vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint16_t usPosition, uint8_t threshold, uint64_t job, int32_t nWidth, int32_t nHeight), (tintimage, rgbTable, usPosition, threshold, job, nWidth, nHeight)) \
    X(VORAColorAttributeEx, uint16_t, (int16_t photo, int16_t graph, int16_t font, int16_t line, uint64_t job), (photo, graph, font, line, job))

// Forms of the older libraries (major version 1) exported under the same
// VORA* names with other prototypes: X(form, entry name, result, (parameters), (arguments)).
#define VORA_CUSTOM_FORMS(X) \
    X(InitMono, VORAInit, uint64_t, (vora::JobInfoMono* info), (info)) \
    X(InitColor, VORAInit, uint64_t, (int32_t w, int32_t h, int16_t dh, int16_t dpi, uint16_t pType), (w, h, dh, dpi, pType)) \
    X(NewPageMono, VORANewPage, uint16_t, (vora::PageInfo* pageInfo, uint64_t job), (pageInfo, job)) \
    X(ClosePageOutput, VORAClosePage, uint16_t, (vora::VORAOutputProc ImgDataOut, uint64_t lParam, uint64_t job), (ImgDataOut, lParam, job)) \
    X(NextBandOutput, VORANextBand, uint16_t, (int16_t DBandNum, vora::VORAOutputProc ImgDataOut, uint64_t lParam, uint64_t job), (DBandNum, ImgDataOut, lParam, job)) \
    X(SetColorGray, VORASetColor, uint16_t, (uint8_t gray, uint16_t position, uint64_t job), (gray, position, job)) \
    X(SetImageTableGray, VORASetImageTable, uint16_t, (int16_t num, uint8_t* table, uint32_t* tablekey, uint64_t job), (num, table, tablekey, job)) \
    X(GetPageInfoColor, VORAGetPageInfo, uint16_t, (vora::VORAReturnColorPageInfo* info, uint64_t job), (info, job)) \
    X(ClipRule, VORAClip, uint16_t, (uint16_t rule, uint64_t job), (rule, job))

// The host-based mono interface of major version 1 (no library of the
// system exports it).
#define DSM_ENTRIES(X) \
    X(DSMInit, uint64_t, (vora::JobInfoHB* info), (info)) \
    X(DSMNewPage, uint16_t, (vora::PageInfo* pageInfo, uint64_t job), (pageInfo, job)) \
    X(DSMClosePage, uint16_t, (uint64_t job), (job)) \
    X(DSMSetColor, uint16_t, (uint8_t gray, uint16_t position, uint64_t job), (gray, position, job)) \
    X(DSMSetImageTable, uint16_t, (int16_t num, uint8_t* table, uint32_t* tablekey, uint64_t job), (num, table, tablekey, job)) \
    X(DSMSetColorCorrection, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(DSMGetPageInfo, uint16_t, (vora::DSMReturnPageInfo* info, uint64_t job), (info, job)) \
    X(DSMEnd, uint16_t, (uint64_t job), (job)) \
    X(DSMDisposePage, uint16_t, (uint64_t job), (job)) \
    X(DSMNewPath, uint16_t, (uint64_t job), (job)) \
    X(DSMMoveTo, uint16_t, (int32_t x, int32_t y, uint64_t job), (x, y, job)) \
    X(DSMLinesTo, uint16_t, (vora::VORAPoint* pts, uint32_t num, uint64_t job), (pts, num, job)) \
    X(DSMArcTo, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(DSMBezier3To, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(DSMClosePath, uint16_t, (uint64_t job), (job)) \
    X(DSMRectPath, uint16_t, (int32_t x, int32_t y, int32_t width, int32_t height, uint64_t job), (x, y, width, height, job)) \
    X(DSMRoundRectPath, uint16_t, (int32_t x, int32_t y, int32_t width, int32_t height, int32_t rx, int32_t ry, uint64_t job), (x, y, width, height, rx, ry, job)) \
    X(DSMEllipsePath, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(DSMFanPath, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(DSMBowPath, uint16_t, (vora::VORAPoint* pts, uint64_t job), (pts, job)) \
    X(DSMScanLines, uint16_t, (vora::IMMDXPoint* x, int32_t y, uint32_t num, uint64_t job), (x, y, num, job)) \
    X(DSMStroke, uint16_t, (uint64_t job), (job)) \
    X(DSMFill, uint16_t, (uint16_t rule, uint64_t job), (rule, job)) \
    X(DSMDotPaint, uint16_t, (int32_t x, int32_t y, uint64_t job), (x, y, job)) \
    X(DSMSetLogicalFunc, uint16_t, (uint16_t type, uint64_t job), (type, job)) \
    X(DSMSetLogicalFunc2, uint16_t, (uint16_t type, uint64_t job), (type, job)) \
    X(DSMSetLineWidth, uint16_t, (int32_t width, uint64_t job), (width, job)) \
    X(DSMSetLineDash, uint16_t, (int32_t* segments, uint32_t num, uint32_t offset, uint64_t job), (segments, num, offset, job)) \
    X(DSMSetLineCap, uint16_t, (uint16_t cap, uint64_t job), (cap, job)) \
    X(DSMSetLineJoin, uint16_t, (uint16_t join, uint64_t job), (join, job)) \
    X(DSMSetMiterLimit, uint16_t, (int32_t limit, uint64_t job), (limit, job)) \
    X(DSMSetScreen, uint16_t, (vora::DSMImage* pattern, uint8_t background, uint64_t job), (pattern, background, job)) \
    X(DSMSetBackground, uint16_t, (uint8_t background, uint64_t job), (background, job)) \
    X(DSMSetMatrix, uint16_t, (vora::VORAMatrix* matrix, uint64_t job), (matrix, job)) \
    X(DSMClip, uint16_t, (uint16_t rule, uint64_t job), (rule, job)) \
    X(DSMClearClip, uint16_t, (uint64_t job), (job)) \
    X(DSMPushGState, uint16_t, (uint64_t job), (job)) \
    X(DSMPopGState, uint16_t, (uint64_t job), (job)) \
    X(DSMSealedPath, uint16_t, (uint64_t job), (job)) \
    X(DSMPutImage, uint16_t, (vora::DSMImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job), (image, x, y, dw, dh, job)) \
    X(DSMPutImageMask, uint16_t, (vora::DSMImage* image, int32_t x, int32_t y, uint16_t storageMode, uint64_t job), (image, x, y, storageMode, job)) \
    X(DSMPutImageWithMask, uint16_t, (vora::VORAImage* srcImage, vora::VORAImage* maskImage, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job), (srcImage, maskImage, x, y, dw, dh, job)) \
    X(DSMSetImageCacheInfo, uint16_t, (uint16_t num, uint64_t job), (num, job)) \
    X(DSMSetImageCache, uint16_t, (uint16_t type, int16_t w, int16_t h, uint16_t size, uint8_t* src, uint16_t no, uint64_t job), (type, w, h, size, src, no, job)) \
    X(DSMPutImageCache, uint16_t, (int32_t x, int32_t y, uint16_t no, uint64_t job), (x, y, no, job)) \
    X(DSMClearImageCache, uint16_t, (uint16_t no, uint64_t job), (no, job)) \
    X(DSMMoveTo16, uint16_t, (int16_t x, int16_t y, uint64_t job), (x, y, job)) \
    X(DSMLinesTo16, uint16_t, (vora::VORAPoint16* pts, uint32_t num, uint64_t job), (pts, num, job)) \
    X(DSMScanLines16, uint16_t, (vora::IMMDXPoint16* x, int16_t y, uint32_t num, uint64_t job), (x, y, num, job)) \
    X(DSMBezier3To16, uint16_t, (vora::VORAPoint16* pts, uint64_t job), (pts, job)) \
    X(DSMSetTranslation, uint16_t, (int32_t dtx, int32_t dty, uint64_t job), (dtx, dty, job)) \
    X(DSMSetGammaCorrection, uint16_t, (uint8_t* table, uint64_t job), (table, job)) \
    X(DSMSetDither, uint16_t, (int16_t width, int16_t height, uint8_t* matrix, uint64_t job), (width, height, matrix, job))
// clang-format on

// Declarations: a library whose extern "C" definition differs from its row
// does not compile.
extern "C" {
// The parameter group brings its own parentheses, so it is pasted as it stands: the VORAFill row
// becomes uint16_t VORAFill(uint16_t rule, uint64_t job); and the argument group is dropped,
// though the macro must still accept it because each row passes four items. The C linkage around
// the expansion is what makes a mismatch an error. Two C functions of one name cannot be
// overloads, so a definition taking a 32-bit job conflicts with the row, where with C++ linkage it
// would quietly become a second function. The check works only where the defining source includes
// this header.
#define VORA_DECLARE_ENTRY(name, result, params, args) result name params;
// These expansions stand at global scope, outside namespace vora, which is why the rows write
// vora:: before each record type. Only the two main tables are declared. VORA_CUSTOM_FORMS must
// stay out: its InitMono row would declare VORAInit again with a single JobInfoMono pointer,
// against the two-pointer form declared here, and C linkage does not let both exist. A declaration
// alone needs no definition at link time, so a program that includes the header without naming
// these functions directly does not have to link a library that exports them.
VORA_ENTRIES(VORA_DECLARE_ENTRY)
DSM_ENTRIES(VORA_DECLARE_ENTRY)
#undef VORA_DECLARE_ENTRY
}

namespace vora {

// Pointer types: VORAFillProc, DSMInitProc, ... and the older forms'
// InitMonoProc, ClipRuleProc, ...
#define VORA_DECLARE_PROC(name, result, params, args) using name##Proc = result(*) params;
// The alias takes its name from the form and not from the entry, because one entry can have
// several older shapes and the plain name is already used. InitMono and InitColor both stand for
// VORAInit, yet give InitMonoProc, uint64_t(*)(vora::JobInfoMono* info), and InitColorProc with
// five integers, while VORAInitProc keeps the two-pointer shape from the main table. The entry
// column is accepted but unused here; it records which exported name a pointer of this type
// belongs to. A new form needs a name whose alias is not yet taken in namespace vora, or the two
// aliases conflict.
#define VORA_DECLARE_FORM_PROC(form, entry, result, params, args) using form##Proc = result(*) params;
// Each row yields one alias inside namespace vora, so callers write vora::VORAFillProc. The first
// two tables share the four-item macro, while the forms need the five-item one; swapping them
// fails in the preprocessor, since the commas inside a parenthesised group do not separate macro
// arguments and each group counts as one item. The types carry only the signature and check
// nothing about the function a pointer really holds: a version 1 VORAInit called through
// VORAInitProc would receive arguments it does not expect, so the caller must choose the alias
// that fits the library before it calls.
VORA_ENTRIES(VORA_DECLARE_PROC)
DSM_ENTRIES(VORA_DECLARE_PROC)
VORA_CUSTOM_FORMS(VORA_DECLARE_FORM_PROC)
#undef VORA_DECLARE_PROC
#undef VORA_DECLARE_FORM_PROC

// Number of rows of each table.
#define VORA_COUNT_ROW(...) +1
inline constexpr int kVoraEntryCount = 0 VORA_ENTRIES(VORA_COUNT_ROW);
// Each row is replaced by +1 whatever it contains, so three rows would expand to 0 +1 +1 +1, which
// is 3, and the leading 0 keeps the expression valid even for an empty table. The counts follow
// the tables without upkeep when a row is added or removed, and being constant expressions they
// can size arrays or stand in a static_assert. The older forms have no count of their own: their
// rows are other prototypes of names that the VORA table already counts, so adding them would
// count those entries twice.
inline constexpr int kDsmEntryCount = 0 DSM_ENTRIES(VORA_COUNT_ROW);
#undef VORA_COUNT_ROW

}  // namespace vora
