// Selection of the print core in use.

#include <atomic>

#include "cups_print_core.h"
#include "platform/printcore/printer.h"

namespace platform::printcore {
namespace {

std::atomic<PrintCore*> installed{nullptr};

}  // namespace

PrintCore& printCore()
{
    if (PrintCore* replacement = installed.load(std::memory_order_acquire)) {
        return *replacement;
    }
    return cupsPrintCore();
}

void setPrintCore(PrintCore* replacement)
{
    installed.store(replacement, std::memory_order_release);
}

}  // namespace platform::printcore
