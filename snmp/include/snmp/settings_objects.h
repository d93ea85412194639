#pragma once
// The printer's settings objects: the Printer-MIB objects under
// 1.3.6.1.2.1.43 and the private ones under the maker's enterprise arc that
// hold its default settings, each with the conversion of its answer into
// the setting's value. The command-access library and the remote panel
// read them alike.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "snmp/snmp_records.h"

namespace snmp {

struct SettingsObject {
    const char* name;  // the object's MIB name
    bool privateArc;   // under the enterprise arc, else under the Printer MIB
    std::array<uint32_t, 9> arcs;
    size_t arcCount;
    int32_t (*convert)(int32_t answer);
};

// The object of the name; nullptr for none.
const SettingsObject* settingsObject(std::string_view name);

// A GetRequest object for it: zeroed, its arcs, the NULL value type.
void fillSettingsRequest(SNMPInputObject& request, const SettingsObject& object,
                         const std::array<uint32_t, 7>& enterprise);

}  // namespace snmp
