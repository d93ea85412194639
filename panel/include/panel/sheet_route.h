#pragma once
// How a status sheet is made for a model, the one decision of the remote
// panel and the lite panel, and the status text handed to the sheet.

#include <cstdint>
#include <vector>

#include "common/launch_params.h"

#include <cstddef>
#include <string>

namespace panel {

enum class SheetRoute {
    ChoiceSheet,   // the user picks the printer-printed kinds (remote panel)
    PluginOnly,    // host-based without S03: the sheet program, no total status
    HostDrawn,     // the sheet program with the total-status text
    PrinterSheet,  // the printer prints kind 1 itself
};

struct SheetModel {
    bool hostBased = false;           // mHostbasedPrinter = 1
    bool s03 = false;                 // mKLXPAGES03Support set
    bool statusSheetSupport = false;  // RCPStatusSheetSupport = 1
    uint32_t variation = 0;           // RCPStatusSheetVariation
};

// The lite panel has no choice sheet: bit 0 sends it to the printer's sheet.
SheetRoute chooseSheetRoute(const SheetModel& model, bool litePanel);

// A row of the choice sheet: the string key of its title and the sheet kind
// the printer is asked for.
struct ChoiceRow {
    const char* titleKey;
    int16_t kind;
};

// The rows for bits 1 to 4 of the variation, in that order (bits 3 and 4
// both give a usage-history row); the sheet shows four rows, the others
// empty and disabled.
std::vector<ChoiceRow> choiceRows(uint32_t variation);

// The total-status text for the launch record's StatusInfo: from the first
// byte over USB (I/O type 1), else behind the reply's 32-bit length word
// and no longer than it says; at most 511 bytes, zero-filled behind.
void copyStatusInfo(uint8_t (&statusInfo)[512], const char* text, int32_t textBytes, int16_t ioType);

// The printer a sheet is made for.
struct SheetPrinter {
    int32_t id = 0;
    int16_t ioType = 0;
    std::string printerName;  // the queue, UTF-8
    std::string queueName;    // the queue the sheet is printed on
    std::string nameIOType;   // the display name
    std::string entityName;
};

// The sheet's launch record, host order: mode 0, the printer's names cut
// on a character boundary to their fields less one byte, the status text
// (copyStatusInfo), signature 'Esta'.
_LaunchParam3 sheetLaunchRecord(const SheetPrinter& printer, const char* text, int32_t textBytes);

}  // namespace panel
