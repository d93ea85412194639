// The status sheet's route for a model and the text the sheet is given.

#include "panel/sheet_route.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "common/launch_event.h"
#include "platform/base/utf8_text.h"

namespace panel {

namespace {

// Decides how a model's status sheet is produced and prepares the data for the plug-in or
// application that draws it. chooseSheetRoute picks the route from the model's flags, choiceRows
// lists the sheets a model offers, and sheetLaunchRecord fills the launch record, using
// copyStatusInfo for the status text. The functions share no state.
constexpr uint32_t kChoiceBit = 1u << 0;
constexpr uint32_t kPrinterDrawsBit = 1u << 4;
constexpr int16_t kUSB = 1;
constexpr int32_t kLengthWordBytes = 4;

}  // namespace

SheetRoute chooseSheetRoute(const SheetModel& model, bool litePanel)
{
    // The choice bit is tested first and overrides everything below; the lite panel goes straight
    // to the printer's sheet.
    if ((model.variation & kChoiceBit) != 0) {
        return litePanel ? SheetRoute::PrinterSheet : SheetRoute::ChoiceSheet;
    }
    if (model.hostBased && !model.s03) {
        return SheetRoute::PluginOnly;
    }
    // A host-based model arriving here has s03 set. With variation 0 it is host drawn; with 0x10
    // the printer draws its own sheet.
    if ((model.hostBased || model.statusSheetSupport) && (model.variation & kPrinterDrawsBit) == 0) {
        return SheetRoute::HostDrawn;
    }
    return SheetRoute::PrinterSheet;
}

std::vector<ChoiceRow> choiceRows(uint32_t variation)
{
    static constexpr ChoiceRow kRows[] = {
        {"STRING_ConfigurationSheet", 2},
        {"STRING_SuppliesSheet", 3},
        {"STRING_UsageHistorySheet", 4},
        {"STRING_UsageHistorySheet", 4},
    };
    std::vector<ChoiceRow> rows;
    // Bit n selects row n - 1, so 0x06 gives the configuration and supplies sheets. Bits 3 and 4
    // both add the usage history row.
    for (size_t bit = 1; bit <= std::size(kRows); ++bit) {
        if ((variation & (1u << bit)) != 0) {
            rows.push_back(kRows[bit - 1]);
        }
    }
    return rows;
}

void copyStatusInfo(uint8_t (&statusInfo)[512], const char* text, int32_t textBytes, int16_t ioType)
{
    std::memset(statusInfo, 0, sizeof statusInfo);
    if (text == nullptr || textBytes <= 0) {
        return;
    }
    int32_t from = 0;
    int32_t limit = textBytes;
    if (ioType != kUSB) {
        if (textBytes < kLengthWordBytes) {
            return;
        }
        int32_t length = 0;
        std::memcpy(&length, text, sizeof length);
        from = kLengthWordBytes;
        // Text that did not come over USB starts with a four-byte length. It is held within what
        // was received: with 100 bytes and a length of 200, 96 are used, and a negative length
        // gives 0.
        limit = std::clamp(length, 0, textBytes - kLengthWordBytes);
    }
    const char* start = text + from;
    // One byte stays free, so the zeroed field always ends in a null.
    const auto most = static_cast<size_t>(std::min<int32_t>(limit, sizeof statusInfo - 1));
    std::memcpy(statusInfo, start, strnlen(start, most));
}

_LaunchParam3 sheetLaunchRecord(const SheetPrinter& printer, const char* text, int32_t textBytes)
{
    _LaunchParam3 record{};
    record.Mode = 0;
    record.ID = printer.id;
    platform::base::copyToField(record.PrinterName, printer.printerName);
    platform::base::copyToField(record.PrinterQueueName, printer.queueName);
    platform::base::copyToField(record.PrinterNameIOType, printer.nameIOType);
    platform::base::copyToField(record.EntityName, printer.entityName);
    record.PIOXType = printer.ioType;
    record.Signature = kernova::launch::kStatusSheetSignature;
    copyStatusInfo(record.StatusInfo, text, textBytes, printer.ioType);
    return record;
}

}  // namespace panel
