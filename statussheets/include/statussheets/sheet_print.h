#pragma once
// What a host-drawn sheet's print job needs beside its drawing: the queue of
// a display name, a private file for the page, and the template's first
// page (its box and its drawing). Shared by the status-sheet plug-ins and
// the remote panel's mono diagnosis sheet.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printcore/printer.h"
#include "platform/printcore/queue_paper.h"

namespace platform::gfx {
class Context;
}

namespace statussheets {

// Copies into out (256 bytes, NUL-terminated) the queue whose display name
// is name: the first local one, else a shared one ('@' in its name) that is
// the list's last; out keeps name when none matches.
void ChangeName(const char* name, char* out);

// A folder only this user can enter, holding the sheet's PDF; both go
// when the object does.
class PrivatePDF {
public:
    PrivatePDF();
    ~PrivatePDF();
    PrivatePDF(const PrivatePDF&) = delete;
    PrivatePDF& operator=(const PrivatePDF&) = delete;

    // Empty when the file could not be made.
    const std::string& path() const { return path_; }

private:
    std::string folder_;
    std::string path_;
};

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

// Sheet units in page points.
inline constexpr double kSheetScale = 0.12;

// Draws one page of the paper's size into a private PDF and submits it to
// the printer as a PDF job of that title with the options. draw runs with
// the origin at the imageable area's corner and the space scaled by
// kSheetScale. 0; draw's failure (nothing submitted); SS_ERR_PAGE when the
// page cannot be written, SS_ERR_SUBMIT when the scheduler refuses the job.
int32_t printSheetPage(const platform::printcore::Printer& printer, const platform::printcore::QueuePaper& paper,
                       const std::vector<platform::printcore::JobOption>& options, std::string_view title,
                       const std::function<int32_t(platform::gfx::Context&)>& draw);

}  // namespace statussheets
