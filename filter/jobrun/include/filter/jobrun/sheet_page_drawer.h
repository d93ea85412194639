#pragma once
// The sheet device as the platform's PDF page drawer, over the job run's
// document and page objects.

#include <string>

class EmbeddedFont;
class PDFCatalog;
namespace platform::gfx {
class Context;
}
namespace filter::job {
class GlobalVPParams;
}
namespace filter::params {
class PrintParameter;
}

namespace filter::jobrun {

// What a page of a job is drawn with; each may be null. Without the
// embedded fonts, text takes installed fonts of the same names only.
struct SheetJob {
    filter::params::PrintParameter* printParams = nullptr;
    filter::job::GlobalVPParams* jobParams = nullptr;
    EmbeddedFont* embeddedFonts = nullptr;
};

// Page pageNumber of an open document's catalog (null: not opened) drawn
// through the interpreter and the sheet device in the page's user space,
// with the page drawer's results.
int drawDocumentPageOnSheet(platform::gfx::Context& ctx, PDFCatalog* catalog, int pageNumber, const SheetJob& job,
                            bool (*shouldStop)(void*), void* stopData);

// The same for a file opened for this page, with its embedded fonts and the
// filter's font configuration.
int drawPDFPageOnSheet(platform::gfx::Context& ctx, const std::string& path, int pageNumber, bool (*shouldStop)(void*),
                       void* stopData);

// Registers drawPDFPageOnSheet with platform/gfx.
void registerSheetPageDrawer();

}  // namespace filter::jobrun
