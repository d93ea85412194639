#pragma once
// TessaPC2m's image, glyph-cache and screen entries, defined beside the
// job's and exported through the same table.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/matrix.h"
#include "render/mono/font_cache.h"
#include "render/vora_records.h"

namespace render::tessapc2m {

struct gstate;

namespace images {

uint16_t VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t w, int32_t h, uint64_t handle);
uint16_t VORAPutImageMask(vora::VORAImage* bitmap, int32_t x, int32_t y, uint16_t storage, uint64_t handle);
uint16_t VORASetImageTable(int16_t type, vora::VORAColor* colours, uint32_t* out, uint64_t handle);
uint16_t VORASetImageCacheInfo(uint16_t count, uint64_t handle);
uint16_t VORASetImageCache(uint16_t type, int16_t width, int16_t height, uint16_t rowBytes, uint8_t* data,
                           uint16_t slot, uint64_t handle);
uint16_t VORAPutImageCache(int32_t x, int32_t y, uint16_t slot, uint64_t handle);
uint16_t VORAClearImageCache(uint16_t slot, uint64_t handle);
uint16_t VORAClearImageCacheAll(uint64_t handle);
uint16_t VORASetScreen(vora::VORAImage* image, uint8_t flag, uint64_t handle);
uint16_t VORASetTintBlock(vora::VORAImage* image, int32_t x, int32_t y, uint8_t flag, uint64_t handle);

}  // namespace images

namespace paths {

uint16_t VORASealedPath(uint64_t handle);
uint16_t VORASetLineWidth(int32_t width, uint64_t handle);
uint16_t VORASetLineCap(uint16_t cap, uint64_t handle);
uint16_t VORASetLineJoin(uint16_t join, uint64_t handle);
uint16_t VORASetMiterLimit(int32_t limit, uint64_t handle);
uint16_t VORASetLineDash(int32_t* lengths, uint32_t count, uint32_t offset, uint64_t handle);
uint16_t VORANewPath(uint64_t handle);
uint16_t VORAMoveTo(int32_t x, int32_t y, uint64_t handle);
uint16_t VORAMoveTo16(int16_t x, int16_t y, uint64_t handle);
uint16_t VORALinesTo(vora::VORAPoint* points, uint32_t count, uint64_t handle);
uint16_t VORALinesTo16(vora::VORAPoint16* points, uint32_t count, uint64_t handle);
uint16_t VORABezier3To(vora::VORAPoint* points, uint64_t handle);
uint16_t VORABezier3To16(vora::VORAPoint16* points, uint64_t handle);
uint16_t VORAGroupBezier3To(vora::VORAPoint* points, uint32_t count, uint64_t handle);
uint16_t VORAGroupBezier3To16(vora::VORAPoint16* points, uint32_t count, uint64_t handle);
uint16_t VORAScanLines(vora::IMMDXPoint* spans, int32_t y, uint32_t count, uint64_t handle);
uint16_t VORAScanLines16(vora::IMMDXPoint16* spans, int16_t y, uint32_t count, uint64_t handle);
uint16_t VORAClosePath(uint64_t handle);
uint16_t VORAArcTo(vora::VORAPoint* points, uint64_t handle);
uint16_t VORABowPath(vora::VORAPoint* points, uint64_t handle);
uint16_t VORAFanPath(vora::VORAPoint* points, uint64_t handle);
uint16_t VORAEllipsePath(vora::VORAPoint* points, uint64_t handle);
uint16_t VORARectPath(int32_t x, int32_t y, int32_t w, int32_t h, uint64_t handle);
uint16_t VORARoundRectPath(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rx, int32_t ry, uint64_t handle);
// Fills the current path (rule 0 even-odd, 1 non-zero) under the state's
// clip; 0, kBadArg for another rule, or the first failure of the paint
// set-up, the outline, the emitters and the flushes (the path then dropped).
uint16_t VORAFill(uint16_t rule, uint64_t handle);
// Strokes the current path with the state's pen under the clip: white
// reaches only bands with p-code, thin lines under job flag 0x80000 go as
// line records, the XOR raster operations' spans are written at the end.
// 0, or the first failure of the paint set-up, the stroke and the flushes
// (the path then dropped).
uint16_t VORAStroke(uint64_t handle);
// A 2 by 2 dot at the user point, under the clip; 0 or the first failure
// of the paint set-up, the dot and the flushes.
uint16_t VORADotPaint(int32_t x, int32_t y, uint64_t handle);
// rule 0 even-odd, 1 non-zero; mode 0 replaces the clip, 1 intersects it.
// kBadArg for another rule or mode; the first failure, the clip then unchanged.
uint16_t VORAClip(uint16_t rule, uint16_t mode, uint64_t handle);
// The page rectangle back in force.
uint16_t VORAClearClip(uint64_t handle);
// The clip saved on the page's stack (kBadArg when full) and put back.
uint16_t VORAPushClip(uint64_t handle);
uint16_t VORAPopClip(uint64_t handle);
uint16_t VORAVoidPushClip(uint64_t handle);

}  // namespace paths

struct pagerec;
// Frees the state's own clip region unless kept holds it, the page's
// rectangle or its clip stack; the state is left without a clip.
void releaseStateClip(pagerec* page, gstate* state, const GClip& kept);
// Frees the clip stack with every region only it holds.
void disposeClipStack(pagerec* page);

// The glyph cell at the device point q painted as a 1-bit image.
Result ImageCache_to_Data(const DRPoint* q, const mono::CImageCell* cell, uint64_t handle);

}  // namespace render::tessapc2m
