// PDF mark files: page 1 fitted into a rectangle or rendered into an image.

#include "common/pdf_picture.h"

#include <vector>

#include "mark_canvas.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "platform/pdf/document.h"
#include "platform/pdf/page_boxes.h"

namespace kernova::marks {

// Treats page 1 of a PDF as a picture: openPdfPicture reads its box, drawPdfPicture maps that box
// onto a rectangle, and pdfPictureImage does so over a fresh bitmap. The picture carries the path
// and the box, not the open document, so the file must still be there when it is drawn.
std::optional<PdfPicture> openPdfPicture(const std::string& path, PageBoxKind kind)
{
    const platform::pdf::Document doc = platform::pdf::Document::open(path);
    const std::vector<platform::pdf::Value> pages = doc.pages();
    if (pages.empty()) {
        return std::nullopt;
    }
    const std::optional<platform::pdf::PageBox> box =
        kind == PageBoxKind::Art ? platform::pdf::artBox(pages[0]) : platform::pdf::mediaBox(pages[0]);
    // The negated tests also turn away NaN; drawPdfPicture divides by these sides.
    if (!box || !(box->width() > 0) || !(box->height() > 0)) {
        return std::nullopt;
    }
    return PdfPicture{path, platform::gfx::Rect::make(box->x0, box->y0, box->width(), box->height())};
}

int drawPdfPicture(platform::gfx::Context& ctx, const PdfPicture& picture, const platform::gfx::Rect& r)
{
    const platform::gfx::Rect& box = picture.box;
    ctx.saveGState();
    ctx.translateCTM(r.origin.x, r.origin.y);
    // The sides scale separately, so the page may be stretched: a box of 100 by 200 in a rectangle
    // of 50 by 50 scales by 0.5 and 0.25.
    ctx.scaleCTM(r.size.width / box.size.width, r.size.height / box.size.height);
    // Puts the box's corner at the origin, so a box starting at 10, 20 still fills r.
    ctx.translateCTM(-box.origin.x, -box.origin.y);
    const int result = platform::gfx::drawPDFPage(ctx, picture.path, 1);
    ctx.restoreGState();
    return result;
}

std::shared_ptr<const platform::gfx::Image> pdfPictureImage(const PdfPicture& picture, int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxMarkBitmapSide || height > kMaxMarkBitmapSide) {
        return nullptr;
    }
    std::vector<uint8_t> pixels;
    try {
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    auto ctx = platform::gfx::Context::createBitmap(pixels.data(), width, height, static_cast<size_t>(width) * 4,
                                                    platform::gfx::PixelLayout::RGBAPremultipliedLast);
    if (!ctx ||
        drawPdfPicture(*ctx, picture, platform::gfx::Rect::make(0, 0, width, height)) != platform::gfx::kPDFPageDrawn) {
        return nullptr;
    }
    // The context draws into the memory of pixels, so it goes before that memory is handed to the
    // image.
    ctx.reset();
    return std::make_shared<const platform::gfx::Image>(width, height, std::move(pixels), false);
}

}  // namespace kernova::marks
