#pragma once
// The plug-in's own bundle, its resources, and the PDF pages it draws
// (the template and the pictures).

#include <optional>
#include <string>

#include "platform/bundle/bundle.h"

namespace platform::gfx {
class Context;
}

namespace statussheets {

// "com.vorna.printer.page.StatusSheet<N>".
std::string bundleIdentifier(int32_t printerID);

// The bundle of the image that holds this code when it carries the
// plug-in's identifier; nullopt otherwise (a program that links the code
// directly has none).
std::optional<platform::bundle::Bundle> ownBundle();

// A page's art box in its user space (points): the ArtBox, else the
// CropBox, else the MediaBox, the last two inherited from the page tree.
struct PageBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
// Page 1's box of the PDF file; nullopt when the file does not open, has no
// page or no box, or the box is empty or reversed.
std::optional<PageBox> firstPageArtBox(const std::string& path);

// Draws page 1 of the file through the suite's interpreter under the
// context's transformation; false when the interpreter cannot open it.
bool drawFirstPage(platform::gfx::Context& context, const std::string& path);

}  // namespace statussheets
