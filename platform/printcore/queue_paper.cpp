// A queue's default paper from its PPD.

#include "platform/printcore/queue_paper.h"

#include "platform/printcore/job_ppd.h"

namespace platform::printcore {

// Finds the paper a queue uses by default: the printer's PPD is fetched as text, opened, asked for
// its PageSize default and then for that size's measurements, and a failure at any step gives
// nullopt.
std::optional<QueuePaper> defaultPaper(std::string_view ppdText)
{
    const std::unique_ptr<JobPpd> ppd = JobPpd::fromText(ppdText);
    if (!ppd) {
        return std::nullopt;
    }
    const std::optional<std::string> name = ppd->defaultChoice("PageSize");
    if (!name) {
        return std::nullopt;
    }
    const std::optional<PpdPageSize> size = ppd->pageSize(name->c_str());
    // Without a positive width and length the entry describes no real sheet.
    if (!size || size->width <= 0 || size->length <= 0) {
        return std::nullopt;
    }
    return QueuePaper{*name, size->width, size->length, size->left, size->bottom, size->right, size->top};
}

std::optional<QueuePaper> defaultPaper(const Printer& printer)
{
    const std::optional<std::string> ppd = printer.copyPPDData();
    return ppd ? defaultPaper(*ppd) : std::nullopt;
}

}  // namespace platform::printcore
