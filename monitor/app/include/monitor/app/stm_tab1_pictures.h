#pragma once
// The simple-status tab's pictures and the remaining-amount bars, without
// views: the printer picture with its options, the blinking alert overlay,
// the picture views' rules and the bar's split into its two images.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"

namespace platform::ui {
class BundleImages;
class ImageView;
}  // namespace platform::ui

namespace statora {

class STM_CheckStatus;

// The side of the printer picture and its overlay, in points.
inline constexpr int kPrinterPictureSide = 150;

// The pictures drawn whole over each other, each at the canvas's origin in
// its own size, on a 150 × 150 canvas; a path that names no readable
// picture draws nothing.
std::shared_ptr<const platform::gfx::Image> stm_composePictures(const std::vector<std::string>& paths);

// The printer picture's layers: the evaluator's picture 0, then, while a
// status is there, the pictures of the installed options in the order of
// their ids.
std::vector<std::string> stm_printerPicturePaths(const STM_CheckStatus& evaluator);

// The alert layers a blink phase shows: 1 to phase mod n; none when n is 0
// or the phase a multiple of n.
std::vector<int16_t> stm_alertLayers(int16_t alertCount, int16_t phase);

// STM_PrinterView: a picture view shown from a file or by a picture's name.
class STM_PrinterView {
public:
    // images may be null (no named pictures); both outlive this object.
    STM_PrinterView(platform::ui::ImageView& view, platform::ui::BundleImages* images) : view_(view), images_(images) {}
    // An empty path keeps the picture; any other shows the file's picture,
    // stretched on both axes (nothing when it does not decode).
    void stm_setImg(std::string_view path);
    // nullptr keeps the picture; "icon_none" removes it; any other shows
    // the named picture (nothing when there is none).
    void stm_setIconImg(const char* name);

private:
    platform::ui::ImageView& view_;
    platform::ui::BundleImages* images_;
};

// The images of a bar's remaining part, by colour.
enum class STM_ProgressColour : uint8_t { Black, Cyan, Magenta, Yellow, Green, White };
const char* stm_progressImageName(STM_ProgressColour colour);

// How much of a bar of that width each image takes: the remaining part
// (held in single precision, at least one point while any amount is left)
// and the rest.
struct STM_ProgressSplit {
    float remaining = 0;
    float rest = 0;
};
STM_ProgressSplit stm_progressSplit(int32_t percent, double width);

// STM_Progress: the remaining-amount bar, the remaining part's image from
// the left and "gray" over the rest.
class STM_Progress {
public:
    // images outlives the bar (null: nothing drawn).
    STM_Progress(platform::ui::BundleImages* images, STM_ProgressColour colour);

    void stm_setIntValue(int32_t percent) { iValue = percent; }
    int32_t value() const { return iValue; }
    void stm_setImageName(const std::string& name) { iImg1 = name; }
    void stm_setImage2Name(const std::string& name) { iImg2 = name; }
    // Draws the bar into bounds (y-up or flipped alike: left to right).
    void drawRect(platform::gfx::Context& context, const platform::gfx::Rect& bounds) const;

private:
    platform::ui::BundleImages* images_;
    int32_t iValue = 0;
    std::string iImg1;
    std::string iImg2 = "gray";
};

}  // namespace statora
