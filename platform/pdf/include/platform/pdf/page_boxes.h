#pragma once
// The boxes of a page dictionary with the defaults PDF gives them: MediaBox
// and CropBox inherited from the page tree, the crop box defaulting to the
// media box and the art box to the crop box, both held to the media box.

#include <optional>

#include "platform/pdf/value.h"

namespace platform::pdf {

// A rectangle of default user space, corners ordered (x0 <= x1, y0 <= y1).
struct PageBox {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    friend bool operator==(const PageBox&, const PageBox&) = default;
};

// The page's own MediaBox, else the nearest one up its Parent chain (at
// most Document::kMaxPageTreeDepth nodes); nullopt when none is an array of
// four finite numbers.
std::optional<PageBox> mediaBox(const Value& page);
// CropBox found the same way, cut to the media box; the media box when it
// has none or the cut is empty.
std::optional<PageBox> cropBox(const Value& page);
// The page's own ArtBox cut to the media box, else the crop box.
std::optional<PageBox> artBox(const Value& page);

}  // namespace platform::pdf
