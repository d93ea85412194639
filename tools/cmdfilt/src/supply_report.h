#pragma once
// The supply-level report for the scheduler: the printer's supplies as the
// status string library lists them, written as "ATTR: marker-..." lines on
// standard error, from which the scheduler sets the queue's marker
// attributes.

#include <cstdint>
#include <string>

#include "common/zrk_status.h"
#include "modeltables/capability_record.h"
#include "statuslib/statlet.h"

namespace cmdfilt {

// One reported marker.
struct OutPutInfo {
    char color[16];  // '#' and six hexadecimal digits
    int32_t levels;  // percent; the library's negative codes as they came
    char name[128];  // at most kMarkerNameBytes bytes of the display name
    char type[64];   // the scheduler's marker type keyword
};

// Room for every supply a status record can show, the thirteenth included.
inline constexpr int kMaxMarkers = kVPSTMaxSupplies;
// The longest name kept, cut on a UTF-8 character boundary.
inline constexpr size_t kMarkerNameBytes = sizeof(OutPutInfo::name) - 1;

// Lists the record's supplies through getSupplyLevel (its result is not
// looked at: a failing library hides every entry) and writes the report.
// 0 when written; -1 for a null record, with nothing written.
int doReportLevels(const _TabrixEnvironment* environment, _ZRKStatus* status, const char* queue, int printerID,
                   int interfaceType);

// The entries to be shown, in list order, as consecutive markers in out
// (room for kMaxMarkers); *count becomes their number, 0 when mCount is
// below 1. At most kMaxMarkers entries are looked at.
void setOutPutInfo(const VPST_InfoArray* info, OutPutInfo* out, int* count);

// Writes "ATTR: \n" and, for 1 to kMaxMarkers markers, markerLine; each is
// flushed at once.
void doOutputInfo(const OutPutInfo* out, int count);

// "ATTR: marker-colors=... marker-levels=... marker-message=' '
// marker-names=...,... marker-types=...\n" for count markers (1 to
// kMaxMarkers). Each name is escaped so that the scheduler keeps it whole as
// one value, with ';' for a comma and a blank for a control character.
std::string markerLine(const OutPutInfo* out, int count);

}  // namespace cmdfilt
