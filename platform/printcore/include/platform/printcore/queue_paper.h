#pragma once
// A queue's default paper as its PPD gives it: the default "PageSize" and
// that size's paper and imageable area. Shared by the programs that lay a
// page out for a queue before they submit it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/printcore/printer.h"

namespace platform::printcore {

// Lengths in points; the imageable area is measured from the paper's
// lower-left corner.
struct QueuePaper {
    std::string name;  // the PageSize choice as the PPD spells it ("A4", "Letter")
    double width = 0;
    double length = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    friend bool operator==(const QueuePaper&, const QueuePaper&) = default;
};

// The default paper of PPD text; nullopt when the text is not a PPD, has no
// PageSize default, or the PPD gives that size no dimensions.
std::optional<QueuePaper> defaultPaper(std::string_view ppdText);

// The same for the queue's PPD; nullopt also for a queue without one.
std::optional<QueuePaper> defaultPaper(const Printer& printer);

}  // namespace platform::printcore
