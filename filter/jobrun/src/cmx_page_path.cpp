// The bitmap path as a page path of the device factory: the job's document
// seen through the driver's document interface.

#include "filter/jobrun/cmx_page_path.h"

#include <string>

#include "filter/bitmap/cmx_drv_output.h"
#include "filter/bitmap/cmx_output.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/jobrun/sheet_page_drawer.h"

namespace filter::jobrun {
namespace {

class JobDocument final : public filter::bitmap::CmxDocument {
public:
    JobDocument(PDFReference* doc, std::string path) : doc_(doc), path_(std::move(path)) {}

    int pageCount() override { return doc_ != nullptr ? doc_->GetNumPages() : 0; }
    int pageRotate(int page) override { return doc_->getPageRotate(page); }
    platform::gfx::Rect mediaBox(int page) override
    {
        PDFPage* p = doc_->GetCatalog()->GetPage(page);
        if (p == nullptr) {
            return {};
        }
        const PDFRectangle* box = p->GetMediaBox();
        return platform::gfx::Rect::make(box->x1, box->y1, box->x2 - box->x1, box->y2 - box->y1);
    }
    int draw(platform::gfx::Context& ctx, int page, const std::function<bool()>& stop) override
    {
        const auto ask = [](void* data) { return (*static_cast<const std::function<bool()>*>(data))(); };
        return drawPDFPageOnSheet(ctx, path_, page, ask, const_cast<std::function<bool()>*>(&stop));
    }

private:
    PDFReference* doc_;
    std::string path_;
};

template <class Output>
class CmxPagePath final : public PagePath {
public:
    explicit CmxPagePath(const DeviceRequest& r)
        : output_(r.outputName != nullptr ? r.outputName->getCString() : "-", nullptr, r.twoPass, *globalVPParams,
                  std::make_unique<JobDocument>(r.doc, r.fileName != nullptr ? r.fileName->getCString() : ""))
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
