// PDFReference: opening the document and the page queries.

#include "filter/jobrun/pdf_reference.h"

// Opens the document through `opened` and answers page queries from its catalog. numPages and ok
// are set only if a catalog exists, even one without pages; both password arguments are ignored.
// Each query looks its 1-based page up anew and gives 0 without a catalog or outside the page
// range.
PDFReference::PDFReference(GString* fileName, GString* /*ownerPassword*/, GString* /*userPassword*/,
                           filter::params::PrintParameter* paramIn)
    : opened(fileName != nullptr ? fileName->getCString() : nullptr, paramIn), param(paramIn)
{
    if (opened.catalog() != nullptr) {
        numPages = opened.catalog()->GetNumPages();
        ok = true;
    }
}

PDFReference::~PDFReference() = default;

double PDFReference::getPageWidth(int32_t n)
{
    PDFPage* page = opened.catalog() != nullptr ? opened.catalog()->GetPage(n) : nullptr;
    return page ? page->GetWidth() : 0;
}

double PDFReference::getPageHeight(int32_t n)
{
    PDFPage* page = opened.catalog() != nullptr ? opened.catalog()->GetPage(n) : nullptr;
    return page ? page->GetHeight() : 0;
}

int32_t PDFReference::getPageRotate(int32_t n)
{
    PDFPage* page = opened.catalog() != nullptr ? opened.catalog()->GetPage(n) : nullptr;
    return page ? page->GetRotate() : 0;
}
