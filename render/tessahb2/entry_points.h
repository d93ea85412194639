#pragma once
// The entry points built outside entries.cpp, which gathers every row of
// the shared table, and the handle's job and open page.

#include <cstdint>

#include "render/tessahb2/job.h"
#include "render/vora_records.h"

namespace render::tessahb2 {

inline gglobal* jobOf(uint64_t handle)
{
    return reinterpret_cast<gglobal*>(static_cast<uintptr_t>(handle));
}

// The open page, or null for handle 0 or no page.
inline pagerec* pageOf(uint64_t handle)
{
    return handle == 0 ? nullptr : jobOf(handle)->page;
}

// A one-bit bitmap with its top left at the user-space point, one dot per
// unit, in the fore gray; nothing when it misses the clip.
Result BitmapProcess(const vora::VORAImage* bitmap, int32_t x, int32_t y, gstate* state, device* dev);

// Clips the state to the page rectangle under the unit matrix, the
// state's matrix put back after; the path is dropped.
uint16_t RectClip(gstate* state, device* dev);

namespace built {

uint16_t VORASetMatrix(vora::VORAMatrix* m, uint64_t handle);
// Rule 0 even-odd, 1 non-zero; mode 0 replaces the clip within the page,
// 1 intersects it.
uint16_t VORAClip(uint16_t rule, uint16_t mode, uint64_t handle);
uint16_t VORAClearClip(uint64_t handle);
uint16_t VORASetScreen(vora::VORAImage* screen, uint8_t mode, uint64_t handle);
// Two entries: the one-bit image grays (set dots, clear dots); 16 or 256:
// the device's palette of index images. An entry's first byte is its gray.
uint16_t VORASetImageTable(int16_t count, vora::VORAColor* entries, uint32_t* out, uint64_t handle);
// An image of depth 1, 4, 8 (index images, through the palette, which must
// be set) or 255 (gray) scaled into the user-space rectangle w x h at
// (x, y). kBadArg (a bad record or a placement with no inverse) leaves the
// data with the caller; any other result means the library freed it.
uint16_t VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t w, int32_t h, uint64_t handle);
// The same through a one-bit mask plane of the image's size, under both
// raster operations of the state; both data blocks are freed only on 0.
uint16_t VORAPutImageWithMask(vora::VORAImage* image, vora::VORAImage* mask, int32_t x, int32_t y, int32_t w, int32_t h,
                              uint64_t handle);
// free 1: the library frees the bitmap's data after use (also on failure
// past the argument checks).
uint16_t VORAPutImageMask(vora::VORAImage* bitmap, int32_t x, int32_t y, uint16_t free, uint64_t handle);
// The glyph cache. The slot count (not 0) is taken only before the first
// glyph is stored. A glyph is stored turned under the open page's matrix;
// a failed allocation disables the cache until the page ends (kMemFull).
// Placing paints the slot's newest glyph with its origin at the user-space
// point; an empty or cleared slot answers kBadArg.
uint16_t VORASetImageCacheInfo(uint16_t num, uint64_t handle);
uint16_t VORASetImageCache(uint16_t code, int16_t w, int16_t h, uint16_t size, uint8_t* src, uint16_t no,
                           uint64_t handle);
uint16_t VORAPutImageCache(int32_t x, int32_t y, uint16_t no, uint64_t handle);
uint16_t VORAClearImageCache(uint16_t no, uint64_t handle);
// Rule 0 even-odd, 1 non-zero; the path is consumed (a sealed one only
// loses its seal) unless the rule is refused.
uint16_t VORAFill(uint16_t rule, uint64_t handle);
// The path stroked into the clip with the state's pen, caps, joins and
// dashes; consumed as VORAFill consumes it, also after a failure.
uint16_t VORAStroke(uint64_t handle);
// The dot at the user-space point, in the clip; the path is not touched.
uint16_t VORADotPaint(int32_t x, int32_t y, uint64_t handle);

// The path and the line and colour attributes of the current state.
uint16_t VORASetColor(vora::VORAColor* color, uint16_t which, uint64_t handle);
// Stored as the code's dual; kBadArg above 255.
uint16_t VORASetLogicalFunc(uint16_t code, uint64_t handle);
uint16_t VORASetLogicalFunc2(uint16_t code, uint64_t handle);
uint16_t VORASetLineDash(int32_t* lengths, uint32_t count, uint32_t offset, uint64_t handle);
uint16_t VORASetLineWidth(int32_t width, uint64_t handle);
uint16_t VORASetLineCap(uint16_t cap, uint64_t handle);
uint16_t VORASetLineJoin(uint16_t join, uint64_t handle);
uint16_t VORASetMiterLimit(int32_t limit, uint64_t handle);
uint16_t VORASetBackground(uint8_t mode, uint64_t handle);
uint16_t VORASealedPath(uint64_t handle);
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

}  // namespace built

}  // namespace render::tessahb2
