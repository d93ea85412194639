// The simple-status tab's pictures and the remaining-amount bars.

#include "monitor/app/stm_tab1_pictures.h"

#include <array>

#include "monitor/status/stm_check_status.h"
#include "platform/ui/bundle_images.h"
#include "platform/ui/image_view.h"

namespace statora {

namespace gfx = platform::gfx;

namespace {

// Stacks picture files into one square image and draws the two-part amount bars.
// stm_printerPicturePaths and stm_alertLayers decide what belongs in a stack, and
// stm_composePictures paints it in the given order, so later pictures cover earlier ones.
// STM_Progress gets its piece widths from stm_progressSplit and its pictures by name from the
// bundle.
constexpr size_t kOptionIDs = 16;

}  // namespace

// Each picture is drawn at the origin in its own size, and what passes the square is cut off. A
// picture that does not load is skipped, and an empty list gives a fully transparent image.
std::shared_ptr<const gfx::Image> stm_composePictures(const std::vector<std::string>& paths)
{
    constexpr int side = kPrinterPictureSide;
    constexpr size_t row = side * gfx::bytesPerPixel(gfx::PixelLayout::RGBAPremultipliedLast);
    std::vector<uint8_t> pixels(row * side, 0);
    {
        // The canvas draws straight into pixels. The inner block ends its life before the buffer
        // is read for the image.
        auto canvas =
            gfx::Context::createBitmap(pixels.data(), side, side, row, gfx::PixelLayout::RGBAPremultipliedLast);
        for (const std::string& path : paths) {
            if (const auto picture = platform::ui::imageFile(path)) {
                canvas->drawImage(gfx::Rect::make(0, 0, picture->width(), picture->height()), picture);
            }
        }
    }
    return gfx::Image::fromPixels(pixels.data(), side, side, row, gfx::PixelLayout::RGBAPremultipliedLast);
}

std::vector<std::string> stm_printerPicturePaths(const STM_CheckStatus& evaluator)
{
    std::vector<std::string> paths{evaluator.stm_PrinterImg(0)};
    // Without a valid status the fitted options are not known, so the base picture stands alone.
    if (evaluator.stm_StmNoStatus() || evaluator.stm_StmComErr()) {
        return paths;
    }
    // Starts as zeros, so slots left unfilled are skipped by the loop.
    std::array<int16_t, kOptionIDs> ids{};
    evaluator.stm_CurrentOptionID(ids);
    for (const int16_t id : ids) {
        if (id != 0) {
            paths.push_back(evaluator.stm_OptionImg(id));
        }
    }
    return paths;
}

// The layers build up and start over: with 3 alerts, phases 0, 1, 2 and 3 give none, {1}, {1, 2}
// and none again. The guard also keeps the modulo from dividing by zero.
std::vector<int16_t> stm_alertLayers(int16_t alertCount, int16_t phase)
{
    std::vector<int16_t> layers;
    if (alertCount <= 0 || phase < 0) {
        return layers;
    }
    const int16_t shown = static_cast<int16_t>(phase % alertCount);
    for (int16_t i = 1; i <= shown; ++i) {
        layers.push_back(i);
    }
    return layers;
}

void STM_PrinterView::stm_setImg(std::string_view path)
{
    if (path.empty()) {
        return;
    }
    view_.setScaling(platform::ui::ImageScaling::AxesIndependently);
    view_.setImage(platform::ui::imageFile(std::string(path)));
}

// A null or unknown name keeps the present picture, and only "icon_none" clears it.
void STM_PrinterView::stm_setIconImg(const char* name)
{
    if (name == nullptr) {
        return;
    }
    if (std::string_view(name) == "icon_none") {
        view_.setImage(nullptr);
        return;
    }
    if (images_ != nullptr) {
        if (auto picture = images_->named(name)) {
            view_.setImage(std::move(picture));
        }
    }
}

const char* stm_progressImageName(STM_ProgressColour colour)
{
    static constexpr std::array<const char*, 6> kNames = {"Black", "Cyan", "Magenta", "Yellow", "Green", "White"};
    // The names must stay in the order of the enumerators, whose values index this table
    // unchecked.
    return kNames[static_cast<size_t>(colour)];
}

STM_ProgressSplit stm_progressSplit(int32_t percent, double width)
{
    auto remaining = static_cast<float>(percent * width / 100.0);
    // A small amount stays visible: 1 percent of 40 is 0.4 and is raised to 1, leaving 39. Exactly
    // 0 stays 0.
    if (remaining > 0 && remaining < 1) {
        remaining = 1;
    }
    return {remaining, static_cast<float>(width - remaining)};
}

STM_Progress::STM_Progress(platform::ui::BundleImages* images, STM_ProgressColour colour)
    : images_(images), iImg1(stm_progressImageName(colour))
{}

void STM_Progress::drawRect(gfx::Context& context, const gfx::Rect& bounds) const
{
    if (images_ == nullptr) {
        return;
    }
    const STM_ProgressSplit split = stm_progressSplit(iValue, bounds.size.width);
    const auto draw = [&](double x, float width, const std::string& name) {
        // An empty or full bar has one piece of zero width, which is left out.
        if (width == 0) {
            return;
        }
        if (auto image = images_->named(name)) {
            context.drawImage(gfx::Rect::make(x, bounds.origin.y, width, bounds.size.height), std::move(image));
        }
    };
    draw(bounds.origin.x, split.remaining, iImg1);
    draw(bounds.origin.x + split.remaining, split.rest, iImg2);
}

}  // namespace statora
