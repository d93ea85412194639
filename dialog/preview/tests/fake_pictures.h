#pragma once
// Pictures for the page card's tests: one-pixel images told apart by
// identity, one per cache slot, counting what the card had made.

#include <array>

#include "dialog/preview/preview_animation.h"
#include "platform/gfx/image.h"

namespace dialog::preview::test_support {

// A new image each call.
inline Picture onePixel()
{
    const uint8_t px[4] = {1, 2, 3, 255};
    return platform::gfx::Image::fromPixels(px, 1, 1, 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);
}

// Distinct one-pixel pictures per slot, counting what was made.
struct FakePictures : PreviewPictureSource {
    std::array<Picture, kImageSlotCount> bySlot;
    std::array<int, kImageSlotCount> made{};
    Picture stamp = onePixel(), tint = onePixel();
    FakePictures()
    {
        for (auto& p : bySlot)
            p = onePixel();
    }
    Picture makePicture(int slot, const PreviewSettings&) override
    {
        ++made.at(slot);
        return bySlot.at(slot);
    }
    Picture getStampImage() override { return stamp; }
    Picture getTintImage() override { return tint; }
};

}  // namespace dialog::preview::test_support
