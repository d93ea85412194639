// PDFReference: opening the document and the page queries.

#include "filter/jobrun/pdf_reference.h"

#include "filter/job/global_vp_params.h"
#include "filter/jobrun/job_globals.h"

PDFReference::PDFReference(GString* fileName, GString* /*ownerPassword*/, GString* /*userPassword*/,
                           filter::params::PrintParameter* paramIn)
    : cache(std::make_unique<ObjectCache>()), param(paramIn)
{
    if (fileName == nullptr) {
        return;
    }
    doc = platform::pdf::Document::open(fileName->getCString());
    if (!doc.ok()) {
        return;
    }
    // Decoded stream data count against the job's memory.
    if (globalVPParams != nullptr) {
        doc.setMemoryBudget(&globalVPParams->memory());
    }
    catalog = std::make_unique<PDFCatalog>(&doc, param, cache.get());
    numPages = catalog->GetNumPages();
    ok = true;
}

// The catalog's pages hold references into the cache: they go first.
PDFReference::~PDFReference()
{
    catalog.reset();
    cache.reset();
}

double PDFReference::getPageWidth(int32_t n)
{
    PDFPage* page = catalog ? catalog->GetPage(n) : nullptr;
    return page ? page->GetWidth() : 0;
}

double PDFReference::getPageHeight(int32_t n)
{
    PDFPage* page = catalog ? catalog->GetPage(n) : nullptr;
    return page ? page->GetHeight() : 0;
}

int32_t PDFReference::getPageRotate(int32_t n)
{
    PDFPage* page = catalog ? catalog->GetPage(n) : nullptr;
    return page ? page->GetRotate() : 0;
}
