// Page boxes with their inherited values and defaults.

#include "platform/pdf/page_boxes.h"

#include <algorithm>
#include <cmath>

#include "platform/pdf/document.h"

namespace platform::pdf {
namespace {

// Any two opposite corners will do: 612 792 0 0 becomes 0 0 612 792. Entries after the fourth are
// ignored, and a missing or non-finite number voids the box.
std::optional<PageBox> boxOf(const Value& array)
{
    if (array.type() != ValueType::Array || array.count() < 4) {
        return std::nullopt;
    }
    double v[4];
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<float> n = array.at(i).number();
        if (!n || !std::isfinite(*n)) {
            return std::nullopt;
        }
        v[i] = *n;
    }
    return PageBox{std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
}

// The key's box on the page or, when inherited, on the nearest node above.
std::optional<PageBox> inheritedBox(const Value& page, const char* key)
{
    Value node = page;
    // The depth bound ends the walk when Parent links form a loop.
    for (int depth = 0; depth <= Document::kMaxPageTreeDepth && node.type() == ValueType::Dictionary; ++depth) {
        if (node.has(key)) {
            // The nearest node with the key decides, even if its box is malformed; nodes above it
            // are not tried.
            return boxOf(node.get(key));
        }
        node = node.get("Parent");
    }
    return std::nullopt;
}

std::optional<PageBox> within(const std::optional<PageBox>& box, const PageBox& media)
{
    if (!box) {
        return std::nullopt;
    }
    const PageBox cut{std::max(box->x0, media.x0), std::max(box->y0, media.y0), std::min(box->x1, media.x1),
                      std::min(box->y1, media.y1)};
    // Boxes that miss the media box or only touch its edge count as absent, so callers use their
    // fallback.
    if (cut.x1 <= cut.x0 || cut.y1 <= cut.y0) {
        return std::nullopt;
    }
    return cut;
}

}  // namespace

std::optional<PageBox> mediaBox(const Value& page)
{
    return inheritedBox(page, "MediaBox");
}

std::optional<PageBox> cropBox(const Value& page)
{
    const std::optional<PageBox> media = mediaBox(page);
    if (!media) {
        return std::nullopt;
    }
    // A CropBox reaching past the media box is trimmed to it; a missing or unusable one gives the
    // whole media box.
    return within(inheritedBox(page, "CropBox"), *media).value_or(*media);
}

std::optional<PageBox> artBox(const Value& page)
{
    const std::optional<PageBox> media = mediaBox(page);
    if (!media) {
        return std::nullopt;
    }
    // ArtBox is read from the page alone, without inheritance, and falls back to the crop box.
    if (const std::optional<PageBox> art = within(boxOf(page.get("ArtBox")), *media)) {
        return art;
    }
    return cropBox(page);
}

}  // namespace platform::pdf
