#pragma once
// PDEPreview: the page-preview area beside the dialog's panes. It finds
// where the paper lies in the preview and publishes that rectangle, reads
// the settings for the animated page card and routes clicks, keeping the
// stamp and tint pictures the card shows. The mark views stand beneath the
// card; they are made above this library, and without them messages meant
// for them do nothing.
//
// The card is painted by a layer-scene view that repaints while the card
// moves. While a mark page is shown the mark views' canvases stand in its
// place, so that presses, drags and releases reach the mark views.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog/panes/pde_preview.h"
#include "dialog/preview/preview_animation.h"
#include "dialog/preview/preview_texts.h"
#include "dialog/preview/scene_items.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/layer_scene_view.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"

namespace dialog::model {
class PDEDataManager;
}

namespace dialog::preview {

// The trust-mark support bit of tiled (second-generation) marks.
inline constexpr int32_t kTilingMarksMode = 0x10;

// The paper of a size inside a view of a size: scaled to fit and centred;
// laid across the whole width when not portrait. The zero rectangle for an
// empty paper or view (there is nothing to place).
platform::gfx::Rect paperViewRect(platform::gfx::Size view, platform::gfx::Size paper, bool portrait);

// The card's settings as the hub holds them, at scene scale s; none while
// the dialog's sheet is not on screen ("_CurrentSheet" 0).
std::optional<PreviewSettings> readPreviewSettings(model::PDEDataManager& hub, double scale);

// The information page's texts from the settings: the printer's name as
// chosen, the others as their display texts.
InformationTexts readInformationTexts(model::PDEDataManager& hub);
// The version texts: the installed parts' (empty for a part that is not
// installed), the PPD's and the monitor's version.
VersionTexts readVersionTexts(model::PDEDataManager& hub);

// Where a click on a shown mark page goes, by the page selector
// (KlxpageMenuSelect) and the current mark's type.
enum class ClickTarget : uint8_t { Card, Nowhere, ImageMarkView, TextMarkView, TilingMarkView };
ClickTarget clickTargetFor(int64_t menuSelect, int64_t markType, bool tiling);

class PDEPreview;

// The mark views of the mode in use, as the container reaches them: the
// first-generation picture and text views, or the tiling view. Points are
// the container's (origin at the lower left).
class PreviewMarkViews {
public:
    virtual ~PreviewMarkViews() = default;
    // Their canvases, which the container shows in place of the card while
    // a mark page is shown.
    virtual platform::ui::View& view() = 0;
    // The picture view before the text view, whose picture replaces the
    // one the picture view cleared.
    virtual void update() = 0;
    virtual void mouseDownSub(ClickTarget target, platform::gfx::Point location, bool shiftOrOption) = 0;
    // False when a mark file could not be written whole.
    virtual bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& path) = 0;
    virtual bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& path) = 0;
    virtual void initializeFrameRect() = 0;
    virtual void checkPaperSizeCode() = 0;
};

// Makes the mark views over the hub and the mode's mark model, handing the
// card's pictures to the container, with their canvases made by the
// factory; all four outlive the views.
using MarkViewsMaker =
    std::function<std::unique_ptr<PreviewMarkViews>(platform::ui::ViewFactory& views, model::PDEDataManager& hub,
                                                    const panes::PreviewMarks& marks, PDEPreview& container)>;

// The card drawn flat into one picture, for a desktop that animates no
// widgets; the picture is drawn again after the card changed.
class FlatCardSource final : public platform::ui::LayerSceneView::Source {
public:
    explicit FlatCardSource(PDEPreviewAnimation& card) : card_(card) {}
    void changed() { picture_.reset(); }
    std::vector<platform::ui::SceneItem> sceneAt(uint64_t t) override;
    bool animatesAt(uint64_t) const override { return false; }

private:
    PDEPreviewAnimation& card_;
    Picture picture_;
};

class PDEPreview final : public panes::PDEPreview,
                         private PreviewPictureSource,
                         private platform::ui::LayerSceneView::Listener {
public:
    // The frame the preview stands in, in points.
    static constexpr platform::gfx::Size kFrame{250, 180};

    // initWithFrame: and initWithUIManager:markInfo: in one, with the mark
    // views the maker makes (none without one). The hub, the mark models and
    // the loop must outlive the preview.
    PDEPreview(platform::ui::ViewFactory& views, model::PDEDataManager& hub, const panes::PreviewMarks& marks,
               platform::ui::MainLoop& loop, const MarkViewsMaker& markViews = {});
    ~PDEPreview() override;

    // The card, with the mark views' canvases beneath it in place of the
    // card while a mark page is shown.
    platform::ui::View& getView() override { return *area_; }
    void update() override;
    void shouldHide() override { iPreviewAnimation->shouldHide(); }
    void setShouldHide(bool hide) override { iPreviewAnimation->setShouldHide(hide); }
    void initializeFrameRect() override;
    bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& path) override;
    bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& path) override;
    platform::gfx::Rect getMarkDefRect() override { return {}; }
    void checkPaperSizeCode() override;

    platform::gfx::Rect getPaperViewRect();
    void setPaperViewRect();
    // The throttled card update the mark views ask for after drawing.
    void animationUpdate();
    // A click at a point of the preview (origin at the lower left).
    void mouseDown(platform::gfx::Point location, bool withModifierKey);

    // The stamp picture is shared: a new one replaces the old.
    void setStampImage(Picture picture) { iStampImage = std::move(picture); }
    Picture getStampImage() override { return iStampImage; }
    void setTintImage(Picture picture) { iTintImage = std::move(picture); }
    Picture getTintImage() override { return iTintImage; }

    // The graphics hardware's answer, taken once when the preview starts.
    bool isHardwareAcelerated() const { return iIsQWDFilter; }

    PDEPreviewAnimation& card() { return *iPreviewAnimation; }
    // What the view paints: the layers, or the flat drawing.
    platform::ui::LayerSceneView::Source& sceneSource();

private:
    bool isTiling() const;
    // The card, or on a mark page the mark views.
    void showMarkViews(bool show);
    Picture makePicture(int slot, const PreviewSettings& settings) override;
    // The photo pane's corrected sample covering the scene; none without a
    // sample, and none (with a log line) for a sample shorter than its size.
    Picture photoPicture(platform::gfx::Size scene);
    // The settings text, drawn anew only when its lines change: the same
    // text keeps its picture, so the card does not cross-fade into itself.
    Picture settingsTextPicture(platform::gfx::Size scene);
    void scenePressed(platform::ui::LayerSceneView& sender, platform::gfx::Point location,
                      platform::ui::Modifiers modifiers) override;

    model::PDEDataManager& iDataManager;
    panes::PreviewMarks marks_;
    std::unique_ptr<platform::ui::Box> area_;
    std::unique_ptr<platform::ui::LayerSceneView> view_;
    std::unique_ptr<PDEPreviewAnimation> iPreviewAnimation;
    LayerSceneSource source_;
    FlatCardSource flatSource_;
    bool isFlat_;
    platform::ui::SceneRepainter repainter_;
    Picture iStampImage;
    Picture iTintImage;
    std::unique_ptr<PreviewMarkViews> markViews_;
    bool marksShown_ = false;
    bool iIsQWDFilter = false;
    bool iExecUpdate = false;
    std::optional<uint64_t> iLastTime;
    std::vector<std::string> shownTextLines_;
    platform::gfx::Size shownTextScene_;
    Picture shownTextPicture_;
};

// The animated preview for the tab view, with the mark views the maker
// makes.
panes::PreviewMaker animatedPreviews(platform::ui::MainLoop& loop, MarkViewsMaker markViews = {});

}  // namespace dialog::preview
