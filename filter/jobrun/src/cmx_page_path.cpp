// The bitmap path as a page path of the device factory: the job's document
// seen through the driver's document interface.

#include "filter/jobrun/cmx_page_path.h"

#include <string>

#include "filter/bitmap/cmx_drv_output.h"
#include "filter/bitmap/cmx_output.h"
#include "filter/embfonts/embedded_font.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "platform/gfx/pdf_page_drawer.h"

namespace filter::jobrun {
namespace {

// The job's open document, drawn page by page with the job's parameters and
// the document's embedded fonts, collected once.
class JobDocument final : public filter::bitmap::CmxDocument {
public:
    JobDocument(PDFReference* doc, filter::params::PrintParameter* printParams) : doc_(doc)
    {
        job_.printParams = printParams;
        // Read once here, so the job parameters must be set before this object is built; the two
        // makers below return null otherwise.
        job_.jobParams = globalVPParams;
    }

    int pageCount() override { return doc_ != nullptr ? doc_->GetNumPages() : 0; }
    int pageRotate(int page) override { return doc_->getPageRotate(page); }
    platform::gfx::Rect mediaBox(int page) override
    {
        PDFPage* p = doc_->GetCatalog()->GetPage(page);
        if (p == nullptr) {
            return {};
        }
        const PDFRectangle* box = p->GetMediaBox();
        // The page box holds two corners while Rect::make is given an origin and a size: corners
        // (10, 20) and (110, 220) become origin (10, 20), width 100, height 200.
        return platform::gfx::Rect::make(box->x1, box->y1, box->x2 - box->x1, box->y2 - box->y1);
    }
    int draw(platform::gfx::Context& ctx, int page, const std::function<bool()>& stop) override
    {
        if (doc_ == nullptr) {
            return platform::gfx::kPDFPageNotOpened;
        }
        // The collection waits until the first page is drawn and is then kept for later pages;
        // job_ holds only a plain pointer to the object fonts_ owns.
        if (!fonts_) {
            fonts_ = std::make_unique<EmbeddedFont>(
                doc_->GetNumPages(), [doc = doc_](int n) { return doc->GetCatalog()->GetPage(n)->resourceDict(); },
                job_.printParams);
            job_.embeddedFonts = fonts_.get();
        }
        // The drawer takes a plain function pointer and a void pointer, so a lambda without
        // captures turns that pointer back into the caller's std::function. The const is cast away
        // only to pass through void* and is restored here; the function object belongs to the
        // caller and lives until the draw returns.
        const auto ask = [](void* data) { return (*static_cast<const std::function<bool()>*>(data))(); };
        return drawDocumentPageOnSheet(ctx, doc_->GetCatalog(), page, job_, ask,
                                       const_cast<std::function<bool()>*>(&stop));
    }

private:
    PDFReference* doc_;
    SheetJob job_;
    std::unique_ptr<EmbeddedFont> fonts_;
};

// Adapts either output class to the page path; both must accept the same constructor arguments and
// offer isOK, doPrint and failed.
template <class Output>
class CmxPagePath final : public PagePath {
public:
    explicit CmxPagePath(const DeviceRequest& r)
        : output_(r.outputName != nullptr ? r.outputName->getCString() : "-", nullptr, r.twoPass, *globalVPParams,
                  std::make_unique<JobDocument>(r.doc, r.param))
    {}
    int isOK() override { return output_.isOK() ? 1 : 0; }
    void doPrint() override { output_.doPrint(); }
    bool failed() override { return output_.failed(); }

private:
    Output output_;
};

}  // namespace

std::unique_ptr<PagePath> makeCmxPagePath(const DeviceRequest& request)
{
    // The CmxPagePath constructor dereferences globalVPParams, so without job parameters no path
    // may be built.
    if (globalVPParams == nullptr) {
        return nullptr;
    }
    return std::make_unique<CmxPagePath<filter::bitmap::CMXOutput>>(request);
}

std::unique_ptr<PagePath> makeCmxDrvPagePath(const DeviceRequest& request)
{
    if (globalVPParams == nullptr) {
        return nullptr;
    }
    return std::make_unique<CmxPagePath<filter::bitmap::CMXtoDrvPageOutput>>(request);
}

}  // namespace filter::jobrun
