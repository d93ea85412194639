#pragma once
// The mono band spread's code shared by TessaPC2m and TessaHB2: the shape of
// a library's worker table, the dispatchers over a table, the tile test of
// glyphs, the seven bitmap and glyph workers and the compressed span-list
// workers. Each library's table and its own records and dispatchers are in
// spread_pc2m.h and spread_hb2.h.
//
// A worker paints one record into the state's band raster under the state's
// raster operation, pattern and source settings, and keeps nothing. Workers
// check nothing: the dispatchers hand them only records inside the band
// whose slots hold tiles (see the dispatchers' headers).

#include <cstdint>

#include "render/mono/spread_mode.h"
#include "render/mono/spread_records.h"

namespace render::mono {

template <class Record>
using SpreadWorker = void (*)(SpreadMode* mode, const Record* record);

// The bitmap and glyph workers a library links its dispatchers to.
struct BitmapWorkers {
    SpreadWorker<IMBitmap> Pat_Opaque_Src_Opaque;
    SpreadWorker<IMBitmap> Pat_Transparent_Src_Opaque;
    SpreadWorker<IMBitmap> Pat_Opaque_Src_Transparent;
    SpreadWorker<IMBitmap> Pat_Transparent_Src_Transparent;
    SpreadWorker<IMBitmap> Src_Opaque_S;
    SpreadWorker<IMBitmap> Src_Transparent_S;
    SpreadWorker<IMBitmap> Src_Transparent_S_BLACK;
};

// A fill primitive's four workers: opaque pattern, transparent pattern, no
// pattern (codes 0x00 and 0xFF) and pattern copy (code 0xF0).
template <class Record>
struct FillWorkers {
    SpreadWorker<Record> opaquePattern;
    SpreadWorker<Record> transparentPattern;
    SpreadWorker<Record> noPattern;
    SpreadWorker<Record> patternCopy;
};

// The rows of a library's worker table that the dispatchers read, over the
// library's span-list and vertical-set layouts.
template <class PolyRasterRecord, class VerticalLineRecord>
struct SpreadTableRows {
    using PolyRaster = PolyRasterRecord;
    using VerticalLine = VerticalLineRecord;

    BitmapWorkers bitmap;
    FillWorkers<PolyRaster> polyRaster;
    FillWorkers<IMPolyRaster2> cmpPolyRaster;
    FillWorkers<VerticalLine> verticalLine;
    FillWorkers<IMRectangle> rectangle;
    bool assertRecords;  // debug builds assert on a refused record
};

// A library's dispatchers over its worker table (pc2m::spread() and
// hb2::spread()) or over a copy that tests hand in. Each checks the record
// once before painting, as spread_pc2m.h describes, and hands it to the
// table's worker for the state's pattern and raster operation; a refused
// record paints nothing and adds one to mode->rejectedRecords (a null state
// is not counted). The table must outlive the dispatchers.
template <class Table>
class Spread {
public:
    explicit Spread(const Table& table) : table_(table) {}

    void imBitmapSpread(SpreadMode* mode, const IMBitmap* bitmap) const;
    void imCharSpread(SpreadMode* mode, const IMBitmap* glyph) const;
    void imPolyRasterSpread(SpreadMode* mode, const typename Table::PolyRaster* list) const;
    void imCMPPolyRasterSpread(SpreadMode* mode, const IMPolyRaster2* list) const;
    void imVerticalSpread(SpreadMode* mode, const typename Table::VerticalLine* list) const;
    void imRectangleSpread(SpreadMode* mode, const IMRectangle* r) const;

    const Table& table() const { return table_; }

private:
    const Table& table_;
};

// 1 when each of the tile's row bytes x height bytes is 0xFF (so also for a
// tile of no bytes), else 0; 0 for a null slot or tile pointer.
int CheckPattern(const IMSrcColor* tile);

// Bitmap and glyph workers: each byte of the span becomes
//   Pat_Opaque_Src_Opaque            F(S, P, D)
//   Pat_Transparent_Src_Opaque       PM ? F(S, P, D) : D
//   Pat_Opaque_Src_Transparent       S ? F(SC, P, D) : D
//   Pat_Transparent_Src_Transparent  S AND PM ? F(SC, P, D) : D
//   Src_Opaque_S                     S
//   Src_Transparent_S                S ? SC : D
//   Src_Transparent_S_BLACK          D OR S
// bit by bit, with S the source bits aligned to the raster columns, P, PM and
// SC the pattern, mask and source-colour tiles and F the state's operation.
void Pat_Opaque_Src_Opaque(SpreadMode* mode, const IMBitmap* bitmap);
void Pat_Transparent_Src_Opaque(SpreadMode* mode, const IMBitmap* bitmap);
void Pat_Opaque_Src_Transparent(SpreadMode* mode, const IMBitmap* bitmap);
void Pat_Transparent_Src_Transparent(SpreadMode* mode, const IMBitmap* bitmap);
void Src_Opaque_S(SpreadMode* mode, const IMBitmap* bitmap);
void Src_Transparent_S(SpreadMode* mode, const IMBitmap* bitmap);
void Src_Transparent_S_BLACK(SpreadMode* mode, const IMBitmap* bitmap);

// The compressed span-list workers of both libraries. A fill's source is
// all ones: the opaque-pattern byte is F(0xFF, P, D), the transparent one
// PM ? F(0xFF, P, D) : D, the no-pattern one 0x00 under code 0x00 and 0xFF
// otherwise, the pattern copy P.
void CMPPolyRasterWithOpaquePattern(SpreadMode* mode, const IMPolyRaster2* list);
void CMPPolyRasterWithTransparentPattern(SpreadMode* mode, const IMPolyRaster2* list);
void CMPPolyRasterWithNoPattern(SpreadMode* mode, const IMPolyRaster2* list);
void CMPPolyRasterWithOpaquePatternP(SpreadMode* mode, const IMPolyRaster2* list);

}  // namespace render::mono
