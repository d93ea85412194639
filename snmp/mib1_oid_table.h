#pragma once
// The OID table of the class library: the requests of the base class and of
// the older private job MIB.

#include <array>
#include <cstdint>
#include <vector>

#include "snmp/snmp_records.h"

namespace snmp {

// Entries used by name. In the job tables arc 15 is the job number.
enum Mib1Entry : int {
    kEntryStatusText = 1,
    kEntryJobColumn1 = 2,
    kEntryJobStatus = 4,
    kEntryJobControl = 5,
    kEntryJobImpressions = 6,
    kEntryCounterKind = 7,
    kEntryCounterValue = 8,
    kEntryDetail1 = 10,   // detail columns 1 to 10 are entries 10 to 19
    kEntryDetail14 = 20,  // detail columns 14 to 21 are entries 20 to 27
    kEntryDetail12 = 32,
    kEntryDetail13 = 33,
    kEntryDetail22 = 34,
    kEntryCopies = 36,
};

inline constexpr int kJobArc = 15;

// The 37 entries, under the given private enterprise arcs.
std::vector<SNMPInputObject> makeMib1OidTable(const std::array<uint32_t, 7>& enterprise);

}  // namespace snmp
