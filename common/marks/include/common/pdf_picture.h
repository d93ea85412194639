#pragma once
// A page of a PDF mark file drawn fitted into a rectangle, through the PDF
// page drawer that the program registered with platform/gfx; shared by the
// common stamp drawers and the job filter's mark drawer.

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/context.h"
#include "platform/gfx/image.h"

namespace kernova::marks {

enum class PageBoxKind { Media, Art };

// Page 1 of a PDF file and the box of it that is fitted.
struct PdfPicture {
    std::string path;
    platform::gfx::Rect box;  // default user space, positive size
};

// nullopt when the file does not open as a PDF, has no page, or the page
// has no usable box.
std::optional<PdfPicture> openPdfPicture(const std::string& path, PageBoxKind kind);

// Draws the page with its box scaled into r (each side on its own); the
// context's state is as before afterwards. platform::gfx::kPDFPageDrawn or
// the page drawer's failure.
int drawPdfPicture(platform::gfx::Context& ctx, const PdfPicture& picture, const platform::gfx::Rect& r);

// The page drawn into a transparent width x height image (sampled without
// smoothing when drawn); nullptr for a
// size of 0 or above kMaxMarkBitmapSide, without memory, or when the page
// cannot be drawn.
std::shared_ptr<const platform::gfx::Image> pdfPictureImage(const PdfPicture& picture, int width, int height);

}  // namespace kernova::marks
