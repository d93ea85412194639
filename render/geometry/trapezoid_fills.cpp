// The trapezoid fills: each side stepped row by row from its edge's digital
// line, spans clamped to the page and handed to the device's emitters; tall
// trapezoids drawn with line sets gather whole bands into compressed sets.

#include <algorithm>

#include "render/core/fill_emitters.h"
#include "render/core/memory.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/trapezoids.h"
#include "row_batch.h"

namespace render {

using raster::clampSpan;
using raster::SideStep;

namespace {

// The first failure is kept: a later success must not hide it.
void keep(Result& result, Result call)
{
    if (result == kOK) {
        result = call;
    }
}

}  // namespace

Result GDITrapezoidFill(trapezoid* t, int32_t y0, int32_t y1, device* dev)
{
    SideStep left{t->left, y0, dev->gdiRule};
    SideStep right{t->right, y0, dev->gdiRule};
    Result result = kOK;
    RowBatch rows(dev, result);
    // The counter is 64-bit because y1 is included: with y1 at the largest int32_t, a 32-bit y
    // would overflow before the test could fail.
    for (int64_t y = y0; y <= y1; ++y) {
        // The span starts out empty (0 to -1) and clampSpan's answer is not looked at, so a row it
        // leaves untouched still reaches the batch, as an empty one.
        int32_t a = 0;
        int32_t b = -1;
        // The right side's column is not painted: with left at 10 and right at 15 the row covers
        // 10 to 14, and a neighbour starting at 15 does not overlap it.
        clampSpan(left.x(), right.x() - 1, dev->pageWidth, &a, &b);
        rows.add(a, b, y);
        left.next();
        right.next();
    }
    rows.flush();
    return result;
}

Result GDITrapezoidFillforCMPLset(trapezoid* t, int32_t y0, int32_t y1, device* dev)
{
    SideStep left{t->left, y0, dev->gdiRule};
    SideStep right{t->right, y0, dev->gdiRule};
    const int32_t bandHeight = dev->bandHeight;
    Result result = kOK;
    bool gathering = false;
    int32_t band = 0;
    int32_t startRow = 0;
    int32_t count = 0;

    auto flush = [&]() {
        PcodeCMPLsetData* entries = dev->cmplsetArea;
        // The area is detached from the device first; from here on it is either freed below or
        // kept by a successful SetPCodeCMPLset, so it must not be freed after that success.
        dev->cmplsetArea = nullptr;
        gathering = false;
        if (count == 0) {
            VORAMem_Free(entries);
            return;
        }
        bool equal = (dev->flags & kFlagCMPLsetBlocks) != 0;
        for (int32_t i = 1; equal && i < count; ++i) {
            equal = entries[i].x == entries[0].x && entries[i].width == entries[0].width;
        }
        // Rows that all share one x and width form a rectangle: x 10 and width 5 over 128 rows go
        // out as columns 10 to 14, rows 0 to 127.
        if (equal) {
            keep(result, SetPCodeRectsetBlock(entries[0].x, entries[0].x + entries[0].width - 1, startRow,
                                              startRow + count - 1, static_cast<uint16_t>(band), dev));
            VORAMem_Free(entries);
            return;
        }
        const Result r =
            SetPCodeCMPLset(band, static_cast<uint8_t>(startRow), entries, static_cast<int16_t>(count), dev);
        if (r != kOK) {
            VORAMem_Free(entries);
        }
        keep(result, r);
    };

    for (int64_t y = y0; y <= y1; ++y) {
        // Gathering starts only on a band's first row with the whole band still ahead. With
        // bandHeight 128 and rows 100 to 400, bands 1 and 2 (128 to 383) are gathered and the rest
        // goes out row by row. If the area cannot be had, the rows are simply drawn singly and no
        // error is kept.
        if (!gathering && bandHeight > 0 && y % bandHeight == 0 && y1 - y >= bandHeight - 1 &&
            CMPLsetInitArea(dev) == kOK) {
            gathering = true;
            band = static_cast<int32_t>(y / bandHeight);
            startRow = 0;
            count = 0;
        }
        int32_t a = 0;
        int32_t b = 0;
        if (clampSpan(left.x(), right.x() - 1, dev->pageWidth, &a, &b)) {
            if (gathering) {
                dev->cmplsetArea[count] = PcodeCMPLsetData{static_cast<uint16_t>(a), static_cast<uint16_t>(b - a + 1)};
                ++count;
            } else {
                keep(result, dev->lineEmitter(a, b, static_cast<int32_t>(y), dev));
            }
        } else if (gathering) {
            // Entries carry no row number, only their place after startRow, so an empty row must
            // end the set. The rest of the band is then drawn row by row.
            flush();
        }
        if (gathering && count >= bandHeight) {
            flush();
        }
        left.next();
        right.next();
    }
    if (gathering) {
        flush();
    }
    return result;
}

Result GDILeftConstFill(trapezoid* t, int32_t y0, int32_t y1, device* dev)
{
    // GDIFill picks this fill when the left edge is vertical, so its dlColumn holds for every row
    // and only the right side is stepped.
    const int64_t xl = t->left->dlColumn;
    SideStep right{t->right, y0, dev->gdiRule};
    Result result = kOK;
    RowBatch rows(dev, result);
    for (int64_t y = y0; y <= y1; ++y) {
        int32_t a = 0;
        int32_t b = -1;
        clampSpan(xl, right.x() - 1, dev->pageWidth, &a, &b);
        rows.add(a, b, y);
        right.next();
    }
    rows.flush();
    return result;
}

Result GDIRightConstFill(trapezoid* t, int32_t y0, int32_t y1, device* dev)
{
    SideStep left{t->left, y0, dev->gdiRule};
    // Widened before the subtraction, so the smallest column cannot wrap around.
    const int64_t xr = int64_t{t->right->dlColumn} - 1;
    Result result = kOK;
    RowBatch rows(dev, result);
    for (int64_t y = y0; y <= y1; ++y) {
        int32_t a = 0;
        int32_t b = -1;
        clampSpan(left.x(), xr, dev->pageWidth, &a, &b);
        rows.add(a, b, y);
        left.next();
    }
    rows.flush();
    return result;
}

Result GDIRectangleFill(trapezoid* t, int32_t y0, int32_t y1, device* dev)
{
    int32_t a = 0;
    int32_t b = 0;
    // A rectangle wholly off the page is a success with nothing to emit, not an error.
    if (!clampSpan(t->left->dlColumn, int64_t{t->right->dlColumn} - 1, dev->pageWidth, &a, &b)) {
        return kOK;
    }
    return y0 == y1 ? dev->lineEmitter(a, b, y0, dev) : dev->rectEmitter(a, b, y0, y1, dev);
}

}  // namespace render
