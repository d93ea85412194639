#pragma once
// A second-generation model and the strings of its bundles for the
// evaluator's texts, shared by the texts test and the monitor's bench.

#include <map>
#include <string_view>

#include "status_blocks.h"

namespace statora_test {

inline constexpr std::string_view kModelStrings = R"s("STR_1000" = "Ready";
"STR_1021" = "Warming up";
"TEXT_1021" = "Ready in ^0 minutes.";
"STR_1999" = "Unknown status";
"TEXT_11999" = "The printer reports an unknown status.";
"STR_7000" = "No answer";
"TEXT_7001" = "Check the cable.";
"STR_6001" = "Service call.";
"STR_2571" = "^0";
"TEXT_2571" = "Supplies: ^0 Replace soon.";
"STR_2572" = "Plain";
"TEXT_2572" = "Plain detail.";
"STR_4234" = "Error";
"TEXT_4234" = "Errors: ^0";
"STRN_2571_7" = "1";
"STRN_2571_8" = "1";
"STRN_2571_9" = "1";
"STRN_2571_4" = "2";
"STRN_2571_5" = "2";
"STRN_2571_6" = "2";
"STRN_-2570_1" = "<<U>>Toner low<</U>> ^0";
"STRN_-2570_2" = "Waste: ^0";
"STRN_300_7" = "Toner()";
"STRN_300_8" = "Toner()";
"STRN_300_9" = "Toner()";
"STRN_300_5" = "Box A";
"STRN_300_6" = "Box B";
"STRN_4234_1" = "1";
"STRN_-4234_1" = "Fix: ^0";
"STRN_310_1" = "jam at %@ 100%";
"TEXT_3100" = "Both: ^0";
"STRN_3100_1" = "1";
"STRN_3100_7" = "1";
"STRN_-3100_1" = "Error heading ^0";
"STRN_320_1" = "error bit";
"STRN_320_7" = "warning bit";
)s";

inline constexpr std::string_view kApplicationStrings = R"s("STR_9001" = "Status unknown";
"TEXT_9031" = " Code: ";
"STRN_137_17" = "C";
"STRN_137_18" = "M";
"STRN_137_19" = "Y";
"STRN_137_20" = "K";
"STRN_137_21" = " (";
"STRN_137_22" = ")";
"STRN_137_23" = ", ";
)s";

// Second-generation rows: bits 3 to 8 of 2571/2572 under string code -2570,
// bit texts in table 300; bit 0 of 4234's print status under -4234. Codes
// served by bit records are the ones the status table leaves out.
inline OldBlockRows textRows()
{
    OldBlockRows r = secondGenerationRows();
    r.statuses = {statusRow(1000, 99, 1, 0, 0, 0, 2101),   statusRow(1021, 99, 1, 0, 0, 0, 2101),
                  statusRow(2010, 10, 7, 128, 2, 0, 2105), statusRow(2054, 10, 3, 0, 2, 0, 2105),
                  statusRow(2019, 10, 3, 0, 2, 0, 2105),   statusRow(2566, 10, 3, 0, 2, 0, 2105),
                  statusRow(6000, 99, 8, 0, 99, 0, 2110),  statusRow(6001, 99, 8, 0, 99, 0, 2110),
                  statusRow(-1, 99, 5, 0, 99, 0, 2103),    statusRow(-20, 99, 2, 0, 0, 0, 0)};
    r.multiWarning = {multiWarningRow({2999}, {{1, 6, 5, 1, 3, 129, 0, 0}}, 55, false)};
    std::map<int, Words> bits;
    for (int b = 3; b <= 8; ++b) {
        bits[b - 3] = {static_cast<int16_t>(b), -2570, 300};
    }
    bits[16] = {0, -2570, 300};
    r.warningBits = {bitRecordRow({2571, 2572}, bits)};
    r.printStatusBits = {bitRecordRow({4234}, {{0, {0, -4234, 310}}, {16, {0, -4234, 310}}})};
    return r;
}

}  // namespace statora_test
