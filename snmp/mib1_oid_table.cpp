/*
 * Expands short arc lists into a table of ready-made request objects. Each spec becomes one entry,
 * in the order the specs were added, with the enterprise arcs put in front when it is private.
 * Users pick entries by the fixed indexes of Mib1Entry, so inserting or removing a spec anywhere
 * but at the end shifts the entries behind it.
 */
#include "mib1_oid_table.h"

namespace snmp {
namespace {

struct EntrySpec {
    bool privateArc;  // the arcs follow the enterprise arcs
    std::vector<uint32_t> arcs;
    uint32_t integerValue = 0;  // non-zero: an INTEGER of length 1
};

// The older job MIB: P.1.2.2.38.<table>.1.<column>.1.<job>
EntrySpec jobTable(uint32_t table, uint32_t column)
{
    // Seven enterprise arcs and these nine make 16, so the last 1 lands at index 15, kJobArc,
    // where the job number goes.
    return {true, {1, 2, 2, 38, table, 1, column, 1, 1}};
}

}  // namespace

std::vector<SNMPInputObject> makeMib1OidTable(const std::array<uint32_t, 7>& enterprise)
{
    std::vector<EntrySpec> specs = {
        {false, {1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 3, 1}},
        {true, {1, 2, 2, 1, 1, 1, 4, 1}},
        {true, {1, 2, 2, 38, 2, 1, 1}},
        jobTable(2, 2),
        jobTable(2, 10),
        {true, {1, 2, 2, 38, 2, 1, 12, 1, 1}, 1},
        jobTable(2, 16),
        jobTable(4, 4),
        jobTable(4, 5),
        {true, {1, 2, 2, 38, 6, 1, 1}},
    };
    // Ten specs come before this loop, so column 1 becomes entry 10 and column 10 entry 19, as
    // kEntryDetail1 expects.
    for (uint32_t column = 1; column <= 10; ++column) {
        specs.push_back(jobTable(6, column));
    }
    for (uint32_t column = 14; column <= 21; ++column) {
        specs.push_back(jobTable(6, column));
    }
    specs.push_back(jobTable(6, 5));
    specs.push_back({true, {1, 1, 3, 1, 8, 1, 1, 2, 7, 7, 0, 4, 112, 0, 1, 0}});
    specs.push_back({true, {1, 1, 3, 1, 8, 1, 1, 2, 5, 7, 0, 2, 113, 0}});
    specs.push_back({true, {1, 1, 3, 1, 8, 1, 1, 2, 7, 7, 0, 4, 115, 0, 5, 0}});
    specs.push_back(jobTable(6, 12));
    specs.push_back(jobTable(6, 13));
    specs.push_back(jobTable(6, 22));
    specs.push_back(jobTable(7, 2));
    specs.push_back({true, {1, 2, 2, 38, 2, 1, 28, 1, 1}, 1});

    // The elements start out value-initialised, and only the arcs in use are written below.
    std::vector<SNMPInputObject> table(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        SNMPInputObject& entry = table[i];
        uint32_t count = 0;
        if (specs[i].privateArc) {
            for (const uint32_t arc : enterprise) {
                entry.Object[count++] = arc;
            }
        }
        for (const uint32_t arc : specs[i].arcs) {
            entry.Object[count++] = arc;
        }
        entry.OIDLength = count;
        entry.ValueType = specs[i].integerValue != 0 ? kTypeInteger : kTypeNull;
        entry.ValueLength = specs[i].integerValue != 0 ? 1 : 0;
        entry.Value = specs[i].integerValue;
    }
    return table;
}

}  // namespace snmp
