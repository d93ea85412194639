// The camouflage background images of the tint-block data: raw grey pixels
// listed in the data bundle's "InfoList.xml".

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/camouflage_list.h"
#include "common/results.h"
#include "common/trust_mark_draw.h"
#include "platform/cf/plist.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

extern "C" {

int getCamouflageImage(platform::gfx::Context* context, int menuID, float width, float height)
{
    using namespace kernova::marks;
    if (context == nullptr) {
        return kernova::kUnusableArgument;
    }
    const std::string folder = camouflageFolder();
    // The names are joined without a separator, which relies on the folder text ending in a slash.
    const platform::cf::ReadResult list = platform::cf::readPlistFile(folder + kCamouflageListFile);
    if (!list.ok()) {
        return kernova::kNotFound;
    }
    // The drawer needs every key of the entry.
    const std::optional<CamouflageFields> entry = findCamouflageEntry(list.value, menuID);
    // findCamouflageEntry accepts an entry that lacks keys, so the presence of name, width and
    // height is checked here before they are used.
    if (!entry || !entry->fileName || !entry->width || !entry->height ||
        !camouflageSizeFits(*entry->width, *entry->height)) {
        return kernova::kNotFound;
    }
    // The sides are narrowed to int only after camouflageSizeFits has limited them.
    const auto imageWidth = static_cast<int>(*entry->width);
    const auto imageHeight = static_cast<int>(*entry->height);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen((folder + *entry->fileName).c_str(), "rb"));
    if (!file) {
        return kernova::kNotFound;
    }
    // A short file leaves the rest of the image black.
    std::vector<uint8_t> pixels(static_cast<size_t>(imageWidth) * static_cast<size_t>(imageHeight), 0);
    (void)std::fread(pixels.data(), 1, pixels.size(), file.get());
    file.reset();
    // One grey byte per pixel and rows without padding make the row length equal to the width: an
    // image of 100 by 50 takes 5000 bytes.
    const auto image =
        platform::gfx::Image::fromPixels(pixels.data(), imageWidth, imageHeight, static_cast<size_t>(imageWidth),
                                         platform::gfx::PixelLayout::Gray8, false);
    if (image == nullptr) {
        return kernova::kNotDrawn;
    }
    // The image is stretched to the given rectangle at the origin, so its proportions change if
    // the caller's differ.
    context->drawImage(platform::gfx::Rect::make(0, 0, width, height), image);
    return 0;
}
}
