// The colour p-code library's glyph cache entries: cells stored, placed by
// number or as bitmaps, and released in the printer with ClearImage records.

#include "render/pcode/image_cache.h"

#include <algorithm>

#include "render/core/band.h"
#include "render/core/glyph_paint.h"
#include "render/core/paint_prep.h"
#include "render/geometry/fill.h"
#include "render/geometry/gstate.h"
#include "render/geometry/matrix_state.h"
#include "render/geometry/path.h"
#include "render/geometry/trapezoids.h"
#include "render/pcode/image_placement.h"
#include "render/pcode/paint_prep.h"

namespace render::pcode {

namespace {

CFontCache* cacheOf(const device* dev)
{
    return dev->job->fontCache.get();
}

bool windowMode(int32_t mode)
{
    return mode == 1 || mode == 2 || mode == 4 || mode == 6 || mode == 8;
}

// A cell of no pixels, or of one blank pixel.
bool blankCell(const CImageCell& cell)
{
    if (cell.GetWidth() <= 0 || cell.GetHeight() <= 0) {
        return true;
    }
    const uint8_t* rows = cell.GetImageNoCmp() != nullptr ? cell.GetImageNoCmp()
                          : cell.GetType() == kCellRows   ? cell.GetImage()
                                                          : nullptr;
    return cell.GetWidth() == 1 && cell.GetHeight() == 1 && rows != nullptr && rows[0] == 0;
}

// The printer has the cell when its PutImage record is read: it went with
// an earlier download, or goes with this page's, which is still to be sent.
bool placedByNumber(const CImageCell& cell, const device* dev)
{
    return fitsCellRecords(cell) && (cell.IsUsed() != 0 || dev->job->streamGlobal->IsDownloadSent() == 0);
}

int32_t sixteenths(float v)
{
    return truncToInt32(v * 16.0F);
}

}  // namespace

Result ClearImageBand(uint16_t number, device* dev)
{
    int16_t first = dev->pcodeBandMin;
    auto last = static_cast<int16_t>(std::min<int32_t>(dev->bandCount - 1, dev->pcodeBandMax));
    if (windowMode(dev->pageMode)) {
        if (first > last) {
            first = kNoBandMin;
        } else if (dev->windowLast < last) {
            last = dev->windowLast;
        }
    }
    const auto band = static_cast<uint16_t>(first == kNoBandMin ? 0 : last);
    CColorBandTbl* table = dev->pcodeGlobal->GetBandTbl(band);
    if (table == nullptr) {
        return kBadArg;
    }
    Result result = table->NewPcodeManager(band, dev);
    if (result == kOK) {
        result = table->GetPcode()->MakePcodeClearImage(number);
    }
    return result;
}

Result VORASetImageCache(int16_t w, int16_t h, const uint8_t* data, uint16_t slot, pageres* page)
{
    device* dev = page->dev;
    CFontCache* cache = cacheOf(dev);
    if (cache == nullptr) {
        return kBadArg;
    }
    // The printer is told to release the old cell only once the new one
    // exists: a refused or failed store keeps the old one placeable.
    Owned<CImageCell> cell;
    Result result = cache->MakeImageCell(w, h, data, slot, &page->state->matrix, cell);
    if (result != kOK) {
        return result;
    }
    if (const CImageCell* old = cache->GetImageCache(slot); old != nullptr && (dev->flags & kFlagSpaceAndVset) != 0) {
        result = ClearImageBand(old->GetNumber(), dev);
        if (result != kOK) {
            return result;
        }
    }
    cache->StoreImageCell(slot, std::move(cell));
    return kOK;
}

Result VORAPutImageCache(int32_t x, int32_t y, uint16_t slot, pageres* page)
{
    device* dev = page->dev;
    gstate* state = page->state;
    CFontCache* cache = cacheOf(dev);
    CImageCell* cell = cache != nullptr ? cache->GetImageCache(slot) : nullptr;
    if (cell == nullptr) {
        return kBadArg;
    }
    if (blankCell(*cell)) {
        cell->SetUsed(1);
        return kOK;
    }
    const auto [p, box] = placeGlyph(x, y, *cell, state);
    const int32_t visible = dIsVisible(box, state->clip.box, state->clip.isRect);
    if (visible == GDVisibleNone || state->clip.activeRegion == nullptr) {
        return kOK;
    }
    if (state->clip.isRect != 0 && placedByNumber(*cell, dev)) {
        GDBox part = box;
        if (visible == GDVisibleClip) {
            RectClipOut(&box, &state->clip.box, &part);
        }
        GDPrepareImageCache(state, dev);
        return dev->job->streamGlobal->SetPCodeImageCache(box.xmin, box.ymin, &part, cell, dev);
    }
    SetRegistType(page);
    return pcode::ImageCache_to_Data(p, cell, page);  // not the host library's, which ADL also finds
}

Result VORAClearImageCache(uint16_t slot, pageres* page)
{
    device* dev = page->dev;
    CFontCache* cache = cacheOf(dev);
    const CImageCell* cell = cache != nullptr ? cache->GetImageCache(slot) : nullptr;
    if (cell == nullptr || (dev->flags & kFlagSpaceAndVset) == 0) {
        return kOK;
    }
    return ClearImageBand(cell->GetNumber(), dev);
}

Result ImageCache_to_Data(DRPoint point, const CImageCell* cell, pageres* page)
{
    device* dev = page->dev;
    gstate* state = page->state;
    uint8_t* rows = cell->GetImageNoCmp() != nullptr ? cell->GetImageNoCmp()
                    : cell->GetType() == kCellRows   ? cell->GetImage()
                                                     : nullptr;
    if (rows == nullptr) {
        return kBadArg;
    }
    // The same top-left pixel as the cell's PutImage records.
    const int32_t x = sixteenths(point.x) >> 4;
    const int32_t y = sixteenths(point.y) >> 4;
    const int32_t rule = dev->gdiRule;
    const GMatrix matrix = state->matrix;
    const DRMatrix unit{1, 0, 0, 1, 0, 0};
    dev->imageDataState = 0;
    dev->gdiRule = 0;
    static_cast<void>(DRSetMatrix(&unit, 1.0F, page));
    vora::VORAImage bitmap{rows, cell->GetWidth(), cell->GetHeight(), (cell->GetWidth() + 7) / 8, 1};
    const Result result = BitmapProcess(&bitmap, x, y, state, dev);
    state->matrix = matrix;
    dev->matType = matrix.type;
    dev->gdiRule = rule;
    return result;
}

}  // namespace render::pcode
