// The blank-sheet preview: the paper's outline drawn at its aspect ratio, or
// the photo pane's corrected sample while the photo correction is chosen.

#include "dialog/panes/pde_preview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dialog/model/data_manager.h"
#include "dialog/model/tabrix_access.h"
#include "platform/gfx/image.h"

namespace dialog::panes {

namespace {

// A white sheet with a grey edge, the longer side kSheetPixels long; none
// for a paper without area.
std::shared_ptr<const platform::gfx::Image> sheetPicture(const platform::gfx::Size& paper)
{
    if (!(paper.width > 0) || !(paper.height > 0)) {
        return nullptr;
    }
    const double scale = BlankSheetPreview::kSheetPixels / std::max(paper.width, paper.height);
    const int width = std::max(1, static_cast<int>(std::lround(paper.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(paper.height * scale)));
    constexpr uint8_t kEdge = 128;
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                uint8_t* pixel = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
                pixel[0] = pixel[1] = pixel[2] = kEdge;
            }
        }
    }
    return std::make_shared<const platform::gfx::Image>(width, height, std::move(rgba), true);
}

// The photo pane's corrected sample (width x height RGB pixels), opaque.
std::shared_ptr<const platform::gfx::Image> photoPicture(const uint8_t* rgb, int width, int height)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> rgba(pixels * 4, 255);
    for (size_t i = 0; i < pixels; ++i) {
        std::copy_n(rgb + i * 3, 3, &rgba[i * 4]);
    }
    return std::make_shared<const platform::gfx::Image>(width, height, std::move(rgba), true);
}

}  // namespace

BlankSheetPreview::BlankSheetPreview(platform::ui::ViewFactory& views, model::PDEDataManager& settings)
    : settings_(settings), sheet_(views.imageView("Preview"))
{
    sheet_->setScaling(platform::ui::ImageScaling::Proportionally);
    // The sheet keeps its room beside panes that want to grow.
    sheet_->setMinimumSize(kSheetPixels, kSheetPixels);
}

void BlankSheetPreview::update()
{
    // While the photo correction is chosen the corrected sample stands in
    // for the sheet; the photo pane sizes it by the model's sample size.
    const auto* photo = static_cast<const uint8_t*>(settings_.getQWDImageData());
    const model::TabrixAccess* depend = settings_.dependAccess();
    // A sample shorter than its size says is not shown.
    if (photo != nullptr && depend != nullptr && settings_.choiceFromKeyword("KlxpageColorCorrection") == "2" &&
        depend->getQWDImageDataWidth() > 0 && depend->getQWDImageDataHeight() > 0 &&
        settings_.getQWDImageDataSize() / 3 / static_cast<size_t>(depend->getQWDImageDataWidth()) >=
            static_cast<size_t>(depend->getQWDImageDataHeight())) {
        // Corrected in place: drawn anew on every refresh.
        shown_ = {};
        sheet_->setImage(photoPicture(photo, depend->getQWDImageDataWidth(), depend->getQWDImageDataHeight()));
        return;
    }
    const platform::gfx::Size paper = settings_.get72dpiPaperRect().size;
    if (paper == shown_) {
        return;
    }
    shown_ = paper;
    sheet_->setImage(sheetPicture(paper));
}

PreviewMaker blankSheetPreviews()
{
    return [](platform::ui::ViewFactory& views, model::PDEDataManager& settings, const PreviewMarks&) {
        return std::make_unique<BlankSheetPreview>(views, settings);
    };
}

}  // namespace dialog::panes
