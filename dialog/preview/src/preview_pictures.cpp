// Placement and mono grey of the page card's pictures.

#include "dialog/preview/preview_pictures.h"

#include <cmath>

namespace dialog::preview {

using platform::gfx::Rect;
using platform::gfx::Size;

Rect fitPicture(Size image, Rect target, bool cover)
{
    const double tw = target.size.width;
    const double th = target.size.height;
    if (!(image.width > 0) || !(image.height > 0) || !(tw > 0) || !(th > 0))
        return {};
    const float rw = static_cast<float>(tw / image.width);
    const float rh = static_cast<float>(th / image.height);
    const double ratio = cover ? (rw > rh ? rw : rh) : (rw < rh ? rw : rh);
    const double width = std::ceil(image.width * ratio);
    const double height = std::ceil(image.height * ratio);
    return Rect::make(std::floor(target.origin.x + (tw - width) / 2), std::floor(target.origin.y + (th - height) / 2),
                      width, height);
}

void greyPixels(std::span<uint8_t> rgba)
{
    for (size_t i = 0; i + 4 <= rgba.size(); i += 4) {
        // Whole hundredths: the truncation does not hang on rounding.
        const unsigned luma = (30u * rgba[i] + 59u * rgba[i + 1] + 11u * rgba[i + 2]) / 100u;
        rgba[i] = rgba[i + 1] = rgba[i + 2] = static_cast<uint8_t>(luma);
    }
}

}  // namespace dialog::preview
