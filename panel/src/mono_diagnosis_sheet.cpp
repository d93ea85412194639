// The mono diagnosis sheet's print job.

#include "panel/mono_diagnosis_sheet.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "cmdaccess/entrances.h"
#include "cmdaccess/module_type.h"
#include "modeltables/tabrix.h"
#include "platform/core/root.h"
#include "platform/gfx/context.h"
#include "platform/printcore/printer.h"
#include "platform/printcore/queue_paper.h"
#include "statussheets/sheet_print.h"
#include "statussheets/status_sheet_plugin.h"

namespace panel {

namespace {

namespace fs = std::filesystem;

// Prints a one-page PDF template as a job on the printer's queue, once a status request to the
// printer has succeeded. printMonoDiagSheet does the checks and returns the first failure;
// submitMonoDiagSheet resolves the queue, picks paper and options and passes drawTemplate to the
// job as its page callback. The template is therefore looked up only when the page is drawn, after
// the queue has been found.
constexpr int32_t kUnusedKind = 2;
// The sheet's size in its units (1/600 inch at the page scale).
constexpr double kSheetWidth = 4958;
// A4's 842 points at 600 units per inch, fraction dropped: 842 * 600 / 72 = 7016.7. The width
// comes from 595 points in the same way.
constexpr double kSheetHeight = 7016;
constexpr int32_t kNoResources = -1;
constexpr int32_t kNoTemplate = -2;
constexpr int32_t kBadTemplate = -3;
constexpr int32_t kPrinterBusy = -1;
// A4 without margins, when the queue names no paper.
const platform::printcore::QueuePaper kFallbackPaper{"A4", 595, 842, 0, 0, 595, 842};

std::string fieldText(const uint8_t* field, size_t size)
{
    const auto* text = reinterpret_cast<const char*>(field);
    // A field filled to its last byte has no terminator, so the length is bounded by the field's
    // size.
    return std::string(text, strnlen(text, size));
}

// Draws the template's page into the context: 0, or the template's failure.
int32_t drawTemplate(platform::gfx::Context& context, const std::string& resources, bool letter)
{
    std::error_code ec;
    const fs::path folder = platform::core::path(resources);
    if (!fs::is_directory(folder, ec)) {
        return kNoResources;
    }
    const std::string file = (folder / "MonoDiagSeet.pdf").string();
    if (!fs::is_regular_file(file, ec)) {
        return kNoTemplate;
    }
    const std::optional<statussheets::PageBox> box = statussheets::firstPageArtBox(file);
    if (!box) {
        return kBadTemplate;
    }
    // US Letter moves the A4 layout onto the shorter, wider sheet.
    context.translateCTM(letter ? 70 : 0, letter ? -208 : 0);
    context.saveGState();
    // The later translate acts on the page's points first: the art box's corner goes to the
    // origin, then the box is stretched to the sheet, each axis by its own factor. A box 595 wide
    // gives 4958 / 595, about 8.3 units per point.
    context.scaleCTM(kSheetWidth / box->width, kSheetHeight / box->height);
    context.translateCTM(-box->x, -box->y);
    const bool drawn = statussheets::drawFirstPage(context, file);
    context.restoreGState();
    return drawn ? 0 : kBadTemplate;
}

}  // namespace

int32_t printMonoDiagSheet(const _LaunchParam3& launch, const _ZRKStatus& status, const std::string& resources)
{
    _TabrixEnvironment env{};
    env.mMajorVersion = 1;
    if (const int32_t result = PPGetDependEnvironment(launch.ID, &env); result != 0) {
        return result;
    }
    // The status request takes a writable record, so the caller's const one is copied; the
    // request's result decides only whether to go on.
    _ZRKStatus copy = status;
    if (copy.isPMRunning != 0) {
        return kPrinterBusy;
    }
    const std::string printerName = fieldText(launch.PrinterName, sizeof launch.PrinterName);
    if (const int32_t result =
            getPrinterStatusForModuleType(&env, &copy, printerName.c_str(), kUnusedKind, kModuleTypeOther);
        result != 0) {
        return result;
    }

    return submitMonoDiagSheet(fieldText(launch.PrinterQueueName, sizeof launch.PrinterQueueName), resources);
}

int32_t submitMonoDiagSheet(const std::string& queueName, const std::string& resources)
{
    char queue[256];
    statussheets::ChangeName(queueName.c_str(), queue);
    const std::unique_ptr<platform::printcore::Printer> printer = platform::printcore::printCore().createPrinter(queue);
    if (!printer) {
        return SS_ERR_NO_QUEUE;
    }
    const std::optional<platform::printcore::QueuePaper> found = platform::printcore::defaultPaper(*printer);
    const platform::printcore::QueuePaper paper = found.value_or(kFallbackPaper);
    // The fallback paper counts as A4, so only a queue that names Letter itself gets the shifted
    // layout.
    const bool letter = found && found->name == "Letter";
    const std::vector<platform::printcore::JobOption> options{
        {"KlxpageResolution", "2"},   {"KlxpageLuminosityConv", "0"}, {"KlxpagePaperSizeFree", "1"},
        {"KlxpageAutoContinue", "1"}, {"KlxpageVPWRunning", "0"},
    };

    // The callback holds resources and letter by reference, so the page must be drawn before
    // printSheetPage returns.
    return statussheets::printSheetPage(
        *printer, paper, options, kMonoSheetJobName,
        [&](platform::gfx::Context& context) { return drawTemplate(context, resources, letter); });
}

int32_t PrintMonoDiagSeet(const _LaunchParam3& launch, const _ZRKStatus& status)
{
    return printMonoDiagSheet(launch, status, kPanelResources);
}

}  // namespace panel
