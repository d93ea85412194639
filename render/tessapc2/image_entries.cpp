// TessaPC2's image and glyph-cache entry points over the open page of a job.

#include "image_entries.h"

#include "render/entries/handle.h"
#include "render/pcode/image_cache.h"
#include "render/pcode/image_placement.h"

namespace tessapc2::built {

using render::entries::jobOf;
using render::entries::pageOf;

// The page goes on untested, null included, so the answer for a missing page comes from the
// placement code, unlike the glyph entries below, which test it here.
uint16_t VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job)
{
    return render::pcode::VORAPutImage(image, x, y, dw, dh, pageOf(job));
}

uint16_t VORAPutImageMask(vora::VORAImage* image, int32_t x, int32_t y, uint16_t storageMode, uint64_t job)
{
    return render::pcode::VORAPutImageMask(image, x, y, storageMode, pageOf(job));
}

// The placement values and the job are left unnamed because the call takes only the two images;
// the answer cannot depend on the handle.
uint16_t VORAPutImageWithMask(vora::VORAImage* srcImage, vora::VORAImage* maskImage, int32_t, int32_t, int32_t, int32_t,
                              uint64_t)
{
    return render::pcode::VORAPutImageWithMask(srcImage, maskImage);
}

// The caller's tablekey is never written, so it keeps whatever value it had.
uint16_t VORASetImageTable(int16_t num, vora::VORAColor* table, uint32_t* /*tablekey*/, uint64_t job)
{
    // A zero handle must be caught before jobOf's result is dereferenced. The table belongs to the
    // job, not the page, and is only lent here.
    render::CIndexTableControl* palettes = job == 0 ? nullptr : jobOf(job)->indexTable.get();
    return render::pcode::VORASetImageTable(num, table, pageOf(job), palettes);
}

// With size dropped, w alone sets the row length: w = 12 gives (12 + 7) / 8 = 2 bytes.
uint16_t VORASetImageCache(uint16_t /*type*/, int16_t w, int16_t h, uint16_t /*size*/, uint8_t* src, uint16_t no,
                           uint64_t job)
{
    render::pageres* page = pageOf(job);
    // The order matters: state may be read only once page is known to be non-null.
    return page == nullptr || page->state == nullptr ? render::kBadArg
                                                     : render::pcode::VORASetImageCache(w, h, src, no, page);
}

uint16_t VORAPutImageCache(int32_t x, int32_t y, uint16_t no, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr || page->state == nullptr ? render::kBadArg
                                                     : render::pcode::VORAPutImageCache(x, y, no, page);
}

uint16_t VORAClearImageCache(uint16_t no, uint64_t job)
{
    render::pageres* page = pageOf(job);
    return page == nullptr || page->state == nullptr ? render::kBadArg : render::pcode::VORAClearImageCache(no, page);
}

// The handle is not looked at, so even a zero job gets kUnsupported rather than kBadArg, and no
// cached glyph is dropped.
uint16_t VORAClearImageCacheAll(uint64_t /*job*/)
{
    return render::kUnsupported;
}

}  // namespace tessapc2::built
