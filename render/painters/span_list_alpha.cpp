// The span-list alpha dispatchers in RGBX and gray: poly-rectangles,
// poly-rasters, compressed poly-rasters and vertical lines, each element a
// block painted by the span worker chosen once for the list.

#include "painter_kit.h"
#include "span_alpha_kit.h"

namespace render::painters {

using namespace detail;

namespace {

// Corners of one element, both ends inclusive: x1 and y1 are the last column and row painted. An
// empty block therefore has x1 = x0 - 1 or y1 = y0 - 1, which blockInside accepts as long as the
// start lies in the band.
struct Block {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// Elements as blocks; sums in 32-bit integers, so a length-0 run ends one
// column left of its start.
struct RectangleList {
    // Borrowed, and read by the methods without a null test; spreadList turns a null record away
    // before it builds the list. The same holds for the other three lists.
    const IMCPolyRectangle* record;
    int32_t count() const { return record->count; }
    const void* entries() const { return record->entries; }
    Block block(int32_t i) const
    {
        const PcodeRectsetData& e = record->entries[i];
        return {e.left, e.top, e.right, e.bottom};
    }
    // The rows come from the entries themselves, so the test of each block in listInside is
    // enough. Only CompressedList, which counts its rows, has something to test ahead.
    bool rowsFit(const CGBand*) const { return true; }
};

struct RunList {
    const IMCPolyRaster* record;
    int32_t count() const { return record->count; }
    const void* entries() const { return record->entries; }
    Block block(int32_t i) const
    {
        const PcodeLsetData& e = record->entries[i];
        // A run at x = 10 of width 4 covers columns 10 to 13; width 0 gives x1 = 9, an empty
        // block.
        return {e.x, e.row, int32_t{e.x} + e.width - 1, e.row};
    }
    bool rowsFit(const CGBand*) const { return true; }
};

struct CompressedList {
    const IMCCMPPolyRaster* record;
    int32_t count() const { return record->count; }
    const void* entries() const { return record->entries; }
    Block block(int32_t i) const
    {
        const PcodeCMPLsetData& e = record->entries[i];
        // Entries carry no row of their own: entry i lies i rows below the first, so with firstRow
        // 5 entry 2 is on row 7. Skipping or reordering entries would move the runs.
        const int32_t row = int32_t{record->firstRow} + i;
        return {e.x, row, int32_t{e.x} + e.width - 1, row};
    }
    // Row first row + i is a full integer: a long list would leave the band.
    bool rowsFit(const CGBand* band) const { return int64_t{record->firstRow} + record->count <= band->GetHeight(); }
};

struct LineList {
    const IMCVerticalLine* record;
    int32_t count() const { return record->count; }
    const void* entries() const { return record->entries; }
    Block block(int32_t i) const
    {
        const PcodeVsetData& e = record->entries[i];
        // One column wide: x = 3, row = 2, rows = 5 covers rows 2 to 6 of column 3, and rows = 0
        // ends at row 1, an empty block.
        return {e.x, e.row, e.x, int32_t{e.row} + e.rows - 1};
    }
    bool rowsFit(const CGBand*) const { return true; }
};

// Checks the whole list before anything is painted. An empty list passes before its entries are
// looked at, so a null entries pointer is accepted with count 0 and refused with any other count.
template <class List>
bool listInside(const CGBand* band, const List& list)
{
    if (list.count() == 0) {
        return true;
    }
    // Both tests must precede the loop: block() reads through entries, and the 32-bit row sum of a
    // compressed list is bounded only once rowsFit has compared it in 64 bits.
    if (list.entries() == nullptr || !list.rowsFit(band)) {
        return false;
    }
    for (int32_t i = 0; i < list.count(); ++i) {
        const Block b = list.block(i);
        if (!blockInside(band, b.x0, b.y0, b.x1, b.y1)) {
            return false;
        }
    }
    return true;
}

// Common path of the eight entry points: choose a worker, leave early for Plain and Nothing, check
// record, pattern and all blocks, then paint. List turns record entries into blocks, and the type
// of Env selects the colour or gray overloads of chooseSpanWorker and paintBlock.
template <class List, class Env, class Record, class Plain>
int32_t spreadList(const PainterContext& context, CGBand* band, Env* env, Record* record, bool colour, Plain plain)
{
    const SpanChoice choice = chooseSpanWorker(env, ZeroProduct::Skips);
    if (choice.worker == SpanWorker::Plain) {
        // The plain dispatcher gets the record as it came, even a null one, and its own result is
        // returned.
        return plain(context, band, env, record);
    }
    // Tested ahead of the record, so a list that would paint nothing is not rejected, whatever its
    // record holds.
    if (choice.worker == SpanWorker::Nothing) {
        return kListResult;
    }
    if (record == nullptr) {
        reject(context, band);
        return kListResult;
    }
    const List list{record};
    // Checking and painting are separate passes on purpose of the result: one element outside the
    // band rejects the whole list with no pixel changed. Merging the loops would leave the earlier
    // elements painted.
    if (!spanPatternUsable(env, colour) || !listInside(band, list)) {
        reject(context, band);
        return kListResult;
    }
    for (int32_t i = 0; i < list.count(); ++i) {
        const Block b = list.block(i);
        paintBlock(context, band, env, choice, b.x0, b.y0, b.x1, b.y1);
    }
    // Painted, rejected and nothing-to-paint lists all return this value, so the result does not
    // tell them apart.
    return kListResult;
}

}  // namespace

int32_t imPolyRectangleSpread_A(const PainterContext& c, CGBand* band, CRGBXEnvironment* env, IMCPolyRectangle* p)
{
    // The generic lambda lets overload resolution pick the plain function from the arguments
    // spreadList passes. The flag true asks spanPatternUsable for the colour check and must agree
    // with the environment type.
    return spreadList<RectangleList>(c, band, env, p, true, [](auto&... a) { return imPolyRectangleSpread(a...); });
}

int32_t imPolyRectangleSpreadGray_A(const PainterContext& c, CGBand* band, CGrayEnvironment* env, IMCPolyRectangle* p)
{
    return spreadList<RectangleList>(c, band, env, p, false,
                                     [](auto&... a) { return imPolyRectangleSpreadGray(a...); });
}

int32_t imPolyRasterSpread_A(const PainterContext& c, CGBand* band, CRGBXEnvironment* env, IMCPolyRaster* p)
{
    return spreadList<RunList>(c, band, env, p, true, [](auto&... a) { return imPolyRasterSpread(a...); });
}

int32_t imPolyRasterSpreadGray_A(const PainterContext& c, CGBand* band, CGrayEnvironment* env, IMCPolyRaster* p)
{
    return spreadList<RunList>(c, band, env, p, false, [](auto&... a) { return imPolyRasterSpreadGray(a...); });
}

int32_t imVerticalSpread_A(const PainterContext& c, CGBand* band, CRGBXEnvironment* env, IMCVerticalLine* p)
{
    return spreadList<LineList>(c, band, env, p, true, [](auto&... a) { return imVerticalSpread(a...); });
}

int32_t imVerticalSpreadGray_A(const PainterContext& c, CGBand* band, CGrayEnvironment* env, IMCVerticalLine* p)
{
    return spreadList<LineList>(c, band, env, p, false, [](auto&... a) { return imVerticalSpreadGray(a...); });
}

int32_t imCmpPolyRasterSpread_A(const PainterContext& c, CGBand* band, CRGBXEnvironment* env, IMCCMPPolyRaster* p)
{
    return spreadList<CompressedList>(c, band, env, p, true, [](auto&... a) { return imCmpPolyRasterSpread(a...); });
}

int32_t imCmpPolyRasterSpreadGray_A(const PainterContext& c, CGBand* band, CGrayEnvironment* env, IMCCMPPolyRaster* p)
{
    return spreadList<CompressedList>(c, band, env, p, false,
                                      [](auto&... a) { return imCmpPolyRasterSpreadGray(a...); });
}

// The overloads without a context forward to the ones above with defaultContext(); they add no
// checks of their own.
int32_t imPolyRectangleSpread_A(CGBand* band, CRGBXEnvironment* env, IMCPolyRectangle* p)
{
    return imPolyRectangleSpread_A(defaultContext(), band, env, p);
}

int32_t imPolyRectangleSpreadGray_A(CGBand* band, CGrayEnvironment* env, IMCPolyRectangle* p)
{
    return imPolyRectangleSpreadGray_A(defaultContext(), band, env, p);
}

int32_t imPolyRasterSpread_A(CGBand* band, CRGBXEnvironment* env, IMCPolyRaster* p)
{
    return imPolyRasterSpread_A(defaultContext(), band, env, p);
}

int32_t imPolyRasterSpreadGray_A(CGBand* band, CGrayEnvironment* env, IMCPolyRaster* p)
{
    return imPolyRasterSpreadGray_A(defaultContext(), band, env, p);
}

int32_t imVerticalSpread_A(CGBand* band, CRGBXEnvironment* env, IMCVerticalLine* p)
{
    return imVerticalSpread_A(defaultContext(), band, env, p);
}

int32_t imVerticalSpreadGray_A(CGBand* band, CGrayEnvironment* env, IMCVerticalLine* p)
{
    return imVerticalSpreadGray_A(defaultContext(), band, env, p);
}

int32_t imCmpPolyRasterSpread_A(CGBand* band, CRGBXEnvironment* env, IMCCMPPolyRaster* p)
{
    return imCmpPolyRasterSpread_A(defaultContext(), band, env, p);
}

int32_t imCmpPolyRasterSpreadGray_A(CGBand* band, CGrayEnvironment* env, IMCCMPPolyRaster* p)
{
    return imCmpPolyRasterSpreadGray_A(defaultContext(), band, env, p);
}

}  // namespace render::painters
