// The preview container's mark views: made for the mode's model, routed
// by the container, sharing the container's frame, each on its canvas.

#include "dialog/security/container_mark_views.h"

#include <memory>
#include <vector>

#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/mark_canvas.h"
#include "dialog/security/mark_image_view.h"
#include "dialog/security/mark_stamp_text_view.h"
#include "dialog/security/tiling_security_info.h"

using platform::gfx::Point;
using platform::gfx::Rect;

namespace dialog::security {
namespace {

// The mark views, the model's preview rectangle and the flip of pointer positions all use this one
// rectangle. If one of them took another size, clicks and drawn marks would no longer meet.
const Rect kFrame = Rect::make(0, 0, preview::PDEPreview::kFrame.width, preview::PDEPreview::kFrame.height);

// One object serves one model: setStampModel fills image_ and text_ together, setTilingModel fills
// tiling_ alone, and the other methods choose by which pointer is set. One of the two setters is
// to be called once, right after construction. A second call would append more canvases, while the
// box is laid out from the first entries of the list.
class ContainerMarkViews final : public preview::PreviewMarkViews {
public:
    ContainerMarkViews(platform::ui::ViewFactory& views, model::PDEDataManager& hub, preview::PDEPreview& container)
        : views_(views), settings_(hub), pictures_(container),
          box_(views.box("MarkViews", platform::ui::BoxStyle::Plain))
    {}

    // The model takes the container's frame as its preview rectangle: the
    // frame the mark rectangles are flipped in on their way to the page.
    void setStampModel(preview::PDEStampMarkInfo& model)
    {
        model.setPreviewRect(kFrame);
        image_ = std::make_unique<PDEMarkImageView>(kFrame);
        text_ = std::make_unique<PDEMarkTextView>(kFrame);
        for (StampMarkView* view :
             {static_cast<StampMarkView*>(image_.get()), static_cast<StampMarkView*>(text_.get())}) {
            view->setUIManager(&settings_, &model);
            view->setPictureHolder(&pictures_);
        }
        // Only the view of the mark's kind shows; each covers the frame.
        canvases_.push_back(std::make_unique<MarkCanvas>(views_, *image_, "MarkImageView"));
        canvases_.push_back(std::make_unique<MarkCanvas>(views_, *text_, "MarkTextView"));
        box_->setContent(platform::ui::column({canvases_[0]->canvas(), canvases_[1]->canvas()}, 0));
    }
    void setTilingModel(PDETilingSecurityInfo& model)
    {
        model.setPreviewRect(kFrame);
        tiling_ = std::make_unique<PDEMarkTextView2>(kFrame);
        tiling_->setUIManager(&settings_, &model);
        tiling_->setPictureHolder(&pictures_);
        canvases_.push_back(std::make_unique<MarkCanvas>(views_, *tiling_));
        box_->setContent(platform::ui::column({canvases_[0]->canvas()}, 0));
    }

    platform::ui::View& view() override { return *box_; }

    // The stamp views are both brought up to date, hidden or not, because a change of mark can
    // change which of them shows. refresh() comes last, since it carries the views' new state over
    // to the canvases.
    void update() override
    {
        if (tiling_) {
            tiling_->update();
        } else if (image_) {
            image_->update();
            text_->update();
        }
        refresh();
    }

    void mouseDownSub(preview::ClickTarget target, Point location, bool shiftOrOption) override
    {
        // The text and tiling views are flipped.
        const MarkPointerEvent flipped{{location.x, kFrame.size.height - location.y}, shiftOrOption};
        switch (target) {
        case preview::ClickTarget::ImageMarkView:
            if (image_) {
                image_->mouseDownSub({location, shiftOrOption});
            }
            break;
        case preview::ClickTarget::TextMarkView:
            if (text_) {
                text_->mouseDownSub(flipped);
            }
            break;
        case preview::ClickTarget::TilingMarkView:
            if (tiling_) {
                tiling_->mouseDownSub(flipped);
            }
            break;
        default:
            break;
        }
        // Pressing can change the cursor, the hidden state or the drawing, so the canvases are
        // synchronised here just as after an event of their own.
        refresh();
    }

    // True also stands for nothing to write: without a text view there is no file to make and the
    // print may go on.
    bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& path) override
    {
        if (tiling_) {
            return tiling_->makeUserTextStampMarkPDFFile(path);
        }
        return !text_ || text_->makeUserTextStampMarkPDFFile(path);
    }
    bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& path) override
    {
        // The tiling view has one method for text and picture marks and tells them apart by the
        // mark's security type, so both requests end there.
        if (tiling_) {
            return tiling_->makeUserTextStampMarkPDFFile(path);
        }
        return !image_ || image_->makeUserImageStampMarkPDFFile(path);
    }
    void initializeFrameRect() override
    {
        if (tiling_) {
            tiling_->initializeFrameRect();
        }
    }
    void checkPaperSizeCode() override
    {
        // Asked of the image view alone; with a tiling model the call does nothing.
        if (image_) {
            image_->checkPaperSizeCode();
        }
    }

private:
    void refresh()
    {
        for (const auto& canvas : canvases_) {
            canvas->refresh();
        }
    }

    platform::ui::ViewFactory& views_;
    // The views are given the addresses of these two adapters. Being declared before the views,
    // they are destroyed after them, so this order must stay.
    DataManagerMarkSettings settings_;
    ContainerPictures pictures_;
    std::unique_ptr<platform::ui::Box> box_;
    std::unique_ptr<PDEMarkImageView> image_;
    std::unique_ptr<PDEMarkTextView> text_;
    std::unique_ptr<PDEMarkTextView2> tiling_;
    // After the views: the canvases go first.
    std::vector<std::unique_ptr<MarkCanvas>> canvases_;
};

}  // namespace

preview::MarkViewsMaker containerMarkViews()
{
    return [](platform::ui::ViewFactory& factory, model::PDEDataManager& hub, const panes::PreviewMarks& marks,
              preview::PDEPreview& container) -> std::unique_ptr<preview::PreviewMarkViews> {
        auto views = std::make_unique<ContainerMarkViews>(factory, hub, container);
        // dynamic_cast answers null for a null pointer as well as for a model of another class, so
        // either case falls through to the next test. When both models are present the tiling
        // marks win. With neither, the half-made object is dropped and the caller gets null.
        if (auto* tiling = dynamic_cast<PDETilingSecurityInfo*>(marks.tilingMarks)) {
            views->setTilingModel(*tiling);
        } else if (auto* stamps = dynamic_cast<preview::PDEStampMarkInfo*>(marks.stampMarks)) {
            views->setStampModel(*stamps);
        } else {
            return nullptr;
        }
        return views;
    };
}

}  // namespace dialog::security
