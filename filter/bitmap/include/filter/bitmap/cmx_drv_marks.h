#pragma once
// Placement of the stamp mark and the header and footer on a sheet of the
// two bitmap paths: which marks, where in dots, with which clip.

#include <cstdint>

#include "filter/security/mark_drawer.h"
#include "platform/gfx/geometry.h"

namespace platform::gfx {
class Context;
}
namespace filter::job {
class GlobalVPParams;
class PageController;
}  // namespace filter::job

namespace filter::bitmap {

// What the placement reads of the driver; frameRect is read and may be
// overwritten for the rest of the page.
struct CmxMarkPlace {
    int pageWidth = 0;   // W
    int pageHeight = 0;  // H
    int bottomMargin = 0;
    int topMargin = 0;
    int sliceX = 0;
    int sliceY = 0;
    double cellDpi = 0;
    double cellScale = 1;  // s
    platform::gfx::Rect* frameRect = nullptr;
    filter::job::PageController* pageController = nullptr;
    // A half-resolution slice: the sizes above are the sheet's and are
    // halved once for the call, the resolution of the conversions too.
    bool halfResolution = false;
};

// Points to dots of the current cell.
void transformDeltaDPI(double cellDpi, float x, float y, float* outX, float* outY);
// The rectangle the header and footer are drawn in (s must be positive),
// halved once on a half-resolution slice.
platform::gfx::Rect cmxDrvHeaderRect(const filter::job::GlobalVPParams& params, const CmxMarkPlace& place);
// Draws the chosen stamp mark and the header and footer of page through
// security. A cell scale of 0 draws nothing, with one "WARNING:" line. A
// chosen stamp of type 0 draws no stamp; the header is still drawn.
void cmxDrvSecurityFunctions(platform::gfx::Context& ctx, filter::security::MarkDrawer& security,
                             filter::job::GlobalVPParams& params, CmxMarkPlace& place, int page,
                             const platform::gfx::Rect& rect, int16_t mode);

}  // namespace filter::bitmap
