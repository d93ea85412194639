#pragma once
// The path entry points of an open page: moves, lines, curves, scan-line
// spans, closing, emptying and sealing. Points go through the state's
// matrix as they arrive. Results: 0, kMemFull (the call's own cells undone),
// kBadArg, kNoCurrentPoint, as each entry states.

#include <cstdint>

#include "render/core/device.h"
#include "render/core/results.h"
#include "render/geometry/path.h"
#include "render/vora_records.h"

namespace render {

Result VORANewPath(pageres* page);
Result VORASealedPath(pageres* page);
Result VORAMoveTo(int32_t x, int32_t y, pageres* page);
Result VORAMoveTo16(int16_t x, int16_t y, pageres* page);
// kBadArg for count 0 or a null array, kNoCurrentPoint without a sub-path.
Result VORALinesTo(const vora::VORAPoint* pts, uint32_t count, pageres* page);
Result VORALinesTo16(const vora::VORAPoint16* pts, uint32_t count, pageres* page);
// kNoCurrentPoint without a sub-path or with a null array.
Result VORABezier3To(const vora::VORAPoint* pts, pageres* page);
Result VORABezier3To16(const vora::VORAPoint16* pts, pageres* page);
// count points, three a curve: kBadArg for 0 or a count that is no multiple of 3.
Result VORAGroupBezier3To(const vora::VORAPoint* pts, uint32_t count, pageres* page);
Result VORAGroupBezier3To16(const vora::VORAPoint16* pts, uint32_t count, pageres* page);
Result VORAClosePath(pageres* page);
// One open sub-path of one line per span on row y; spans made before a failure stay.
Result VORAScanLines(const vora::IMMDXPoint* spans, int32_t y, uint32_t count, pageres* page);
Result VORAScanLines16(const vora::IMMDXPoint16* spans, int16_t y, uint32_t count, pageres* page);

// The protocol that adds cells to the path's last sub-path, or to a new one
// when the last is closed (starting at the current point) or when the path
// is empty (starting at *startOfEmpty, which must then be given).
// addCells(sub, pool) makes the cells and returns the first failure and the
// device end point; on failure every cell of the call is released and the
// path and current point stay as they were.
struct AppendEnd {
    Result result;
    DRPoint end;
};
template <class AddCells>
Result appendToPath(pageres* page, AddCells addCells, const DRPoint* startOfEmpty = nullptr);

}  // namespace render

#include "render/geometry/path_append.h"
