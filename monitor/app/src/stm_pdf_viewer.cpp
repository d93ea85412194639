// The user's guide viewer: the page boxes come from the file's page tree,
// the pictures from the registered page drawer.

#include "monitor/app/stm_pdf_viewer.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gfx/context.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "platform/pdf/document.h"
#include "platform/pdf/page_boxes.h"

namespace statora {

namespace ui = platform::ui;
namespace gfx = platform::gfx;

namespace {

// The largest picture side drawn: a poster-sized page is refused rather
// than taking hundreds of megabytes.
constexpr int kMaxPictureSide = 8192;

// US Letter in PDF points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;

// These strings travel with the menu items and come back in menuItemChosen, so they must differ
// from each other and stay untranslated.
constexpr const char* kNextPage = "next";
constexpr const char* kPreviousPage = "previous";
constexpr const char* kFirstPage = "first";
constexpr const char* kLastPage = "last";
constexpr const char* kClose = "close";

ui::MenuItem pageItem(const std::string& title, const char* represented, const char* shortcut)
{
    ui::MenuItem item;
    item.title = title;
    item.represented = represented;
    item.shortcut = shortcut;
    return item;
}

std::string pageText(const std::string& format, int32_t page, int32_t count)
{
    // "Page %1 of %2", the numbers put in by position.
    std::string text = format;
    // Replaces the first %1 and the first %2 wherever they stand, so a translation may swap them:
    // page 3 and count 12 give "Page 3 of 12". An absent mark is skipped.
    for (const auto& [mark, value] : {std::pair{"%1", page}, std::pair{"%2", count}}) {
        const size_t at = text.find(mark);
        if (at != std::string::npos) {
            text.replace(at, 2, std::to_string(value));
        }
    }
    return text;
}

}  // namespace

// Expects the program name and four arguments: path, model name, title and page. Another count
// gives nullopt, while a page text such as "12x" or "0" just leaves the structure's own default
// page.
std::optional<STM_PDFViewerArguments> stm_viewerArguments(int argc, const char* const* argv)
{
    if (argc != 5) {
        return std::nullopt;
    }
    STM_PDFViewerArguments arguments{.path = argv[1], .modelName = argv[2], .title = argv[3]};
    const char* text = argv[4];
    const char* end = text + std::strlen(text);
    int32_t page = 0;
    const auto [stop, error] = std::from_chars(text, end, page);
    if (error == std::errc() && stop == end && page > 0) {
        arguments.page = page;
    }
    return arguments;
}

std::shared_ptr<const gfx::Image> stm_renderPDFPage(const std::string& path, int32_t pageNumber, const gfx::Rect& box,
                                                    double scale)
{
    // Rounded up so that a fraction of a pixel at the edge is kept: a width of 100.2 gives 101,
    // and a 612 x 792 box at scale 2 gives 1224 x 1584.
    const double width = std::ceil(box.size.width * scale);
    const double height = std::ceil(box.size.height * scale);
    // Written as a positive test so that a NaN size fails too. It must come before the casts,
    // since a double outside int's range has no defined conversion.
    if (!(width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide)) {
        return nullptr;
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    std::vector<uint8_t> pixels;
    try {
        // Four bytes a pixel, set to 0xff, which is opaque white under the page. At the largest
        // side this is 8192 x 8192 x 4 = 268,435,456 bytes, so a failed allocation is handled as a
        // page that cannot be drawn.
        pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0xff);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::unique_ptr<gfx::Context> context = gfx::Context::createBitmap(pixels.data(), w, h, static_cast<size_t>(w) * 4,
                                                                       gfx::PixelLayout::RGBAPremultipliedLast);
    if (!context) {
        return nullptr;
    }
    // Scale first, then shift, so the shift is measured in page units: a box corner at (10, 20)
    // lands on (0, 0) whatever the scale.
    context->scaleCTM(scale, scale);
    context->translateCTM(-box.origin.x, -box.origin.y);
    if (gfx::drawPDFPage(*context, path, pageNumber) != gfx::kPDFPageDrawn) {
        return nullptr;
    }
    // The context draws into pixels, so it is ended before the buffer moves into the image.
    context.reset();
    return std::make_shared<const gfx::Image>(w, h, std::move(pixels), true);
}

STM_PDFViewer::STM_PDFViewer(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                             STM_PDFViewerArguments arguments, std::function<void()> closed)
    : views_(views), strings_(strings), arguments_(std::move(arguments)), closed_(std::move(closed))
{
    window_ = views_.window("viewer", ui::WindowKind::Normal, *this);
    window_->setTitle(arguments_.title);
    pageView_ = views_.imageView("page");
    pageView_->setScaling(ui::ImageScaling::Proportionally);
    pageLabel_ = views_.label("pageNumber");
    window_->setContent(ui::column({ui::LayoutItem(pageView_), ui::LayoutItem(pageLabel_, ui::Align::Center)}));
    menuBar_ = views_.menuBar("menus", *this);
    menuBar_->setMenus({
        ui::Menu{strings_.lookup("File"), {pageItem(strings_.lookup("Close"), kClose, "Ctrl+W")}},
        ui::Menu{strings_.lookup("Go"),
                 {pageItem(strings_.lookup("Next Page"), kNextPage, "PgDown"),
                  pageItem(strings_.lookup("Previous Page"), kPreviousPage, "PgUp"),
                  pageItem(strings_.lookup("First Page"), kFirstPage, "Home"),
                  pageItem(strings_.lookup("Last Page"), kLastPage, "End")}},
    });
    window_->setMenuBar(menuBar_.get());
}

STM_PDFViewer::~STM_PDFViewer()
{
    // The window was given a plain pointer to the menu bar, so it is detached before the members
    // are destroyed.
    if (window_) {
        window_->setMenuBar(nullptr);
    }
}

// Reads the page boxes, draws the start page and then shows the window. On failure the user gets
// an alert and closed_ runs through fail, in addition to the false result.
bool STM_PDFViewer::show()
{
    const platform::pdf::Document document = platform::pdf::Document::open(arguments_.path);
    boxes_.clear();
    for (const platform::pdf::Value& page : document.pages()) {
        // A page without a media box is taken as US Letter, as drawing does.
        const std::optional<platform::pdf::PageBox> box = platform::pdf::cropBox(page);
        boxes_.push_back(box ? gfx::Rect::make(box->x0, box->y0, box->width(), box->height())
                             : gfx::Rect::make(0, 0, kLetterWidth, kLetterHeight));
    }
    if (boxes_.empty()) {
        fail(strings_.lookup("The manual cannot be opened."));
        return false;
    }
    // A start page past the end falls back to the last one: 50 in a guide of 12 pages opens page
    // 12.
    if (!drawPage(std::min(arguments_.page, pageCount()))) {
        fail(strings_.lookup("The manual's page cannot be shown."));
        return false;
    }
    window_->show();
    return true;
}

bool STM_PDFViewer::goToPage(int32_t page)
{
    // The range tests stand before drawPage, which indexes boxes_ without a check. Going back from
    // page 1 asks for 0 and beeps, as does asking for the page already shown.
    if (page < 1 || page > pageCount() || page == page_ || !drawPage(page)) {
        views_.beep();
        return false;
    }
    return true;
}

// Takes a page from 1 to pageCount(). The picture is made before page_ or a view changes, so a
// failed draw leaves the old page and its number in place.
bool STM_PDFViewer::drawPage(int32_t page)
{
    const gfx::Rect& box = boxes_[static_cast<size_t>(page - 1)];
    std::shared_ptr<const gfx::Image> picture = stm_renderPDFPage(arguments_.path, page, box, kRenderScale);
    if (!picture) {
        return false;
    }
    page_ = page;
    pageView_->setMinimumSize(static_cast<int>(std::lround(box.size.width * kShownScale)),
                              static_cast<int>(std::lround(box.size.height * kShownScale)));
    pageView_->setImage(std::move(picture));
    pageLabel_->setText(pageText(strings_.lookup("Page %1 of %2"), page_, pageCount()));
    return true;
}

void STM_PDFViewer::fail(const std::string& message)
{
    alert_ = views_.alert("failed");
    ui::AlertContent content{.style = ui::AlertStyle::Warning, .title = message, .message = arguments_.path};
    alert_->run(content);
    close();
}

// Shared end of the menu's Close, the window's own close and fail. The window is hidden before
// closed_ is called, and close uses nothing of the viewer after that call.
void STM_PDFViewer::close()
{
    window_->hide();
    if (closed_) {
        closed_();
    }
}

void STM_PDFViewer::windowShouldClose(ui::Window& /*sender*/)
{
    close();
}

void STM_PDFViewer::menuItemChosen(ui::MenuBar& /*sender*/, const std::string& represented)
{
    if (represented == kClose) {
        close();
    } else if (represented == kNextPage) {
        goToPage(page_ + 1);
    } else if (represented == kPreviousPage) {
        goToPage(page_ - 1);
    } else if (represented == kFirstPage) {
        goToPage(1);
    } else if (represented == kLastPage) {
        goToPage(pageCount());
    }
}

}  // namespace statora
