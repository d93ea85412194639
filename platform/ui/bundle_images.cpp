// Pictures looked up by name in a bundle's resources.

#include "platform/ui/bundle_images.h"

#include "platform/gfx/image.h"
#include "platform/locale/localization.h"

namespace platform::ui {

namespace {

struct ImageKind {
    std::string_view extension;
    std::shared_ptr<const gfx::Image> (*decode)(const std::string&, bool);
};

// The order is the search order for a name without an extension: "Stamp" is tried as Stamp.png,
// then Stamp.tiff, then Stamp.tif.
constexpr ImageKind kKinds[] = {
    {".png", &gfx::Image::fromPNGFile}, {".tiff", &gfx::Image::fromTIFFFile}, {".tif", &gfx::Image::fromTIFFFile}};

}  // namespace

// The extension alone picks the decoder and its case matters; a path ending in ".PNG" gives null.
std::shared_ptr<const gfx::Image> imageFile(const std::string& path)
{
    for (const ImageKind& kind : kKinds) {
        if (path.ends_with(kind.extension)) {
            return kind.decode(path, true);
        }
    }
    return nullptr;
}

// Looks in the cache, then the bundle, then the fallback, and remembers the outcome under the name
// as it was asked for.
std::shared_ptr<const gfx::Image> BundleImages::named(std::string_view name)
{
    if (auto it = cache_.find(name); it != cache_.end()) {
        return it->second;
    }
    std::shared_ptr<const gfx::Image> image;
    for (const ImageKind& kind : kKinds) {
        const bool hasExtension = name.ends_with(kind.extension);
        const std::string file = hasExtension ? std::string(name) : std::string(name) + std::string(kind.extension);
        if (auto path = locale::localizedResourcePath(bundle_, file)) {
            // The first file found ends the search, even when it cannot be decoded and image stays
            // null; the fallback is then asked.
            image = kind.decode(*path, true);
            break;
        }
        if (hasExtension) {
            // A name that carries its extension stands for that one file, so no further extensions
            // are tried.
            break;
        }
    }
    if (!image && fallback_ != nullptr) {
        image = fallback_->named(name);
    }
    // Misses are kept too: a missing picture is asked for at every blink.
    cache_.emplace(std::string(name), image);
    return image;
}

}  // namespace platform::ui
