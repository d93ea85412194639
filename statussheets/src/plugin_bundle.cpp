// The plug-in's own bundle and the PDF pages it draws.

#include "plugin_bundle.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "filter/jobrun/sheet_page_drawer.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "platform/pdf/document.h"
#include "sheet_model.h"

namespace statussheets {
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
    return PageBox{std::min(v[0], v[2]), std::min(v[1], v[3]), std::abs(v[2] - v[0]), std::abs(v[3] - v[1])};
}

// A box the page or one of its parents gives; a loop of parents ends at the
// depth limit.
std::optional<PageBox> inheritedBox(const platform::pdf::Value& page, std::string_view key)
{
    platform::pdf::Value node = page;
    for (int depth = 0; depth <= kMaxParents; ++depth) {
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

std::string bundleIdentifier(int32_t printerID)
{
    return "com.vorna.printer.page.StatusSheet" + std::to_string(printerID);
}

std::optional<platform::bundle::Bundle> ownBundle()
{
    std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::ofAddress(reinterpret_cast<const void*>(&ownBundle));
    if (!bundle || bundle->identifier() != bundleIdentifier(thisSheet().printerID)) {
        return std::nullopt;
    }
    return bundle;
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
    if (page.has("ArtBox")) {
        box = boxOf(page.get("ArtBox"));
    }
    if (!box) {
        box = inheritedBox(page, "CropBox");
    }
    if (!box) {
        box = inheritedBox(page, "MediaBox");
    }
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

}  // namespace statussheets
