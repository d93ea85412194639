#pragma once
// The preview container's mark views: in first-generation mode the picture
// and text stamp views over the stamp model, in tiling mode the tiling
// view over the tiling model, each covering the container's frame on a
// canvas of its own, with the card's pictures handed to the container.

#include "dialog/preview/preview_container.h"
#include "dialog/security/mark_text_view.h"

namespace dialog::security {

// The container as the mark views' keeper of the card's pictures.
class ContainerPictures final : public MarkPictureHolder {
public:
    // The container must outlive the adapter.
    explicit ContainerPictures(preview::PDEPreview& container) : container_(container) {}
    void setStampImage(std::shared_ptr<const platform::gfx::Image> picture) override
    {
        container_.setStampImage(std::move(picture));
    }
    // The pictures are shared: releasing drops the container's share.
    void releaseStampImage() override { container_.setStampImage(nullptr); }
    void setTintImage(std::shared_ptr<const platform::gfx::Image> picture) override
    {
        container_.setTintImage(std::move(picture));
    }
    std::shared_ptr<const platform::gfx::Image> getTintImage() override { return container_.getTintImage(); }
    void animationUpdate() override { container_.animationUpdate(); }

private:
    preview::PDEPreview& container_;
};

// The maker the container takes; views are made only for a model of the
// kinds the mark models' factory makes.
preview::MarkViewsMaker containerMarkViews();

}  // namespace dialog::security
