// Test helper: a PDF page drawn through the sheet device into a raster.

#include "sheet_render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "filter/bitmap/results.h"
#include "filter/bitmap/sheet_bitmap.h"
#include "filter/bitmap/sheet_output_dev.h"
#include "filter/core/gstring.h"
#include "filter/embfonts/embedded_font.h"
#include "filter/interp/gfx.h"
#include "filter/jobrun/pdf_catalog.h"
#include "filter/jobrun/pdf_page.h"
#include "filter/jobrun/pdf_reference.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"

namespace sheet_render {

// The static is built on the first call and every later call gets the same object, which lives
// until the program exits.
StagedRoot& stagedRoot()
{
    static StagedRoot root;
    return root;
}

// Returns no raster when the document does not open, when page is outside 1 to the page count, or
// when the sheet is refused. A stop during drawing is no failure: what was drawn so far comes
// back.
std::optional<Raster> renderPage(const std::filesystem::path& pdf, int page, double dpi, const RenderOptions& options,
                                 size_t* openSaves)
{
    GString name(pdf.c_str());
    PDFReference doc(&name, nullptr, nullptr, options.params);
    if (doc.isOk() == 0 || page < 1 || page > doc.GetCatalog()->GetNumPages()) {
        return std::nullopt;
    }
    PDFPage* p = doc.GetCatalog()->GetPage(page);
    const PDFRectangle* box = p->GetMediaBox();
    const int rotate = p->GetRotate();
    // The box's corners may come in either order, so only their distance counts.
    double w = std::abs(box->x2 - box->x1);
    double h = std::abs(box->y2 - box->y1);
    if (rotate == 90 || rotate == 270) {
        std::swap(w, h);
    }
    Raster r;
    // A partly covered pixel gets a whole one: 100 points at 150 dpi are 208.33, so 209. The small
    // subtraction keeps a rounding error just above a whole number from adding a pixel.
    r.width = static_cast<int>(std::ceil(w * dpi / 72.0 - 1e-6));
    r.height = static_cast<int>(std::ceil(h * dpi / 72.0 - 1e-6));
    r.pixelBytes = options.gray ? 1 : 4;
    using filter::bitmap::SheetBitmap;
    std::unique_ptr<SheetBitmap> sheet;
    if (SheetBitmap::create(r.width, r.height, options.gray ? SheetBitmap::Kind::Gray : SheetBitmap::Kind::RGB,
                            &sheet) != filter::bitmap::kBitmapOk) {
        return std::nullopt;
    }
    // With a caller's context the page is drawn there and the sheet stays unpainted; the scale set
    // next is not undone here.
    platform::gfx::Context& ctx = options.context != nullptr ? *options.context : sheet->context();
    ctx.scaleCTM(dpi / 72.0, dpi / 72.0);
    // Holds options and sheet by reference, so both must outlive dev. An empty shouldStop counts
    // as no stop.
    auto stop = [&options, &sheet]() {
        if (options.flushEveryOperation) {
            sheet->flush();
        }
        return options.shouldStop && options.shouldStop();
    };
    EmbeddedFont fonts(
        doc.GetCatalog()->GetNumPages(), [&doc](int n) { return doc.GetCatalog()->GetPage(n)->resourceDict(); },
        options.params);
    filter::bitmap::SheetOutputDev dev(ctx, stop, &fonts, options.memory);
    {
        // The interpreter gets 72 dpi, one unit a point, because the context already scales to
        // pixels. The block destroys it before the open saves are counted.
        Gfx gfx(&dev, page, p, 72, p->GetMediaBox(), p->IsCropBox(), p->GetCropBox(), rotate, options.params);
        gfx.display(p->GetContents(), 1);
    }
    // Read while dev still lives, so saves that only its destructor would give back are counted.
    if (openSaves != nullptr) {
        *openSaves = ctx.savedStateDepth();
    }
    if (options.streamDecodes != nullptr) {
        *options.streamDecodes = doc.GetPDFDocument()->streamDecodes();
    }
    // Must come before the copy, since a gray sheet's bytes are converted from its colour drawing
    // by the flush.
    sheet->flush();
    r.pixels.assign(sheet->data(), sheet->data() + sheet->bytesPerRow() * static_cast<size_t>(r.height));
    for (int y = 0; y < r.height && options.context == nullptr; ++y) {
        const uint8_t* row = r.pixels.data() + static_cast<size_t>(y) * r.bytesPerRow();
        // For gray the remainder by 1 is always 0, so no byte is skipped.
        const bool paper =
            std::all_of(row, row + r.bytesPerRow(), [&r](const uint8_t& v) {
                // An RGB sheet's fourth byte is not a colour.
                return (&v - r.pixels.data()) % r.pixelBytes == 3 || v == 255;
            });
        // Counts rows that hold ink though the sheet did not mark them as drawn.
        r.inkOffDrawnRows += !paper && sheet->drawnRows()[y] == 0 ? 1 : 0;
    }
    return r;
}

bool writePNG(const Raster& raster, const std::filesystem::path& path)
{
    return platform::gfx::writePNGFile(
        path.string(), raster.pixels.data(), raster.width, raster.height, raster.bytesPerRow(),
        raster.pixelBytes == 1 ? platform::gfx::PixelLayout::Gray8 : platform::gfx::PixelLayout::RGBX);
}

// A pixel counts once however many channels differ, and a difference equal to tolerance passes.
// Rasters of unlike shape, or empty ones, give 1.0. On 209 x 209 pixels, 43 differing ones of
// 43,681 stay under 0.001.
double differingFraction(const Raster& a, const Raster& b, int tolerance)
{
    if (a.width != b.width || a.height != b.height || a.width == 0 || a.height == 0 || a.pixelBytes != b.pixelBytes) {
        return 1.0;
    }
    const auto step = static_cast<size_t>(a.pixelBytes);
    const size_t channels = step == 4 ? 3 : 1;
    size_t differ = 0;
    for (size_t i = 0; i < a.pixels.size(); i += step) {
        for (size_t c = 0; c < channels; ++c) {
            if (std::abs(int{a.pixels[i + c]} - int{b.pixels[i + c]}) > tolerance) {
                ++differ;
                break;
            }
        }
    }
    return static_cast<double>(differ) / (static_cast<double>(a.width) * a.height);
}

}  // namespace sheet_render
