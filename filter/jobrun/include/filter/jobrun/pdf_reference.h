#pragma once
// PDFReference: the job's document handle. It opens the PDF through the
// platform parser, owns the catalog and its pages, and runs the page loop
// over an output device in the page controller's order.

#include <cstdint>
#include <memory>

#include "filter/core/gstring.h"
#include "filter/jobrun/opened_document.h"

class OutputDev;

class PDFReference {
public:
    // Opens fileName. The passwords are accepted and ignored: no password
    // is ever offered, so a document that needs one is not ok. param is
    // borrowed and must outlive the handle.
    PDFReference(GString* fileName, GString* ownerPassword, GString* userPassword,
                 filter::params::PrintParameter* param);
    virtual ~PDFReference();
    PDFReference(const PDFReference&) = delete;
    PDFReference& operator=(const PDFReference&) = delete;

    // The page loop over pages first to last at resolution dpi, every
    // page's rotation increased by rotation degrees.
    virtual void ProcessingPages(OutputDev* out, int32_t first, int32_t last, int32_t resolution, int32_t rotation);
    // Shows page n on out; returns the pre-scan's blank-page answer, or 0
    // when the page was not shown (no such page, or the pre-scan skips it).
    virtual int32_t ProcessingPage(OutputDev* out, int32_t n, double resolution, int32_t rotation);

    // Of page n; 0 for a page the document does not have.
    virtual double getPageWidth(int32_t n);
    virtual double getPageHeight(int32_t n);
    virtual int32_t getPageRotate(int32_t n);

    virtual int32_t GetNumPages() { return numPages; }
    // Null when the document is not ok.
    virtual PDFCatalog* GetCatalog() { return opened.catalog(); }
    virtual int isOk() { return ok ? 1 : 0; }
    // The platform document (its catalog holds the OutputIntents).
    virtual const platform::pdf::Document* GetPDFDocument() { return &opened.document(); }

    // Why the document did not open.
    platform::pdf::OpenResult openResult() const { return opened.document().result(); }
    // The conversion cache of the document's objects.
    const ObjectCache& objectCache() const { return opened.objectCache(); }

private:
    OpenedDocument opened;
    int32_t numPages = 0;
    bool ok = false;
    filter::params::PrintParameter* param = nullptr;
};
