// Opening a PDF file into its catalog.

#include "filter/jobrun/opened_document.h"

#include "filter/job/global_vp_params.h"
#include "filter/jobrun/job_globals.h"

OpenedDocument::OpenedDocument(const char* fileName, filter::params::PrintParameter* param)
    : cache_(std::make_unique<ObjectCache>())
{
    if (fileName == nullptr) {
        return;
    }
    doc_ = platform::pdf::Document::open(fileName);
    if (!doc_.ok()) {
        return;
    }
    if (globalVPParams != nullptr) {
        doc_.setMemoryBudget(&globalVPParams->memory());
        doc_.setCancelFlag(globalVPParams->cancelFlag());
    }
    catalog_ = std::make_unique<PDFCatalog>(&doc_, param, cache_.get());
}

// The catalog's pages hold references into the cache: they go first.
OpenedDocument::~OpenedDocument()
{
    catalog_.reset();
    cache_.reset();
}
