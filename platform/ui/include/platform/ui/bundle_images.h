#pragma once
// Pictures that a bundle ships by name ("icon_error" finds
// "icon_error.png", ".tiff" or ".tif" in the bundle's resources, the user's
// localization first), decoded once and kept while the set lives.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"

namespace platform::gfx {
class Image;
}

namespace platform::ui {

// The picture in a PNG or TIFF file, by its extension; nullptr for another
// extension or a file that does not decode.
std::shared_ptr<const gfx::Image> imageFile(const std::string& path);

class BundleImages {
public:
    // The bundle must outlive the set; so must the fallback set, where a
    // picture the bundle lacks is looked for (a model's bundle falls back on
    // the program's own pictures).
    explicit BundleImages(const bundle::Bundle& bundle, BundleImages* fallback = nullptr)
        : bundle_(bundle), fallback_(fallback)
    {}

    // nullptr when the bundle has no picture of that name, the name is not
    // a plain file name, or the file does not decode. A name with an
    // extension is looked up as it is.
    std::shared_ptr<const gfx::Image> named(std::string_view name);

private:
    const bundle::Bundle& bundle_;
    BundleImages* fallback_;
    std::map<std::string, std::shared_ptr<const gfx::Image>, std::less<>> cache_;
};

}  // namespace platform::ui
