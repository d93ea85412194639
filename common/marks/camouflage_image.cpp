// The camouflage background images of the tint-block data: raw grey pixels
// listed in the data bundle's "InfoList.xml".

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/results.h"
#include "common/trust_mark_draw.h"
#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace {

using platform::cf::Value;

constexpr const char* kResources =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/TintBlockData.bundle/Contents/Resources/";
constexpr const char* kListFile = "InfoList.xml";
// Bounds for the sizes a list may claim: a side the drawing layer accepts
// and at most 64 Mi pixels.
constexpr int64_t kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t{1} << 26;
constexpr size_t kMaxFileName = 255;

struct CamouflageEntry {
    std::string fileName;
    int width = 0;
    int height = 0;
};

std::optional<int64_t> integerOf(const Value& entry, std::string_view key)
{
    const Value* v = entry.find(key);
    return v != nullptr ? v->asInteger() : std::nullopt;
}

// The list's entry for a menu ID; nullopt when there is none or its file
// name or size cannot be used.
std::optional<CamouflageEntry> findEntry(const Value& list, int menuID)
{
    const Value* data = list.find("DataInfo");
    const platform::cf::Array* entries = data != nullptr ? data->asArray() : nullptr;
    if (entries == nullptr) {
        return std::nullopt;
    }
    for (const Value& entry : *entries) {
        const auto id = integerOf(entry, "menuID");
        if (!id || *id != menuID) {
            continue;
        }
        const Value* name = entry.find("fileName");
        const auto width = integerOf(entry, "width");
        const auto height = integerOf(entry, "height");
        if (name == nullptr || name->asString() == nullptr || name->asString()->empty() ||
            name->asString()->size() > kMaxFileName || !width || !height || *width < 1 || *height < 1 ||
            *width > kMaxSide || *height > kMaxSide || *width * *height > kMaxPixels) {
            return std::nullopt;
        }
        return CamouflageEntry{*name->asString(), static_cast<int>(*width), static_cast<int>(*height)};
    }
    return std::nullopt;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

extern "C" {

int getCamouflageImage(platform::gfx::Context* context, int menuID, float width, float height)
{
    if (context == nullptr) {
        return kernova::kUnusableArgument;
    }
    const std::string folder = platform::core::path(kResources);
    const platform::cf::ReadResult list = platform::cf::readPlistFile(folder + kListFile);
    if (!list.ok()) {
        return kernova::kNotFound;
    }
    const auto entry = findEntry(list.value, menuID);
    if (!entry) {
        return kernova::kNotFound;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen((folder + entry->fileName).c_str(), "rb"));
    if (!file) {
        return kernova::kNotFound;
    }
    // A short file leaves the rest of the image black.
    std::vector<uint8_t> pixels(static_cast<size_t>(entry->width) * static_cast<size_t>(entry->height), 0);
    (void)std::fread(pixels.data(), 1, pixels.size(), file.get());
    file.reset();
    const auto image =
        platform::gfx::Image::fromPixels(pixels.data(), entry->width, entry->height, static_cast<size_t>(entry->width),
                                         platform::gfx::PixelLayout::Gray8, false);
    if (image == nullptr) {
        return kernova::kNotDrawn;
    }
    context->drawImage(platform::gfx::Rect::make(0, 0, width, height), image);
    return 0;
}
}
