#pragma once
// The page's current path in device coordinates: the cell pool, sub-paths,
// the five cell kinds and the operations that build and release them.

#include <cstdint>

#include "render/core/edge_records.h"
#include "render/core/results.h"
#include "render/geometry/matrix.h"
#include "render/vora_records.h"

namespace render {

struct pageres;

enum PathCellKind : int32_t {
    CellLineto = 0,
    CellBezier3to = 1,
    CellArcto = 2,
    CellI_Lineto = 3,
    CellI_Bezier3to = 4,
};

struct pathcell {
    pathcell* next;
    int32_t kind;
};

struct LinetoCell : pathcell {
    DRPoint p;
};

struct Bezier3Cell : pathcell {
    DRPoint p[3];
};

// One cubic as A3·t³ + A2·t² + A1·t + P0, P0 being the previous end.
struct ArctoCell : pathcell {
    DRPoint a3;
    DRPoint a2;
    DRPoint a1;
    int32_t radius;  // 16.16
    int32_t sweep;   // 16.16 degrees
};

struct I_LinetoCell : pathcell {
    vora::VORAPoint p;
};

struct I_Bezier3Cell : pathcell {
    vora::VORAPoint p[3];
};

struct subpath {
    subpath* next;
    pathcell* first;
    pathcell* last;
    uint8_t closed;
    DRPoint start;
    GBox box;
};

// Room of one pool block.
constexpr uint32_t kPathBlockRoom = 548;

struct PathBlock {
    PathBlock* next;  // the next older block
    uint32_t used;
    alignas(8) unsigned char room[kPathBlockRoom];
};

struct pathstack {
    PathBlock* first;
    PathBlock* current;
    int32_t count;
};

struct GPath {
    subpath* first;
    subpath* last;
    GBox box;
    pathstack* pool;
};

// Cells since the last release from which edges go to y-buckets.
constexpr int32_t kBucketedCells = 40;

// A new empty pool (no block yet); null when memory is exhausted.
pathstack* InitPathCell();
// size bytes cut from the pool; null when no block can be had (pool unchanged).
void* GetPathCell(uint32_t size, pathstack* pool);
// Releases cell and everything cut after it.
void FreePathCell(const void* cell, pathstack* pool);
// Frees every block and the pool record.
void EndPathCell(pathstack* pool);
// The registration type for the pool's count: 2 from kBucketedCells cells, else 1.
int32_t PathRegistType(const pathstack* pool);
// Sets the page device's registration type from the path's pool.
void SetRegistType(pageres* page);

// A path with an empty pool; null when memory is exhausted. Freed with gFreePath.
GPath* gInitPath();
// EndPathCell, then the path record.
void gFreePath(GPath* path);
// Releases every sub-path; the path is empty afterwards.
void gDisposePath(GPath* path);
subpath* gNewSubPath(pathstack* pool);
void gMakeMoveto(float x, float y, subpath* sub);
Result gMakeLineto(float x, float y, subpath* sub, pathstack* pool);
Result gMakeI_Lineto(int32_t x, int32_t y, subpath* sub, pathstack* pool);
Result gMakeBezier3to(const DRPoint* p1, const DRPoint* p2, const DRPoint* p3, subpath* sub, pathstack* pool);
Result gMakeI_Bezier3to(const vora::VORAPoint* p1, const vora::VORAPoint* p2, const vora::VORAPoint* p3, subpath* sub,
                        pathstack* pool);
// pts holds P1, P2, P3 of the cubic that starts at p0.
Result gMakeArcto(const DRPoint* p0, const DRPoint* pts, int32_t sweep, int32_t radius, subpath* sub, pathstack* pool);
void LinkPathCell(pathcell* cell, subpath* sub);
void gAppendSubPath(GPath* path, subpath* sub);
// Joins the cells of sub (a record of VORAMem_Alloc, freed here) to the last sub-path.
void gMergeSubPath(GPath* path, subpath* sub);
void gDisposeSubPath(subpath* sub, pathstack* pool);
void gDisposePathCell(pathcell* cell, pathstack* pool);

// Box helpers (the enclose rule: a point lowers the minimum, or else raises the maximum).
void gEncloseWithBox(GBox* box, float x, float y);
void gUnionBox(GBox* box, const GBox& other);

// Float to signed 32-bit toward zero, saturating (NaN gives 0).
int32_t truncToInt32(float v);
// Inline: the stroker converts every corner of every piece through it.
inline int32_t saturateInt32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

}  // namespace render
