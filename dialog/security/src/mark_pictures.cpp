// The card's pictures of the job's marks: each drawn as the view draws
// its mark, into a transparent picture of the view's size.

#include <cmath>

#include "dialog/model/pde_util.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/preview_pictures.h"
#include "dialog/security/mark_text_view.h"
#include "dialog/security/tiling_security_info.h"

using platform::gfx::AffineTransform;
using platform::gfx::Context;
using platform::gfx::Rect;

namespace dialog::security {
namespace {

using preview::kDegreesPerRadian;

// Makes the job's mark of a target current for one drawing and puts the
// previous target and mark back afterwards, whatever the drawing did.
class JobMark {
public:
    // The old target and mark number are copied before anything is changed. A missing current
    // target counts as different from the wanted one. When the target already matches, nothing is
    // switched and the mark number passed in is not used.
    JobMark(PDETilingSecurityInfo& info, std::string_view target, const std::optional<std::string>& markNo)
        : info_(info), target_(info.getCurrentTarget()), markNo_(info.getCurrentMarkNo())
    {
        if (target_ != target) {
            switched_ = true;
            info_.setCurrentTarget(target);
            info_.setCurrentMarkNo(markNo);
        }
    }
    ~JobMark()
    {
        // Undoes just what the constructor did, in the same order, target before number. A target
        // that was missing comes back as an empty string.
        if (switched_) {
            info_.setCurrentTarget(target_.value_or(""));
            info_.setCurrentMarkNo(markNo_);
        }
    }
    // A copy would put the old target back a second time, perhaps in the middle of another
    // drawing.
    JobMark(const JobMark&) = delete;
    JobMark& operator=(const JobMark&) = delete;

private:
    PDETilingSecurityInfo& info_;
    std::optional<std::string> target_;
    std::optional<std::string> markNo_;
    bool switched_ = false;
};

// From the picture's y-up space to the view's flipped one.
void flipToView(Context& c, double height)
{
    // A view point (x, y) lands at (x, height - y): with a height of 400, y = 100 in the view
    // becomes 300 in the picture.
    c.translateCTM(0, height);
    c.concatCTM(AffineTransform{1, 0, 0, -1, 0, 0});
}

}  // namespace

// Picks one of three drawings for the current mark (tiled, image or a single framed text), runs it
// through makeScenePicture and swaps the result into the holder. Each early return leaves the
// holder's earlier picture in place.
void PDEMarkTextView2::_createStampMarkAnimation()
{
    if (_markInfo == nullptr || iDataManager == nullptr || pictureHolder_ == nullptr ||
        model::choiceInteger(iDataManager->choiceFromKeyword("KlxpageStampMarkSwitch")) == 0) {
        return;
    }
    // Must stay alive to the end of the method, because the drawing below still reads the current
    // mark from _markInfo.
    const JobMark job(*_markInfo, kStampMarkTarget, iDataManager->choiceFromKeyword("KlxpageStampMarkNo"));
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return;
    }
    const double height = frame_.size.height;
    int result = 0;
    // The branches only prepare the drawing; it runs later in makeScenePicture. What a lambda
    // captures by reference, such as record and image, therefore has to be declared out here and
    // not inside its branch.
    std::function<void(Context&)> draw;
    std::optional<_TilingSecurityInfo> record;
    std::shared_ptr<const platform::gfx::Image> image;
    if (current->tilingType == 1) {
        record = stampRecordForDrawing();
        if (!record) {
            return;
        }
        draw = [&](Context& c) {
            flipToView(c, height);
            result = _drawTilingStampMark(c, *record, true);
        };
    } else if (_isImageSecurityType()) {
        image = _markInfo->getCurrentSecurityImage();
        if (!image) {
            return;
        }
        // A frame without a positive width and height has not been laid out yet. This has to
        // happen before f is read, since the drawing keeps its own copy of f.
        if (!(current->settingInfo.frameRect.size.width > 0 && current->settingInfo.frameRect.size.height > 0)) {
            _initializeFrameRect();
        }
        const Rect f = _markInfo->getCurrentStampmarkforFrameRect();
        // Text that is not a number reads as 0, which makes the image fully transparent.
        const auto alpha = static_cast<float>(std::atof(_markInfo->getCurrentStampmarkforAlpha().c_str()));
        const auto theta = static_cast<float>(_markInfo->getAngle() / kDegreesPerRadian);
        // f, alpha and theta are captured by value because they end with this block, before the
        // drawing runs.
        draw = [&, f, alpha, theta](Context& c) {
            flipToView(c, height);
            _clipToPaperRect(c);
            // Turned about the frame's centre, counter-clockwise on screen.
            c.translateCTM(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2);
            c.rotateCTM(-theta);
            // Turns the image upright again after flipToView mirrored the space; the origin is now
            // the frame's centre, so the image is drawn half its size to either side of it.
            c.scaleCTM(1, -1);
            c.setAlpha(alpha);
            c.drawImage(Rect::make(-f.size.width / 2, -f.size.height / 2, f.size.width, f.size.height), image);
        };
    } else {
        if (!(current->settingInfo.frameRect.size.width > 0 && current->settingInfo.frameRect.size.height > 0)) {
            _initializeFrameRect();
        }
        // Read again through _markInfo after the layout above, so that a newly set frame is used.
        const Rect f = _markInfo->getCurrentTilingSecurityInfo()->settingInfo.frameRect;
        draw = [&, f](Context& c) {
            flipToView(c, height);
            _clipToPaperRect(c);
            result = drawTextInFrame(c, f, false);
        };
    }
    auto picture = preview::makeScenePicture(static_cast<int64_t>(frame_.size.width),
                                             static_cast<int64_t>(frame_.size.height), draw);
    // The image drawing leaves result at its starting 0; both text drawings must report 0, or the
    // old picture stays.
    if (!picture || (result != 0 && !image)) {
        return;
    }
    pictureHolder_->releaseStampImage();
    pictureHolder_->setStampImage(std::move(picture));
}

// Same pattern as the stamp picture, but for the tint block target, and with the tiled drawing
// alone.
void PDEMarkTextView2::_createTrustMarkAnimation()
{
    if (_markInfo == nullptr || iDataManager == nullptr || pictureHolder_ == nullptr ||
        model::choiceInteger(iDataManager->choiceFromKeyword("KlxpageTrustMarkSwitch")) == 0) {
        return;
    }
    const JobMark job(*_markInfo, kTintBlockTarget, iDataManager->choiceFromKeyword("KlxpageTrustMarkString"));
    // Taken after the switch of target, because the record is built from the mark that is current
    // at this point.
    auto record = trustRecordForDrawing();
    if (!record) {
        return;
    }
    const double height = frame_.size.height;
    // Starts as a failure, so a drawing that never ran cannot pass for a finished one.
    int result = -1;
    auto picture = preview::makeScenePicture(static_cast<int64_t>(frame_.size.width),
                                             static_cast<int64_t>(frame_.size.height), [&](Context& c) {
                                                 flipToView(c, height);
                                                 result = _drawTilingTrustMark(c, *record, true);
                                             });
    if (!picture || result != 0) {
        return;
    }
    pictureHolder_->setTintImage(std::move(picture));
}

}  // namespace dialog::security
