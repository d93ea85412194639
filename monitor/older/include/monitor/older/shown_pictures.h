#pragma once
// Pictures of a bundle set on image views by name, each set again only when
// its name changes: an icon that blinks between the same two pictures, or
// not at all, repaints only what changed.

#include <map>
#include <string>
#include <string_view>

#include "platform/ui/bundle_images.h"
#include "platform/ui/image_view.h"

namespace statora3 {

class ShownPictures {
public:
    // The pictures may be null (every view then shows none); they outlive
    // this object.
    explicit ShownPictures(platform::ui::BundleImages* pictures) : pictures_(pictures) {}

    // The picture of that name, none for an empty name.
    void set(platform::ui::ImageView& view, std::string_view name)
    {
        const auto shown = names_.find(&view);
        if (shown != names_.end() && shown->second == name) {
            return;
        }
        names_[&view] = std::string(name);
        view.setImage(pictures_ != nullptr && !name.empty() ? pictures_->named(name) : nullptr);
    }

private:
    platform::ui::BundleImages* pictures_;
    std::map<const platform::ui::ImageView*, std::string> names_;
};

}  // namespace statora3
