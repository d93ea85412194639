#pragma once
// The user's guide viewer the monitor starts for a manual: one window titled
// with the manual's title, showing one page of the PDF file at a time, with
// page keys. Pages are drawn by the registered PDF page drawer.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/geometry.h"
#include "platform/gfx/image.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/view_factory.h"

namespace statora {

// The viewer's command line: the file, the printer's model name, the title
// and the page (decimal text, from 1).
struct STM_PDFViewerArguments {
    std::string path;
    std::string modelName;
    std::string title;
    int32_t page = 1;
};

// The four arguments after the program's name; nullopt for any other count.
// A page that is no whole number above 0 asks for the first page.
std::optional<STM_PDFViewerArguments> stm_viewerArguments(int argc, const char* const* argv);

// Page pageNumber (from 1) of the file drawn on white over the box (the
// page's own user space, points), `scale` pixels a point; nullptr when the
// drawer fails or the picture would be empty or too large.
std::shared_ptr<const platform::gfx::Image> stm_renderPDFPage(const std::string& path, int32_t pageNumber,
                                                              const platform::gfx::Rect& box, double scale);

class STM_PDFViewer : private platform::ui::Window::Listener, private platform::ui::MenuBar::Listener {
public:
    // Pixels a point of the pictures drawn, and the share of a point the
    // window shows at least.
    static constexpr double kRenderScale = 1.5;
    static constexpr double kShownScale = 0.75;

    // `closed` runs once the user closed the window or the file could not
    // be shown; the program ends then.
    STM_PDFViewer(platform::ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                  STM_PDFViewerArguments arguments, std::function<void()> closed);
    ~STM_PDFViewer() override;
    STM_PDFViewer(const STM_PDFViewer&) = delete;
    STM_PDFViewer& operator=(const STM_PDFViewer&) = delete;

    // Opens the file and shows the page asked for (past the last: the last
    // page); false after an alert when the file has no page to show.
    bool show();
    // Shows another page; a page outside the file, or one that cannot be
    // drawn, beeps and keeps the page shown. True when the page changed.
    bool goToPage(int32_t page);
    int32_t page() const { return page_; }
    int32_t pageCount() const { return static_cast<int32_t>(boxes_.size()); }

private:
    void windowShouldClose(platform::ui::Window& sender) override;
    void menuItemChosen(platform::ui::MenuBar& sender, const std::string& represented) override;

    bool drawPage(int32_t page);
    void fail(const std::string& message);
    void close();

    platform::ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    STM_PDFViewerArguments arguments_;
    std::function<void()> closed_;
    std::vector<platform::gfx::Rect> boxes_;  // each page's crop box
    int32_t page_ = 0;
    std::unique_ptr<platform::ui::Window> window_;
    std::unique_ptr<platform::ui::MenuBar> menuBar_;
    std::unique_ptr<platform::ui::ImageView> pageView_;
    std::unique_ptr<platform::ui::Label> pageLabel_;
    std::unique_ptr<platform::ui::Alert> alert_;
};

}  // namespace statora
