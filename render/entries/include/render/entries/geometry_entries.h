/*
 * Declares plain functions that take a 64-bit job handle as their last parameter and answer with a
 * 16-bit result code. They fall into setters, calls that build a path, and calls that use it.
 * Clip, fill and stroke take no coordinates, so the setters and path calls they depend on have to
 * come first, on the same job. Dots and gradients are given their points directly.
 */
#pragma once
// The entry points of the geometry engine that the rendering libraries
// share: matrices, line and paint attributes, paths, rectangles and arcs,
// clips, fills, dots and strokes. Each answers kBadArg without a job or an
// open page.

#include <cstdint>

#include "render/vora_records.h"

namespace render::entries {

uint16_t VORASetMatrix(vora::VORAMatrix* matrix, uint64_t job);
uint16_t VORASetTranslation(int32_t dtx, int32_t dty, uint64_t job);
uint16_t VORASetScale(float scale, uint64_t job);

uint16_t VORASetLineWidth(int32_t width, uint64_t job);
// num goes with segments and cannot be checked against the array, so the caller must keep the two
// in step.
uint16_t VORASetLineDash(int32_t* segments, uint32_t num, uint32_t offset, uint64_t job);
uint16_t VORASetLineCap(uint16_t cap, uint64_t job);
uint16_t VORASetLineJoin(uint16_t join, uint64_t job);
uint16_t VORASetMiterLimit(int32_t limit, uint64_t job);
uint16_t VORASetColor(vora::VORAColor* color, uint16_t position, uint64_t job);
uint16_t VORASetBackground(uint8_t background, uint64_t job);
uint16_t VORASetLogicalFunc(uint16_t type, uint64_t job);
uint16_t VORASetLogicalFunc2(uint16_t type, uint64_t job);

uint16_t VORANewPath(uint64_t job);
uint16_t VORASealedPath(uint64_t job);
uint16_t VORAMoveTo(int32_t x, int32_t y, uint64_t job);
// The 16-bit forms differ from the others in the type of their coordinates or records, and lead to
// separate engine functions.
uint16_t VORAMoveTo16(int16_t x, int16_t y, uint64_t job);
uint16_t VORALinesTo(vora::VORAPoint* pts, uint32_t num, uint64_t job);
uint16_t VORALinesTo16(vora::VORAPoint16* pts, uint32_t num, uint64_t job);
// No count is passed here, in contrast to the group form below.
uint16_t VORABezier3To(vora::VORAPoint* pts, uint64_t job);
uint16_t VORABezier3To16(vora::VORAPoint16* pts, uint64_t job);
uint16_t VORAGroupBezier3To(vora::VORAPoint* pts, uint32_t num, uint64_t job);
uint16_t VORAGroupBezier3To16(vora::VORAPoint16* pts, uint32_t num, uint64_t job);
uint16_t VORAClosePath(uint64_t job);
uint16_t VORAScanLines(vora::IMMDXPoint* x, int32_t y, uint32_t num, uint64_t job);
uint16_t VORAScanLines16(vora::IMMDXPoint16* x, int16_t y, uint32_t num, uint64_t job);

uint16_t VORAClip(uint16_t rule, uint16_t combine, uint64_t job);
uint16_t VORAClearClip(uint64_t job);
uint16_t VORAPushClip(uint64_t job);
uint16_t VORAPopClip(uint64_t job);
uint16_t VORAVoidPushClip(uint64_t job);
uint16_t VORAFill(uint16_t rule, uint64_t job);
uint16_t VORADotPaint(int32_t x, int32_t y, uint64_t job);
uint16_t VORAStroke(uint64_t job);
// Both points have the same type, as do both colours, so a mixed-up order is not caught by the
// compiler.
uint16_t VORAGradientFill(vora::VORAPoint* start, vora::VORAColor* cs, vora::VORAPoint* end, vora::VORAColor* ce,
                          int32_t width, uint64_t job);

uint16_t VORARectPath(int32_t x, int32_t y, int32_t width, int32_t height, uint64_t job);
uint16_t VORARoundRectPath(int32_t x, int32_t y, int32_t width, int32_t height, int32_t rx, int32_t ry, uint64_t job);
uint16_t VORAArcTo(vora::VORAPoint* pts, uint64_t job);
uint16_t VORAEllipsePath(vora::VORAPoint* pts, uint64_t job);
uint16_t VORAFanPath(vora::VORAPoint* pts, uint64_t job);
uint16_t VORABowPath(vora::VORAPoint* pts, uint64_t job);

}  // namespace render::entries
