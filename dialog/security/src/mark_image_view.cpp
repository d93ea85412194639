// The first-generation picture stamp view: knobs and gestures, the kept
// pictures, drawing, and the card's stamp picture.

#include "dialog/security/mark_image_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "common/pdf_picture.h"
#include "dialog/model/pde_util.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/preview_pictures.h"
#include "dialog/preview/stamp_mark_info.h"
#include "platform/cf/url.h"

using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::Image;
using platform::gfx::Rect;
using platform::gfx::Size;

namespace dialog::security {
namespace {

using model::choiceInteger;
using model::PDEUtil;
using preview::PDEStampMarkUtil;

// The gestures' own value of pi.
constexpr double kGesturePi = 3.141592;

// A stamp picture file: PNG, JPEG or TIFF pixels, or page 1 of a PDF at
// one pixel per point.
std::shared_ptr<const Image> readStampPicture(const std::string& path)
{
    // The first loader to return a picture wins; the PDF reader is tried only after all three
    // bitmap loaders have failed.
    for (auto load : {&Image::fromPNGFile, &Image::fromJPEGFile, &Image::fromTIFFFile}) {
        if (auto image = load(path, true)) {
            return image;
        }
    }
    if (const auto page = kernova::marks::openPdfPicture(path, kernova::marks::PageBoxKind::Media)) {
        // Sizes are rounded up so that a part pixel at the edge is kept: a page 100.2 points wide
        // becomes 101 pixels.
        return kernova::marks::pdfPictureImage(*page, static_cast<int>(std::ceil(page->box.size.width)),
                                               static_cast<int>(std::ceil(page->box.size.height)));
    }
    return nullptr;
}

std::optional<std::string> picturePath(const std::optional<std::string>& url)
{
    return url && !url->empty() ? platform::cf::pathFromFileURL(*url) : std::nullopt;
}

}  // namespace

// This reads iStampMarkInfo without a check, so callers test it for null first, as setStampImage
// and drawStampMarkSub do.
Color PDEMarkImageView::markColour()
{
    return PDEStampMarkUtil::getStampMarkColor_color(
        static_cast<int>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforDensity())),
        static_cast<int>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforColor())));
}

void PDEMarkImageView::setCurrentStampMarkRect(const Rect& rect)
{
    if (iStampMarkInfo == nullptr) {
        return;
    }
    iStampMarkInfo->setCurrentStampmarkforStampRect(rect);
    setMarkRect(rect, true);
}

// The picture is scaled, up or down, to three quarters of the paper's width, then shrunk if it is
// still too high, keeping its proportions. With paper 400 x 600 and a picture 200 x 400, the width
// 300 would need height 600; the limit is 450, so the result is 225 x 450. It is centred in the
// view's frame, not in the paper rectangle.
Rect PDEMarkImageView::getMarkDefRect()
{
    if (iStampMarkInfo == nullptr) {
        return {};
    }
    const Rect paper = iStampMarkInfo->getPaperRect();
    const Size image = getStampImageSize();
    // A picture of unknown size has no place: nothing is drawn or written.
    if (!(image.width > 0 && image.height > 0)) {
        // Returning here also keeps the divisions below from meeting a zero.
        return {};
    }
    const double wMax = 0.75 * paper.size.width;
    const double hMax = 0.75 * paper.size.height;
    const auto s = static_cast<float>(wMax / image.width);
    double h = s * image.height;
    double w = wMax;
    if (h > hMax) {
        w = wMax * static_cast<float>(hMax / h);
        h = hMax;
    }
    return Rect::make((frame_.size.width - w) / 2, (frame_.size.height - h) / 2, w, h);
}

// A code is kept for each orientation. A stored 0 means none is known yet, so the ticket's code is
// taken and the rectangle stays. Any other difference, such as stored 9 against ticket 11, resets
// the current rectangle before the new code is stored.
void PDEMarkImageView::checkPaperSizeCode()
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return;
    }
    const bool across = !iDataManager->isPortrait();
    const std::string stored = PDEUtil::strNumToNS(iStampMarkInfo->getCurrentPaperSize(across));
    const std::optional<std::string> ticket = iDataManager->getDataToTicketKeyword("KlxpagePaperSizeCode");
    const auto code = static_cast<int32_t>(choiceInteger(ticket));
    if (stored == "0") {
        iStampMarkInfo->setCurrentPaperSize(across, code);
    } else if (stored != ticket.value_or("")) {
        // A ticket without the keyword compares as empty text, so it also differs from a stored
        // non-zero code and leads here.
        resetCurrentStampMarkRect(true);
        iStampMarkInfo->setCurrentPaperSize(across, code);
    }
}

// Pictures and drawing.

Size PDEMarkImageView::getStampImageSize()
{
    // Bitmaps give their image rectangle's size and PDFs their media box in points. An empty size
    // means no usable file, which getMarkDefRect turns into an empty rectangle.
    if (iStampMarkInfo == nullptr) {
        return {};
    }
    const std::optional<std::string> path = picturePath(iStampMarkInfo->getCurrentStampmarkforFileName());
    if (!path) {
        return {};
    }
    const Rect bitmap = PDEUtil::getImageRect(*path);
    if (!isEmpty(bitmap)) {
        return bitmap.size;
    }
    const auto page = kernova::marks::openPdfPicture(*path, kernova::marks::PageBoxKind::Media);
    return page ? page->box.size : Size{};
}

// Only pixels with equal red, green and blue are repainted, black and white included. They all
// take the one colour, so their shape survives through alpha alone; pixels with a hue of their own
// stay as they are.
void PDEMarkImageView::setStampmarkColor(uint8_t* bytes, int width, int height, size_t byteCount, const Color& colour)
{
    // The smaller count wins, so a buffer shorter than width times height is not overrun, and
    // negative sizes count as zero.
    const size_t pixels =
        std::min(static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0)), byteCount / 4);
    const double rgb[3] = {colour.red, colour.green, colour.blue};
    for (size_t i = 0; i < pixels; ++i) {
        uint8_t* p = bytes + i * 4;
        const uint8_t alpha = p[3];
        if (alpha == 0 || p[0] != p[1] || p[1] != p[2]) {
            continue;
        }
        // Kept premultiplied: the colour at the pixel's own coverage.
        for (int c = 0; c < 3; ++c) {
            // For a component of 0.5 at alpha 128 this gives 127 * 128 / 255, which is 63. The
            // result must not exceed alpha, or the pixel would no longer be valid premultiplied
            // data.
            p[c] = static_cast<uint8_t>(static_cast<int>(rgb[c] * 255) * alpha / 255);
        }
    }
}

// Work is split in two: kCard reads and recolours the file into iStampImage3, then every mode
// turns that picture into iStampImage. Other modes therefore reuse the held picture without
// reading the file again.
void PDEMarkImageView::setStampImage(DrawMode mode)
{
    if (iStampMarkInfo == nullptr) {
        return;
    }
    if (mode == kCard) {
        if (const auto path = picturePath(iStampMarkInfo->getCurrentStampmarkforFileName())) {
            if (const auto read = readStampPicture(*path)) {
                std::vector<uint8_t> bytes = read->rgba();
                // Types from kStampUserPDF upwards keep the colours of their file.
                if (currentType() < preview::kStampUserPDF) {
                    setStampmarkColor(bytes.data(), read->width(), read->height(), bytes.size(), markColour());
                }
                // The held picture is replaced only by a finished one; a failed read or conversion
                // leaves it in place.
                if (auto recoloured = Image::fromPixels(bytes.data(), read->width(), read->height(),
                                                        static_cast<size_t>(read->width()) * 4,
                                                        platform::gfx::PixelLayout::RGBAPremultipliedLast)) {
                    iStampImage3 = std::move(recoloured);
                }
            }
        }
    }
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    const Rect f = PDEStampMarkUtil::getFrameRoundRect(r);
    // Degrees become radians here, so 90 gives about 1.5708.
    const auto angle = static_cast<float>(iStampMarkInfo->getAngle() * kGesturePi / 180);
    auto turned = preview::makeScenePicture(
        static_cast<int64_t>(f.size.width), static_cast<int64_t>(f.size.height), [&](Context& c) {
            // With no picture held, the scene is left undrawn.
            if (!iStampImage3) {
                return;
            }
            // The origin moves to the middle before the turn, and the stamp is then drawn centred
            // on it; otherwise it would swing around a corner.
            c.translateCTM(f.size.width / 2, f.size.height / 2);
            c.rotateCTM(angle);
            c.drawImage(Rect::make(-r.size.width / 2, -r.size.height / 2, r.size.width, r.size.height), iStampImage3);
        });
    // Without memory for the turned picture the previous one stays.
    if (turned) {
        iStampImage = std::move(turned);
    }
}

// The result is 0 even when there is nothing to draw, and update() takes 0 as success.
int PDEMarkImageView::drawStampMarkSub(Context& context)
{
    if (iStampMarkInfo == nullptr) {
        return 0;
    }
    if (iStampImage) {
        // Alpha is applied here to the whole picture, because setStampmarkColor uses only red,
        // green and blue. The caller's saved graphics state undoes it.
        context.setAlpha(markColour().alpha);
        context.drawImage(PDEStampMarkUtil::getFrameRoundRect(iStampMarkInfo->getCurrentStampmarkforStampRect()),
                          iStampImage);
    }
    return 0;
}

int PDEMarkImageView::drawStampMark(Context& context, DrawMode mode)
{
    if (iStampMarkInfo == nullptr) {
        return 0;
    }
    if (mode == kCard) {
        const bool portrait = iDataManager == nullptr || iDataManager->isPortrait();
        const Rect old = iStampMarkInfo->getCurrentStampmarkforPaperRect(portrait);
        const Rect p = iStampMarkInfo->getPaperRect();
        if (mine()) {
            // The remembered rectangle's origin holds the paper size codes,
            // so the paper is known by the whole parts of its size.
            const auto whole = [](const Rect& r) {
                // Fractions are dropped, so widths of 595.2 and 595.9 count as the same paper.
                return std::array<int64_t, 2>{static_cast<int64_t>(r.size.width), static_cast<int64_t>(r.size.height)};
            };
            // Changed paper dimensions reset all stamp rectangles, whereas checkPaperSizeCode
            // resets just the current one.
            if (whole(p) != whole(old)) {
                resetAllStampMarkRect();
            }
            checkPaperSizeCode();
        }
        // This must come before setStampImage, which sizes the turned picture from the stamp
        // rectangle.
        if (isEmpty(iStampMarkInfo->getCurrentStampmarkforStampRect())) {
            resetCurrentStampMarkRect(true);
        }
    }
    setStampImage(mode);
    // Saving the state confines both the clipping and the stamp's alpha to this drawing.
    context.saveGState();
    clipToPaperRect(context);
    const int result = drawStampMarkSub(context);
    context.restoreGState();
    return result;
}

void PDEMarkImageView::drawRect(Context& context)
{
    drawBackground(context);
    if (iStampMarkInfo != nullptr && iDataManager != nullptr &&
        choiceInteger(iDataManager->choiceFromKeyword("KlxpageStampMarkSwitch")) != 0) {
        // Screen drawing skips the paper checks and the file reading, so a redraw does not reset
        // the rectangles.
        drawStampMark(context, kScreen);
        drawKnobsIfSelected(context);
    }
    drawingDone();
}

// With the mark switched on and belonging to this view, the card picture is drawn afresh;
// otherwise the holder's picture is cleared.
void PDEMarkImageView::update()
{
    if (!updateCurrentMark() || pictureHolder_ == nullptr) {
        return;
    }
    if (mine() && choiceInteger(iDataManager->choiceFromKeyword("KlxpageStampMarkSwitch")) != 0) {
        iMarkSelect = false;
        // Starting at -1 means a scene whose drawing never ran is not mistaken for a good one.
        int result = -1;
        auto picture =
            preview::makeScenePicture(static_cast<int64_t>(frame_.size.width), static_cast<int64_t>(frame_.size.height),
                                      [&](Context& c) { result = drawStampMark(c, kCard); });
        // On failure the holder keeps the picture it had.
        if (picture && result == 0) {
            pictureHolder_->releaseStampImage();
            pictureHolder_->setStampImage(std::move(picture));
        }
        // Leaving here, after success or failure, keeps the clearing below from wiping this view's
        // picture.
        return;
    }
    // A text mark's picture comes from the text view, updated after this one.
    pictureHolder_->releaseStampImage();
    pictureHolder_->setStampImage(nullptr);
}

}  // namespace dialog::security
