// The printer's own sheets.

#include "panel/sheet_commands.h"

#include "cmdaccess/entrances.h"
#include "cmdaccess/module_type.h"

namespace panel {

namespace {

// Maps a sheet kind to the text command that makes the printer print that sheet, and sends it to a
// queue for the remote panel module.
constexpr int32_t kUnusedKind = 2;

}  // namespace

std::string_view printerSheetCommand(int16_t kind)
{
    switch (kind) {
    case 1:
    case 2:
        return "\x1b\x01@ZRK PRINT STATUSSHEET\r\n";
    case 3:
        return "\x1b\x01@ZRK PRINT SUPPLYSTATUSSHEET\r\n";
    case 4:
        return "\x1b\x01@ZRK PRINT COVERAGESHEET\r\n";
    default:
        return {};
    }
}

int16_t rcpPrintStatusSheet2(_ZRKStatus* status, const char* queue, int16_t kind)
{
    const std::string_view command = printerSheetCommand(kind);
    if (command.empty()) {
        // An unknown kind sends nothing and returns 0, the same result printKind takes as no
        // failure.
        return 0;
    }
    return static_cast<int16_t>(sendCommandToPrinterForModuleType(
        status, queue, kUnusedKind, command.data(), static_cast<int32_t>(command.size()), kModuleTypeRemotePanel));
}

}  // namespace panel
