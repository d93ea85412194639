#pragma once
// The page preview beside the panes, as the tab view sees it: it follows
// the settings, is told when the panel hides, writes the user's mark file
// and corrects the paper size code before printing. Until the preview with
// its marks comes, the blank-sheet preview stands in: the current paper as
// a white sheet at its aspect ratio.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/geometry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_factory.h"

namespace dialog::model {
class PDEDataManager;
class PDEStampMarkInfo;
class PDETilingSecurityInfo;
}  // namespace dialog::model

namespace dialog::panes {

class PDEPreview {
public:
    virtual ~PDEPreview() = default;
    virtual platform::ui::View& getView() = 0;
    virtual void update() = 0;
    // The panel is being hidden.
    virtual void shouldHide() = 0;
    virtual void setShouldHide(bool hide) = 0;
    virtual void initializeFrameRect() = 0;
    // With a path, the current mark is written there as the job's mark
    // file; with none, the mark views make their own name. False when a
    // mark file could not be written whole (no keyword names it then).
    virtual bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& path) = 0;
    virtual bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& path) = 0;
    virtual platform::gfx::Rect getMarkDefRect() = 0;
    virtual void checkPaperSizeCode() = 0;
};

// The mark model the preview draws: the tiling security model on models
// with tiled marks, else the first-generation stamp model. Either may be
// missing.
struct PreviewMarks {
    model::PDEStampMarkInfo* stampMarks = nullptr;
    model::PDETilingSecurityInfo* tilingMarks = nullptr;
};

// initWithUIManager:markInfo: the preview over the settings model, which
// must outlive it, with its views made by the factory.
using PreviewMaker = std::function<std::unique_ptr<PDEPreview>(
    platform::ui::ViewFactory& views, model::PDEDataManager& settings, const PreviewMarks& marks)>;

// The blank sheet of the current paper, or the photo pane's corrected
// sample while the photo correction is chosen; marks are neither drawn nor
// written.
class BlankSheetPreview final : public PDEPreview {
public:
    // The longer side of the sheet's picture, in pixels.
    static constexpr int kSheetPixels = 150;

    BlankSheetPreview(platform::ui::ViewFactory& views, model::PDEDataManager& settings);

    platform::ui::View& getView() override { return *sheet_; }
    void update() override;
    void shouldHide() override {}
    void setShouldHide(bool) override {}
    void initializeFrameRect() override {}
    bool makeUserTextStampMarkPDFFile(const std::optional<std::string>&) override { return true; }
    bool makeUserImageStampMarkPDFFile(const std::optional<std::string>&) override { return true; }
    platform::gfx::Rect getMarkDefRect() override { return {}; }
    void checkPaperSizeCode() override {}

private:
    model::PDEDataManager& settings_;
    std::unique_ptr<platform::ui::ImageView> sheet_;
    platform::gfx::Size shown_{};
};

PreviewMaker blankSheetPreviews();

}  // namespace dialog::panes
