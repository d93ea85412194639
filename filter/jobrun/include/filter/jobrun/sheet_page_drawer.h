#pragma once
// The sheet device as the platform's PDF page drawer, over the job run's
// document and page objects.

#include <string>

namespace platform::gfx {
class Context;
}

namespace filter::jobrun {

// Page pageNumber of the file drawn through the interpreter and the sheet
// device in the page's user space, with the page drawer's results.
int drawPDFPageOnSheet(platform::gfx::Context& ctx, const std::string& path, int pageNumber, bool (*shouldStop)(void*),
                       void* stopData);

// Registers drawPDFPageOnSheet with platform/gfx.
void registerSheetPageDrawer();

}  // namespace filter::jobrun
