// The stamp mark: a text by angle, or a picture tiled into a square that is
// turned about its centre and laid over the area with the mark's alpha.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/mark_draw_context.h"
#include "common/mark_helpers.h"
#include "common/pdf_picture.h"
#include "common/results.h"
#include "common/stamp_marks.h"
#include "common/text_units.h"
#include "mark_canvas.h"
#include "mark_kind.h"
#include "mark_math.h"
#include "platform/cf/url.h"

namespace {

using kernova::marks::kMaxMarkBitmapSide;
using kernova::marks::kMaxTilesPerSide;
using kernova::marks::MarkDrawContext;
using kernova::marks::MarkKind;
using kernova::marks::radiansOf;
using kernova::marks::truncToInt;
using platform::gfx::Context;
using platform::gfx::Image;
using platform::gfx::Rect;

constexpr uint32_t kPDFPicture = 4;
constexpr uint32_t kPNGPicture = 5;
constexpr uint32_t kJPEGPicture = 6;
constexpr uint32_t kTextStamp = 7;
using kernova::kUnreadablePicture;

// The picture's file: its name is a URL relative to "file://localhost", so a
// plain path names a local file and percent escapes are decoded. nullopt when
// no file URL can be made of it.
std::optional<std::string> picturePath(std::string_view fileName)
{
    std::string url;
    if (fileName.starts_with("file:")) {
        url = fileName;
    } else {
        url = "file://localhost";
        if (!fileName.starts_with('/')) {
            url += '/';
        }
        url += fileName;
    }
    return platform::cf::pathFromFileURL(url);
}

// The picture of the record, or nullptr when it cannot be read. A PDF page
// is drawn once at the size its tiles take in the square's pixels.
std::shared_ptr<const Image> loadPicture(uint32_t securityType, const std::string& path, double tileWidth,
                                         double tileHeight)
{
    switch (securityType) {
    case kPNGPicture:
        return Image::fromPNGFile(path, false);
    case kJPEGPicture:
        return Image::fromJPEGFile(path, false);
    case kPDFPicture: {
        const auto picture = kernova::marks::openPdfPicture(path, kernova::marks::PageBoxKind::Art);
        const auto pixels = [](double side) { return std::clamp(truncToInt(std::ceil(side)), 1, kMaxMarkBitmapSide); };
        return picture ? kernova::marks::pdfPictureImage(*picture, pixels(tileWidth), pixels(tileHeight)) : nullptr;
    }
    default:
        return nullptr;
    }
}

bool isPicture(uint32_t securityType)
{
    return securityType == kPDFPicture || securityType == kPNGPicture || securityType == kJPEGPicture;
}

// Draws the picture stamp into the context (already moved to the area);
// info's angle is the drawing angle. The square's memory goes to tileBuffer.
int drawPicture(Context* context, const _TilingSecurityInfo& info, void** tileBuffer)
{
    const auto width = static_cast<float>(info.previewPaperRect.size.width);
    const auto height = static_cast<float>(info.previewPaperRect.size.height);
    const float diagonal = std::sqrt(width * width + height * height);
    const int side = std::max(0, truncToInt(diagonal));
    // A square too large for memory is drawn at a lower resolution: the
    // geometry stays that of the full side, scaled into the pixels.
    const int pixels = std::min(side, kMaxMarkBitmapSide);
    kernova::marks::WhiteBitmap square = kernova::marks::makeWhiteBitmap(pixels, pixels);
    if (!square.context) {
        std::fputs("CGBitmapContextCreate error \n", stderr);
    }
    context->setAlpha(info.alpha);

    Context* sq = square.context.get();
    if (sq != nullptr) {
        if (pixels < side) {
            const double scale = static_cast<double>(pixels) / side;
            sq->scaleCTM(scale, scale);
        }
        const float r = radiansOf(info.angle);
        const auto h = static_cast<float>(side / 2);
        const float c = std::cos(-r);
        const float s = std::sin(-r);
        sq->translateCTM(truncToInt(h - (c * h + s * h)), truncToInt(h - (c * h - s * h)));
        sq->rotateCTM(r);
    }

    int result = 0;
    const auto path = picturePath(kernova::marks::fieldText(info.fileName, sizeof info.fileName));
    if (path) {
        const auto tileWidth = static_cast<float>(info.markImageRect.size.width);
        const auto tileHeight = static_cast<float>(info.markImageRect.size.height);
        const int columns = std::clamp(truncToInt(diagonal / tileWidth + 1), 0, kMaxTilesPerSide);
        const int rows = std::clamp(truncToInt(diagonal / tileHeight + 1), 0, kMaxTilesPerSide);
        const double scale = pixels < side ? static_cast<double>(pixels) / side : 1.0;
        const auto picture = loadPicture(info.securityType, *path, tileWidth * scale, tileHeight * scale);
        if (picture == nullptr && isPicture(info.securityType)) {
            result = kUnreadablePicture;
        }
        if (picture != nullptr && sq != nullptr) {
            double y = diagonal - tileHeight;
            for (int row = 0; row < rows; ++row, y -= tileHeight) {
                double x = 0;
                for (int column = 0; column < columns; ++column, x += tileWidth) {
                    sq->drawImage(Rect::make(x, y, tileWidth, tileHeight), picture);
                }
            }
        }
    }

    const auto image = kernova::marks::imageOf(square, platform::gfx::PixelLayout::RGBAPremultipliedLast);
    if (image == nullptr) {
        std::fputs("CGImageCreate error \n", stderr);
    }
    const int ox = truncToInt((diagonal - width) * 0.5f);
    const int oy = truncToInt((diagonal - height) * 0.5f);
    context->saveGState();
    if (info.angle == 0) {
        // Tiles narrower than one unit leave the square where it is.
        const int tw = truncToInt(info.markImageRect.size.width);
        const int th = truncToInt(info.markImageRect.size.height);
        context->translateCTM(tw != 0 ? ox % tw : 0, -(th != 0 ? oy % th : 0));
    }
    context->drawImage(Rect::make(-ox, -oy, diagonal, diagonal), image);
    context->restoreGState();

    *tileBuffer = square.pixels.release();
    return result;
}

}  // namespace

extern "C" {

int drawTilingStampMark(Context* context, _TilingSecurityInfo* info)
{
    kernova::marks::flagKind(MarkKind::Stamp);
    return kernova::marks::drawStampMark(kernova::marks::entryPointContext(), context, info);
}
}

// A stamp keeps nothing between marks yet; it takes the context like the
// other drawers.
int kernova::marks::drawStampMark(MarkDrawContext&, Context* context, _TilingSecurityInfo* info)
{
    const int code = checkParamFor(MarkKind::Stamp, info);
    if (code != 0) {
        return code;
    }
    if (context == nullptr) {
        return platform::core::kParamErr;
    }
    // The drawers work on a copy: the record's angle and area are the same
    // afterwards whatever happens.
    _TilingSecurityInfo work = *info;
    context->saveGState();
    context->translateCTM(info->previewPaperRect.origin.x, -info->previewPaperRect.origin.y);
    context->setTextMatrix(context->ctm());
    work.angle = -info->angle;
    context->translateCTM(info->movePoint.x, info->movePoint.y);
    int result = 0;
    if (info->securityType == kTextStamp) {
        drawTextOnPage(MarkKind::Stamp, context, &work);
    } else {
        result = drawPicture(context, work, &info->tileBuffer);
    }
    context->restoreGState();
    return result;
}
