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

// What a path entry works on: the path, the matrix its points go through
// and the current point it moves.
struct PathTarget {
    // The page's one path and its current state; implicit, as the page
    // libraries with one path a page pass their page.
    PathTarget(pageres* page);
    PathTarget(GPath* path, const GMatrix* matrix, DRPoint* currentPoint)
        : path(path), matrix(matrix), currentPoint(currentPoint)
    {}
    GPath* path;
    const GMatrix* matrix;
    DRPoint* currentPoint;
    bool intPath = false;     // whole-dot cells under the page's integer mode
    bool floatRect = false;   // rectangles from their user corners
    bool unsigned16 = false;  // 16-bit point and span arrays hold 0..65535
};

// The page mode whose rectangles transform each user corner.
constexpr int32_t kPageModeFloatRect = 3;

Result VORANewPath(const PathTarget& t);
Result VORASealedPath(pageres* page);
Result VORAMoveTo(int32_t x, int32_t y, const PathTarget& t);
Result VORAMoveTo16(int16_t x, int16_t y, const PathTarget& t);
// kBadArg for count 0 or a null array, kNoCurrentPoint without a sub-path.
Result VORALinesTo(const vora::VORAPoint* pts, uint32_t count, const PathTarget& t);
Result VORALinesTo16(const vora::VORAPoint16* pts, uint32_t count, const PathTarget& t);
// kNoCurrentPoint without a sub-path or with a null array.
Result VORABezier3To(const vora::VORAPoint* pts, const PathTarget& t);
Result VORABezier3To16(const vora::VORAPoint16* pts, const PathTarget& t);
// count points, three a curve: kBadArg for 0 or a count that is no multiple of 3.
Result VORAGroupBezier3To(const vora::VORAPoint* pts, uint32_t count, const PathTarget& t);
Result VORAGroupBezier3To16(const vora::VORAPoint16* pts, uint32_t count, const PathTarget& t);
Result VORAClosePath(const PathTarget& t);
// One open sub-path of one line per span on row y; spans made before a failure stay.
Result VORAScanLines(const vora::IMMDXPoint* spans, int32_t y, uint32_t count, const PathTarget& t);
Result VORAScanLines16(const vora::IMMDXPoint16* spans, int16_t y, uint32_t count, const PathTarget& t);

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
Result appendToPath(const PathTarget& t, AddCells addCells, const DRPoint* startOfEmpty = nullptr);

}  // namespace render

#include "render/geometry/path_append.h"
