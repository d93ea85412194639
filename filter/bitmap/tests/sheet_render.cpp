// Test helper: a PDF page drawn through the sheet device into a raster.

#include "sheet_render.h"

#include <cmath>
#include <cstdlib>

#include "filter/bitmap/sheet_output_dev.h"
#include "filter/core/gstring.h"
#include "filter/interp/gfx.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"

namespace sheet_render {

std::optional<Raster> renderPage(const std::filesystem::path& pdf, int page, double dpi,
                                 std::function<bool()> shouldStop, size_t* openSaves)
{
    GString name(pdf.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    if (doc.isOk() == 0 || page < 1 || page > doc.GetCatalog()->GetNumPages()) {
        return std::nullopt;
    }
    PDFPage* p = doc.GetCatalog()->GetPage(page);
    const PDFRectangle* box = p->GetMediaBox();
    const int rotate = p->GetRotate();
    double w = std::abs(box->x2 - box->x1);
    double h = std::abs(box->y2 - box->y1);
    if (rotate == 90 || rotate == 270) {
        std::swap(w, h);
    }
    Raster r;
    r.width = static_cast<int>(std::ceil(w * dpi / 72.0 - 1e-6));
    r.height = static_cast<int>(std::ceil(h * dpi / 72.0 - 1e-6));
    r.pixels.assign(r.bytesPerRow() * static_cast<size_t>(r.height), 0xFF);
    auto ctx = platform::gfx::Context::createBitmap(r.pixels.data(), r.width, r.height, r.bytesPerRow(),
                                                    platform::gfx::PixelLayout::RGBX);
    if (!ctx) {
        return std::nullopt;
    }
    ctx->scaleCTM(dpi / 72.0, dpi / 72.0);
    filter::bitmap::SheetOutputDev dev(*ctx, std::move(shouldStop));
    {
        Gfx gfx(&dev, page, p, 72, p->GetMediaBox(), p->IsCropBox(), p->GetCropBox(), rotate, nullptr);
        gfx.display(p->GetContents(), 1);
    }
    if (openSaves != nullptr) {
        *openSaves = ctx->savedStateDepth();
    }
    return r;
}

bool writePNG(const Raster& raster, const std::filesystem::path& path)
{
    return platform::gfx::writePNGFile(path.string(), raster.pixels.data(), raster.width, raster.height,
                                       raster.bytesPerRow(), platform::gfx::PixelLayout::RGBX);
}

double differingFraction(const Raster& a, const Raster& b, int tolerance)
{
    if (a.width != b.width || a.height != b.height || a.width == 0 || a.height == 0) {
        return 1.0;
    }
    size_t differ = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int{a.pixels[i + c]} - int{b.pixels[i + c]}) > tolerance) {
                ++differ;
                break;
            }
        }
    }
    return static_cast<double>(differ) / (static_cast<double>(a.width) * a.height);
}

}  // namespace sheet_render
