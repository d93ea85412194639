// The registered PDF page drawer.

#include "platform/gfx/pdf_page_drawer.h"

#include <atomic>

namespace platform::gfx {
namespace {

// Set once at start, read by every drawing call.
std::atomic<PDFPageDrawer> registeredDrawer{nullptr};

}  // namespace

void setPDFPageDrawer(PDFPageDrawer drawer)
{
    registeredDrawer.store(drawer);
}

int drawPDFPage(Context& ctx, const std::string& path, int pageNumber, bool (*shouldStop)(void*), void* stopData)
{
    const PDFPageDrawer drawer = registeredDrawer.load();
    return drawer != nullptr ? drawer(ctx, path, pageNumber, shouldStop, stopData) : kPDFPageNoDrawer;
}

}  // namespace platform::gfx
