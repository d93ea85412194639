// The sheet device registered as the platform's PDF page drawer.

#include "filter/jobrun/sheet_page_drawer.h"

#include "filter/bitmap/sheet_output_dev.h"
#include "filter/embfonts/embedded_font.h"
#include "filter/interp/gfx.h"
#include "filter/job/global_vp_params.h"
#include "filter/jobrun/config_file.h"
#include "filter/jobrun/opened_document.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/params/print_parameter.h"
#include "platform/gfx/context.h"
#include "platform/gfx/pdf_page_drawer.h"

namespace filter::jobrun {

int drawDocumentPageOnSheet(platform::gfx::Context& ctx, PDFCatalog* catalog, int pageNumber, const SheetJob& job,
                            bool (*shouldStop)(void*), void* stopData)
{
    if (catalog == nullptr || pageNumber < 1 || pageNumber > catalog->GetNumPages()) {
        return platform::gfx::kPDFPageNotOpened;
    }
    PDFPage* page = catalog->GetPage(pageNumber);
    const PDFRectangle* box = page->GetMediaBox();
    ctx.saveGState();
    // The interpreter draws relative to the media box's corner; the caller
    // places the page by its own user space.
    ctx.translateCTM(box->x1, box->y1);
    std::function<bool()> stop;
    if (shouldStop != nullptr) {
        stop = [shouldStop, stopData] { return shouldStop(stopData); };
    }
    {
        filter::bitmap::SheetOutputDev dev(ctx, std::move(stop), job.embeddedFonts,
                                           job.jobParams != nullptr ? &job.jobParams->memory() : nullptr);
        Gfx gfx(&dev, pageNumber, page, 72, page->GetMediaBox(), page->IsCropBox(), page->GetCropBox(), 0,
                job.printParams, job.jobParams);
        gfx.display(page->GetContents(), 1);
    }
    ctx.restoreGState();
    return platform::gfx::kPDFPageDrawn;
}

int drawPDFPageOnSheet(platform::gfx::Context& ctx, const std::string& path, int pageNumber, bool (*shouldStop)(void*),
                       void* stopData)
{
    // Fonts a page does not embed are found through the filter's font
    // configuration, as for the job's own pages.
    filter::params::PrintParameter params(configFile().c_str());
    const OpenedDocument doc(path.c_str(), &params);
    PDFCatalog* catalog = doc.catalog();
    if (catalog == nullptr) {
        return platform::gfx::kPDFPageNotOpened;
    }
    EmbeddedFont fonts(
        catalog->GetNumPages(), [catalog](int n) { return catalog->GetPage(n)->resourceDict(); }, &params);
    SheetJob job;
    job.printParams = &params;
    job.embeddedFonts = &fonts;
    return drawDocumentPageOnSheet(ctx, catalog, pageNumber, job, shouldStop, stopData);
}

void registerSheetPageDrawer()
{
    platform::gfx::setPDFPageDrawer(&drawPDFPageOnSheet);
}

}  // namespace filter::jobrun
