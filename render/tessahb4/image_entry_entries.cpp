// TessaHB4's image entry points over the open page of a job.

#include "image_entry_entries.h"

#include "image_entry.h"
#include "render/core/device.h"

namespace tessahb4::built {

namespace {

// Turns a job handle, the address of a gglobal carried as an integer, into its page pointer. A
// zero handle and a job with no page both give null, so the entries below leave the refusal to the
// functions they call. A nonzero handle must name a live job.
render::pageres* pageOf(uint64_t job)
{
    if (job == 0) {
        return nullptr;
    }
    return reinterpret_cast<render::gglobal*>(static_cast<uintptr_t>(job))->page;
}

}  // namespace

uint16_t VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job)
{
    // The parameter named image does not hide the namespace, since lookup before :: ignores
    // variables.
    return image::VORAPutImage(image, x, y, dw, dh, pageOf(job));
}

uint16_t VORAPutImageMask(vora::VORAImage* image, int32_t x, int32_t y, uint16_t storageMode, uint64_t job)
{
    return image::VORAPutImageMask(image, x, y, storageMode, pageOf(job));
}

uint16_t VORASetImageTable(int16_t num, vora::VORAColor* table, uint32_t* tablekey, uint64_t job)
{
    // The registry belongs to the job, not the page, and is only lent here; pageOf's zero test
    // does not cover this dereference.
    render::CIndexTableControl* palettes =
        job == 0 ? nullptr : reinterpret_cast<render::gglobal*>(static_cast<uintptr_t>(job))->indexTable.get();
    return image::VORASetImageTable(num, table, tablekey, pageOf(job), palettes);
}

uint16_t VORAPutImageWithMask(vora::VORAImage* srcImage, vora::VORAImage* maskImage, int32_t x, int32_t y, int32_t dw,
                              int32_t dh, uint64_t job)
{
    return image::VORAPutImageWithMask(srcImage, maskImage, x, y, dw, dh, pageOf(job));
}

}  // namespace tessahb4::built
