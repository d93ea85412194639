// The print job's shared pieces: the queue of a display name, the private
// page file and the template's first page.

#include "statussheets/sheet_print.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "filter/jobrun/sheet_page_drawer.h"
#include "platform/base/utf8_text.h"
#include "platform/gfx/context.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "platform/pdf/document.h"
#include "platform/printcore/printer.h"
#include "statussheets/status_sheet_plugin.h"

namespace statussheets {

namespace fs = std::filesystem;

namespace {

// Parents are followed no deeper than a page tree may be.
constexpr int kMaxParents = platform::pdf::Document::kMaxPageTreeDepth;

// The four numbers of a box array, ordered; nullopt for anything else.
std::optional<PageBox> boxOf(const platform::pdf::Value& array)
{
    if (array.count() != 4) {
        return std::nullopt;
    }
    double v[4] = {};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<float> number = array.at(i).number();
        if (!number) {
            return std::nullopt;
        }
        v[i] = *number;
    }
    // The corners may come in either order: 600, 0, 0, 800 gives origin 0, 0, width 600 and height
    // 800.
    return PageBox{std::min(v[0], v[2]), std::min(v[1], v[3]), std::abs(v[2] - v[0]), std::abs(v[3] - v[1])};
}

// A box the page or one of its parents gives; a loop of parents ends at the
// depth limit.
std::optional<PageBox> inheritedBox(const platform::pdf::Value& page, std::string_view key)
{
    platform::pdf::Value node = page;
    for (int depth = 0; depth <= kMaxParents; ++depth) {
        // The nearest node that has the key decides. A malformed box there ends the search with
        // nullopt and is not replaced by a parent's.
        if (node.has(key)) {
            return boxOf(node.get(key));
        }
        if (!node.has("Parent")) {
            break;
        }
        node = node.get("Parent");
    }
    return std::nullopt;
}

}  // namespace

void ChangeName(const char* name, char* out)
{
    // The display name itself is the answer when no queue is remembered. out must hold 256 bytes,
    // because strncpy pads a short name with zeros up to 255 and the terminator follows.
    std::strncpy(out, name, 255);
    out[255] = '\0';
    platform::printcore::PrintCore& core = platform::printcore::printCore();
    std::optional<std::string> remembered;
    for (const std::string& queue : core.queueNames()) {
        const std::unique_ptr<platform::printcore::Printer> printer = core.createPrinter(queue);
        if (printer && printer->displayName() == name) {
            remembered = queue;
            // A matching queue without '@' in its name ends the search at once; one with '@' lets
            // the loop go on to the later queues.
            if (queue.find('@') == std::string::npos) {
                break;
            }
        } else {
            remembered.reset();
        }
    }
    if (remembered) {
        // The cut falls between characters and leaves the last of the 256 bytes for the
        // terminator.
        const size_t length = platform::base::utf8CutLength(*remembered, 255);
        std::memcpy(out, remembered->data(), length);
        out[length] = '\0';
    }
}

// Makes a folder of its own first and the file inside it second. path_ is set only when both steps
// succeed, so an empty path is the sign of failure.
PrivatePDF::PrivatePDF()
{
    // Only an absolute TMPDIR is taken; a relative one would depend on the current directory, so
    // /tmp is used instead.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (tmp != nullptr && tmp[0] == '/' ? std::string(tmp) : std::string("/tmp")) + "/vorna-sheet-XXXXXX";
    // mkdtemp replaces the X letters in pattern itself, so pattern holds the real folder name
    // afterwards, and the folder is open to its owner only.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    folder_ = pattern;
    const std::string file = folder_ + "/sheet.pdf";
    // O_EXCL makes the call fail if the name already exists. The descriptor is closed at once
    // because later steps reach the file by its path.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        path_ = file;
    }
}

PrivatePDF::~PrivatePDF()
{
    // The error code form keeps a failed removal from throwing out of the destructor. folder_ is
    // set even if creating the file failed, so the folder still goes.
    std::error_code ec;
    if (!folder_.empty()) {
        fs::remove_all(folder_, ec);
    }
}

std::optional<PageBox> firstPageArtBox(const std::string& path)
{
    const platform::pdf::Document document = platform::pdf::Document::open(path);
    const std::vector<platform::pdf::Value> pages = document.pages();
    if (pages.empty()) {
        return std::nullopt;
    }
    const platform::pdf::Value& page = pages.front();
    std::optional<PageBox> box;
    // The art box is read from the page alone, since it is not an inherited entry in PDF. A
    // malformed one falls through to the crop box and then the media box, which parents may give.
    if (page.has("ArtBox")) {
        box = boxOf(page.get("ArtBox"));
    }
    if (!box) {
        box = inheritedBox(page, "CropBox");
    }
    if (!box) {
        box = inheritedBox(page, "MediaBox");
    }
    // Written as a negated comparison so that a NaN size is refused along with zero; MyDrawPicture
    // divides by both sizes.
    if (!box || !(box->width > 0) || !(box->height > 0)) {
        return std::nullopt;
    }
    return box;
}

bool drawFirstPage(platform::gfx::Context& context, const std::string& path)
{
    // The interpreter draws through the sheet device of this image's own
    // drawing library.
    static std::once_flag registered;
    std::call_once(registered, [] { filter::jobrun::registerSheetPageDrawer(); });
    return platform::gfx::drawPDFPage(context, path, 1) == platform::gfx::kPDFPageDrawn;
}

int32_t printSheetPage(const platform::printcore::Printer& printer, const platform::printcore::QueuePaper& paper,
                       const std::vector<platform::printcore::JobOption>& options, std::string_view title,
                       const std::function<int32_t(platform::gfx::Context&)>& draw)
{
    // The folder is deleted when this object goes out of scope, so it has to live until printFile
    // has returned.
    const PrivatePDF file;
    if (file.path().empty()) {
        return SS_ERR_PAGE;
    }
    const std::unique_ptr<platform::gfx::Context> context =
        platform::gfx::Context::createPDF(file.path(), platform::gfx::Rect::make(0, 0, paper.width, paper.length));
    if (!context) {
        return SS_ERR_PAGE;
    }
    context->beginPage();
    // The shift comes before the scale, so the paper's margins are not multiplied by kSheetScale.
    // It also stands outside the saved state, which undoes only the scale and what draw changes.
    context->translateCTM(paper.left, paper.bottom);
    context->saveGState();
    context->scaleCTM(kSheetScale, kSheetScale);
    const int32_t drawn = draw(*context);
    context->restoreGState();
    context->endPage();
    // The page is ended and the document closed even when draw failed. A failure to close is
    // reported ahead of draw's own code.
    if (context->close() != 0) {
        return SS_ERR_PAGE;
    }
    if (drawn != 0) {
        return drawn;
    }
    return printer.printFile(file.path(), "application/pdf", title, options) ? 0 : SS_ERR_SUBMIT;
}

}  // namespace statussheets
