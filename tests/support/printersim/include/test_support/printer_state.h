#pragma once
// What a simulated printer is and how it reports itself on every road: its
// kind, the layout of its job-language status line, its status values, and
// its answers to inquiries and default-value questions. The status values
// are kept in the host's own record, so a test sets what the host should
// end up reading; each reply writer below lays them out as the printer does
// on its wire.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/zrk_status.h"
#include "test_support/total_status_text.h"

namespace test_support {

enum class PrinterKind {
    PageLanguage,  // job-language status lines
    HostBased00,   // bare binary packets
    HostBased01,   // framed binary packets, codes 0x10, 0x11, 0x14
    HostBased02,   // framed binary packets 'Q' and 'P'; a host-based status line on the network
    HostBased03,   // sets 03 and 04: generation 02's packets, replies and status line
};

struct PrinterState {
    PrinterState();

    PrinterKind kind = PrinterKind::PageLanguage;
    // The record version of the job-language status line, which chooses its
    // layout (145 = 0x91 ...).
    int layoutVersion = 0x91;
    // What stands in front of the status line's data ("ST:" is found from
    // the line's second character on).
    std::string statusPrefix = "@ZRK STATUS CODE=";
    // The status values the printer reports.
    _ZRKStatus status;
    // Inquiry keyword -> the text of its answer behind "<keyword>=".
    std::map<std::string, std::string> answers;
    // Answers TOTALSTATUS when answers has no text for it (a family-A
    // page printer).
    std::optional<TotalStatusA> totalStatus;
    // Default-value item code ("WA", "DL" ...) -> its value ("ON", "3" ...);
    // "@ZRK DEFAULT" lines set them.
    std::map<std::string, std::string> defaults;
    // What "@ZRK PRINTERCONFIG <name> = <value>" lines set.
    std::map<std::string, std::string> config;
    // The counters and stores cleared, in order: the words of "@ZRK
    // PRINTERRESET" lines ("EXEC" also for a "DEFAULT" line that ends with
    // it), and "TONERCOUNTER", "OPCCOUNTER", "EEPROM" or "TONERCHANGE" for
    // the host-based records that ask for them.
    std::vector<std::string> resets;
    // Host-based settings records (function 0x60 twice): item -> value;
    // generation 01's standby and empty-toner pairs and generation 00's
    // standby text: code -> value.
    std::map<int, int> hostSettings;
    // The printer's own sheets printed on "@ZRK PRINT <kind>" lines, by
    // kind ("STATUSSHEET", "SUPPLYSTATUSSHEET", "COVERAGESHEET" ...).
    std::map<std::string, int> sheetsPrinted;
};

// The status line for a status request or for status reporting: the
// host-based line for generation 02, the job-language line of
// layoutVersion for a page-language printer, nothing for generations 00 and
// 01. Lines end with CR LF.
std::string statusLine(const PrinterState& printer);
// The job-language line in the layout of printer.layoutVersion.
std::string jobLanguageStatusLine(const PrinterState& printer);
// The host-based line: "@ZRK STATUS CODE=" and 228 hex digits and characters.
std::string hostBasedStatusLine(const PrinterState& printer);

// The binary reply to a request or command with the given function code in
// the printer's generation: the code, the standard status and, for the
// codes that ask for them, the configuration, settings, maintenance or USB
// identity.
std::vector<unsigned char> binaryReply(const PrinterState& printer, unsigned char code);

// The generation-02 working-status word of the status's flags; the printer
// sends it wherever its status has that word.
uint32_t workingStatusWord(const _ZRKStatus& status);

// Clears the fault flags of the status, as a printer reset does.
void resetFaults(PrinterState& printer);

}  // namespace test_support
