#pragma once
// A PDF file opened through the platform parser with its conversion cache
// and catalog: what drawing a page needs, without the job's page loop.

#include <memory>

#include "filter/jobrun/pdf_catalog.h"
#include "filter/pdf/object_cache.h"
#include "platform/pdf/document.h"

class OpenedDocument {
public:
    // Opens fileName (null opens nothing). Decoded stream data count against
    // the running job's memory, when there is a job. param is borrowed and
    // must outlive the document.
    OpenedDocument(const char* fileName, filter::params::PrintParameter* param);
    ~OpenedDocument();
    OpenedDocument(const OpenedDocument&) = delete;
    OpenedDocument& operator=(const OpenedDocument&) = delete;

    // Null when the document did not open.
    PDFCatalog* catalog() const { return catalog_.get(); }
    const platform::pdf::Document& document() const { return doc_; }
    const ObjectCache& objectCache() const { return *cache_; }

private:
    platform::pdf::Document doc_;
    std::unique_ptr<ObjectCache> cache_;
    std::unique_ptr<PDFCatalog> catalog_;
};
