// The sheet device registered as the platform's PDF page drawer.

#include "filter/jobrun/sheet_page_drawer.h"

#include "filter/bitmap/sheet_output_dev.h"
#include "filter/core/gstring.h"
#include "filter/embfonts/embedded_font.h"
#include "filter/interp/gfx.h"
#include "filter/job/global_vp_params.h"
#include "filter/jobrun/config_file.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/params/print_parameter.h"
#include "platform/gfx/context.h"
#include "platform/gfx/pdf_page_drawer.h"

namespace filter::jobrun {

int drawDocumentPageOnSheet(platform::gfx::Context& ctx, PDFReference& doc, int pageNumber, const SheetJob& job,
                            bool (*shouldStop)(void*), void* stopData)
{
    if (doc.isOk() == 0 || pageNumber < 1 || pageNumber > doc.GetCatalog()->GetNumPages()) {
        return platform::gfx::kPDFPageNotOpened;
    }
    PDFPage* page = doc.GetCatalog()->GetPage(pageNumber);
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
    GString name(path.c_str());
    PDFReference doc(&name, nullptr, nullptr, &params);
    if (doc.isOk() == 0) {
        return platform::gfx::kPDFPageNotOpened;
    }
    EmbeddedFont fonts(
        doc.GetNumPages(), [&doc](int n) { return doc.GetCatalog()->GetPage(n)->resourceDict(); }, &params);
    SheetJob job;
    job.printParams = &params;
    job.embeddedFonts = &fonts;
    return drawDocumentPageOnSheet(ctx, doc, pageNumber, job, shouldStop, stopData);
}

void registerSheetPageDrawer()
{
    platform::gfx::setPDFPageDrawer(&drawPDFPageOnSheet);
}

}  // namespace filter::jobrun
