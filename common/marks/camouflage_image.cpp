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
#include "platform/core/root.h"

namespace kernova::marks {
namespace {

using platform::cf::Value;

constexpr const char* kResources =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/TintBlockData.bundle/Contents/Resources/";

// A present key's integer; an absent key is not an error.
bool readInteger(const Value& entry, std::string_view key, std::optional<int64_t>* out)
{
    const Value* v = entry.find(key);
    if (v == nullptr) {
        return true;
    }
    *out = v->asInteger();
    return out->has_value();
}

bool sideFits(const std::optional<int64_t>& side)
{
    return !side || (*side >= 1 && *side <= kMaxCamouflageSide);
}

}  // namespace

std::string camouflageFolder()
{
    return platform::core::path(kResources);
}

std::optional<CamouflageFields> findCamouflageEntry(const Value& list, int64_t menuID)
{
    const Value* data = list.find("DataInfo");
    const platform::cf::Array* entries = data != nullptr ? data->asArray() : nullptr;
    if (entries == nullptr) {
        return std::nullopt;
    }
    for (const Value& entry : *entries) {
        const Value* id = entry.find("menuID");
        if (id == nullptr || id->asInteger() != menuID) {
            continue;
        }
        CamouflageFields fields;
        if (const Value* name = entry.find("fileName"); name != nullptr) {
            const std::string* text = name->asString();
            if (text == nullptr || text->empty() || text->size() > kMaxCamouflageName) {
                return std::nullopt;
            }
            fields.fileName = *text;
        }
        if (!readInteger(entry, "compress", &fields.compress) || !readInteger(entry, "width", &fields.width) ||
            !readInteger(entry, "height", &fields.height) || !sideFits(fields.width) || !sideFits(fields.height)) {
            return std::nullopt;
        }
        return fields;
    }
    return std::nullopt;
}

bool camouflageSizeFits(int64_t width, int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxCamouflageSide && height <= kMaxCamouflageSide &&
           width * height <= kMaxCamouflagePixels;
}

}  // namespace kernova::marks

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
    const platform::cf::ReadResult list = platform::cf::readPlistFile(folder + kCamouflageListFile);
    if (!list.ok()) {
        return kernova::kNotFound;
    }
    // The drawer needs every key of the entry.
    const std::optional<CamouflageFields> entry = findCamouflageEntry(list.value, menuID);
    if (!entry || !entry->fileName || !entry->width || !entry->height ||
        !camouflageSizeFits(*entry->width, *entry->height)) {
        return kernova::kNotFound;
    }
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
    const auto image = platform::gfx::Image::fromPixels(pixels.data(), imageWidth, imageHeight,
                                                        static_cast<size_t>(imageWidth),
                                                        platform::gfx::PixelLayout::Gray8, false);
    if (image == nullptr) {
        return kernova::kNotDrawn;
    }
    context->drawImage(platform::gfx::Rect::make(0, 0, width, height), image);
    return 0;
}
}
