// The print job of a status sheet on the local scheduler.

#include "print_job.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "common/system_queries.h"
#include "drawing_layer.h"
#include "platform/base/utf8_text.h"
#include "platform/gfx/context.h"
#include "platform/locale/localization.h"
#include "platform/printcore/printer.h"
#include "plugin_bundle.h"
#include "sheet_data.h"
#include "statussheets/status_sheet_plugin.h"

namespace statussheets {
namespace {

namespace fs = std::filesystem;
using platform::printcore::JobOption;

// Turns a status into a one-page job on the queue named by the launch record. printSheet finds the
// printer and its default paper, stores the paper's shift, collects the job options and has the
// page drawn through a callback. The callback places the template page first and draws the items
// over it. The shift and the drawing layer's offset and context are shared state, so they must be
// set before the items are drawn, and prints must not overlap.
constexpr uint32_t kOS104 = 0x100400;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kUnitsPerInch = 600;
// One sheet unit in points: 72/600.
constexpr const char* kJobName = "Status Sheet";

PaperShift& shift()
{
    static PaperShift state;
    return state;
}

// A text field of the launch record, up to its NUL or its end.
std::string fieldText(const uint8_t* field, size_t size)
{
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, size));
}

}  // namespace

const PaperShift& paperShift()
{
    return shift();
}

int32_t SetSpecificPrinter(std::unique_ptr<platform::printcore::Printer>* printer)
{
    const _LaunchParam3& launch = launchParam();
    const std::string queueName = fieldText(launch.PrinterQueueName, sizeof launch.PrinterQueueName);
    std::string name = queueName;
    // On systems below kOS104, a queue that carries the printer's own name is looked up by the
    // PrinterNameIOType name instead.
    if (getOSVersion(nullptr) < kOS104 && queueName == fieldText(launch.PrinterName, sizeof launch.PrinterName)) {
        name = fieldText(launch.PrinterNameIOType, sizeof launch.PrinterNameIOType);
    }
    char id[256];
    ChangeName(name.c_str(), id);
    *printer = platform::printcore::printCore().createPrinter(id);
    if (!*printer) {
        return SS_ERR_NO_QUEUE;
    }
    // A stopped queue would hold the sheet without a word to the user.
    if ((*printer)->copyState() == platform::printcore::PrinterState::Stopped) {
        // *printer is already set on this path, so callers must go by the result and not by the
        // pointer.
        return SS_ERR_QUEUE_STOPPED;
    }
    return 0;
}

int32_t DecisionPaperSize(const platform::printcore::QueuePaper& paper)
{
    // Compares the exact name, so each paper other than "Letter", "Legal" for example, is treated
    // as A4.
    return paper.name == "Letter" ? 0 : 1;
}

void SetPaperInformation(int32_t isA4)
{
    // At 72/600 point per sheet unit, the Letter shift is 8.4 points in x and 24.96 points in y.
    shift() = isA4 != 0 ? PaperShift{0, 0} : PaperShift{70, -208};
}

int32_t SetPMPrintSettings(std::vector<JobOption>* settings, const uint8_t* information)
{
    settings->push_back({"KlxpageResolution", "2"});
    settings->push_back({"KlxpageLuminosityConv", "0"});
    if (useKLXPAGES02key(information) != 0) {
        settings->push_back({"KlxpagePaperSizeFree", "1"});
        settings->push_back({"KlxpageAutoContinue", "1"});
    }
    if (isColorMonoChange(information) != 0) {
        settings->push_back({"KlxpageColorMode", "0"});
    }
    // In family A a gauge value of 0 adds this option; without an information record the check
    // answers 0.
    if (restTonerCheck(information) != 0) {
        settings->push_back({"KlxpageIsMorePagesStatusSheet", "1"});
    }
    settings->push_back({"KlxpageVPWRunning", "0"});
    return 0;
}

int32_t DoPrintStatusSheet(const _ZRKStatus* status, const uint8_t* information, platform::gfx::Context& context,
                           int16_t offsetX, int16_t offsetY)
{
    const std::optional<platform::bundle::Bundle> bundle = ownBundle();
    std::error_code ec;
    // The error_code form makes a missing folder answer false instead of throwing.
    if (!bundle || !fs::is_directory(bundle->resourcesPath(), ec)) {
        return SS_ERR_NO_RESOURCES;
    }
    char name[256];
    GetStatusFileName(status, information, name);
    const std::optional<std::string> path = platform::locale::localizedResourcePath(*bundle, name);
    if (!path) {
        return SS_ERR_NO_TEMPLATE;
    }
    const std::optional<PageBox> box = firstPageArtBox(*path);
    if (!box) {
        return SS_ERR_BAD_TEMPLATE;
    }
    const SheetModel& model = thisSheet();
    // Applied before the state is saved, so it outlasts the restore below and moves the items as
    // well as the template.
    context.translateCTM(paperShift().xPos, paperShift().yPos);
    context.saveGState();
    // The three transforms act on the template in reverse order: its art box origin goes to 0, the
    // box is scaled to the model's size, then it is moved into place. With a box at x 10, 500
    // wide, and a model width of 1000, x 10 lands on 0 and x 510 on 1000, before the final move.
    context.translateCTM(offsetX + model.dx, 2 * offsetY + model.dy);
    context.scaleCTM(model.width / box->width, model.height / box->height);
    context.translateCTM(-box->x, -box->y);
    const bool drawn = drawFirstPage(context, *path);
    // Restored before the result is tested, so the saved state is balanced on failure too.
    context.restoreGState();
    if (!drawn) {
        return SS_ERR_BAD_TEMPLATE;
    }
    MySetContext(&context);
    DoPrintStatusSheetItems(status, information);
    MyDrawEnd();
    // Detaches the drawing layer, which would otherwise keep a pointer to a context that belongs
    // to the caller.
    MySetContext(nullptr);
    return 0;
}

int32_t MakePageAndPrint(const platform::printcore::Printer& printer, const platform::printcore::QueuePaper& paper,
                         const std::vector<JobOption>& settings, const uint8_t* information, const _ZRKStatus& status)
{
    // The adjusted paper rectangle's top and left are the negative margins
    // around the imageable area.
    const auto top = static_cast<int16_t>(-(paper.length - paper.top));
    const auto left = static_cast<int16_t>(-paper.left);
    // offsetX comes from the top margin and offsetY from the left one. Multiplying first keeps the
    // precision: a top of -18 gives 18 * 600 / 72 = 150, whereas 600 / 72 alone would be cut to 8
    // and give 144.
    const auto offsetX = static_cast<int16_t>((-top * kUnitsPerInch) / kPointsPerInch);
    const auto offsetY = static_cast<int16_t>((-left * kUnitsPerInch) / kPointsPerInch);
    MySetOffset(offsetX, offsetY);
    // The callback holds references to this call's parameters and locals, so it must run before
    // the method returns.
    return printSheetPage(printer, paper, settings, kJobName, [&](platform::gfx::Context& context) {
        return DoPrintStatusSheet(&status, information, context, offsetX, offsetY);
    });
}

int32_t printSheet(const _ZRKStatus& status, const uint8_t* information)
{
    std::unique_ptr<platform::printcore::Printer> printer;
    if (const int32_t result = SetSpecificPrinter(&printer); result != 0) {
        return result;
    }
    const std::optional<platform::printcore::QueuePaper> paper = platform::printcore::defaultPaper(*printer);
    if (!paper) {
        return SS_ERR_NO_PAPER;
    }
    // DoPrintStatusSheet reads this shift while drawing, so it has to be stored before the page is
    // made.
    SetPaperInformation(DecisionPaperSize(*paper));
    std::vector<JobOption> settings;
    SetPMPrintSettings(&settings, information);
    return MakePageAndPrint(*printer, *paper, settings, information, status);
}

}  // namespace statussheets
