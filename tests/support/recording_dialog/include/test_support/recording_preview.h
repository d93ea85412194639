#pragma once
// A page preview for the tab view's tests: it logs each call ("update",
// "setShouldHide YES", "makeUserTextStampMarkPDFFile <path|nil>", ...) and
// which mark model it was made with ("init stamp", "init tiling",
// "init none"). Its mark files are written unless the shared flag given to
// the maker says otherwise. Header-only, for tests that link the panes.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialog/panes/pde_preview.h"

namespace test_support {

class RecordingPreview final : public dialog::panes::PDEPreview {
public:
    using Log = std::vector<std::string>;

    RecordingPreview(platform::ui::ViewFactory& views, std::shared_ptr<Log> log,
                     const dialog::panes::PreviewMarks& marks, std::shared_ptr<const bool> markFilesWritten = nullptr)
        : view_(views.box("RecordingPreview", platform::ui::BoxStyle::Plain)), log_(std::move(log)),
          markFilesWritten_(std::move(markFilesWritten))
    {
        log_->push_back(marks.tilingMarks != nullptr  ? "init tiling"
                        : marks.stampMarks != nullptr ? "init stamp"
                                                      : "init none");
    }

    // A maker whose previews log into the log.
    static dialog::panes::PreviewMaker maker(std::shared_ptr<Log> log,
                                             std::shared_ptr<const bool> markFilesWritten = nullptr)
    {
        return [log, markFilesWritten](platform::ui::ViewFactory& views, dialog::model::PDEDataManager&,
                                       const dialog::panes::PreviewMarks& marks) {
            return std::make_unique<RecordingPreview>(views, log, marks, markFilesWritten);
        };
    }

    platform::ui::View& getView() override { return *view_; }
    void update() override { log_->push_back("update"); }
    void shouldHide() override { log_->push_back("shouldHide"); }
    void setShouldHide(bool hide) override { log_->push_back(hide ? "setShouldHide YES" : "setShouldHide NO"); }
    void initializeFrameRect() override { log_->push_back("initializeFrameRect"); }
    bool makeUserTextStampMarkPDFFile(const std::optional<std::string>& path) override
    {
        log_->push_back("makeUserTextStampMarkPDFFile " + path.value_or("nil"));
        return markFilesWritten_ == nullptr || *markFilesWritten_;
    }
    bool makeUserImageStampMarkPDFFile(const std::optional<std::string>& path) override
    {
        log_->push_back("makeUserImageStampMarkPDFFile " + path.value_or("nil"));
        return markFilesWritten_ == nullptr || *markFilesWritten_;
    }
    platform::gfx::Rect getMarkDefRect() override
    {
        log_->push_back("getMarkDefRect");
        return {};
    }
    void checkPaperSizeCode() override { log_->push_back("checkPaperSizeCode"); }

private:
    std::unique_ptr<platform::ui::Box> view_;
    std::shared_ptr<Log> log_;
    std::shared_ptr<const bool> markFilesWritten_;
};

}  // namespace test_support
