// TessaHB4's glyph-cache and band-layer entry points: each finds the job
// (and the open page where the call needs its matrix or clip) and hands
// over to the core.

#include "glyph_entries.h"

#include "render/core/device.h"
#include "render/core/glyph_paint.h"
#include "render/core/state_entries.h"
#include "render/geometry/gstate.h"

namespace tessahb4::built {

namespace {

render::gglobal* jobAt(uint64_t job)
{
    return reinterpret_cast<render::gglobal*>(static_cast<uintptr_t>(job));
}

render::CFontCache* cacheOf(uint64_t job)
{
    return job == 0 ? nullptr : jobAt(job)->fontCache.get();
}

render::pageres* pageOf(uint64_t job)
{
    return job == 0 ? nullptr : jobAt(job)->page;
}

}  // namespace

uint16_t VORASetImageCache(uint16_t type, int16_t w, int16_t h, uint16_t /*size*/, uint8_t* src, uint16_t no,
                           uint64_t job)
{
    // Rows are taken as (w + 7) / 8 bytes whatever the row bytes say.
    render::CFontCache* cache = cacheOf(job);
    render::pageres* page = pageOf(job);
    if (cache == nullptr || page == nullptr || page->state == nullptr) {
        return render::kBadArg;
    }
    return cache->SetImageCache(w, h, src, no, &page->state->matrix, type);
}

uint16_t VORAPutImageCache(int32_t x, int32_t y, uint16_t no, uint64_t job)
{
    render::pageres* page = pageOf(job);
    if (page == nullptr || page->state == nullptr) {
        return render::kBadArg;
    }
    return render::VORAPutImageCache(x, y, no, page);
}

uint16_t VORAClearImageCache(uint16_t no, uint64_t job)
{
    render::CFontCache* cache = cacheOf(job);
    return cache == nullptr ? render::kBadArg : cache->ClearImageCache(no);
}

uint16_t VORAClearImageCacheAll(uint64_t /*job*/)
{
    return render::kUnsupported;
}

uint16_t VORASetBandLayer(vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint8_t bForeground, uint8_t threshold,
                          uint64_t job)
{
    return job == 0 ? render::kBadArg
                    : render::VORASetBandLayerJob(jobAt(job), tintimage, rgbTable, bForeground, threshold);
}

uint16_t VORASetBandLayerEx(vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint16_t usPosition,
                            uint8_t threshold, uint64_t job, int32_t nWidth, int32_t nHeight)
{
    return job == 0
               ? render::kBadArg
               : render::VORASetBandLayerExJob(jobAt(job), tintimage, rgbTable, usPosition, threshold, nWidth, nHeight);
}

}  // namespace tessahb4::built
