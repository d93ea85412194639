#pragma once
// A printer with jobs in the job-monitoring MIB and the maker's newer
// private job tables, or in the maker's older private job MIB, as a list of
// objects that the fake agent and snmpd both serve. Texts are "<what><job>"
// so that a test sees where a field came from.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "test_oids.h"

namespace snmp_test {

struct JobSpec {
    uint32_t number;
    uint32_t state = 3;      // processing; 4 is pendingHeld
    uint32_t hostJob = 0;    // attribute 203
    uint32_t hold = 4;       // jobHold
    bool wideFlags = false;  // attribute 401 starts with its top bit set
};

struct MibObject {
    Oid oid;
    bool text;
    uint32_t number;
    std::string octets;
};

// The job control table's column c for job n.
inline Oid controlOid(uint32_t column, uint32_t job)
{
    return privateOid({1, 5, 5, 1, 1, column, 1, job});
}

// Objects of the jobs, in no particular order.
inline std::vector<MibObject> jobMibObjects(const std::vector<JobSpec>& jobs)
{
    std::vector<MibObject> objects;
    const auto integer = [&](Oid oid, uint32_t value) { objects.push_back({std::move(oid), false, value, {}}); };
    const auto text = [&](Oid oid, std::string value) {
        objects.push_back({std::move(oid), true, 0, std::move(value)});
    };
    for (const JobSpec& job : jobs) {
        const uint32_t n = job.number;
        const std::string j = std::to_string(n);
        integer(jmOid({3, 1, 1, 2, 1, n}), job.state);
        integer(jmOid({3, 1, 1, 3, 1, n}), 0x1000 + n);
        integer(jmOid({3, 1, 1, 8, 1, n}), 10 * n);
        text(jmOid({3, 1, 1, 9, 1, n}), "owner" + j);
        text(jmOid({4, 1, 1, 4, 1, n, 23, 1}), "jobName" + j);
        text(jmOid({4, 1, 1, 4, 1, n, 29, 1}), "host" + j);
        text(jmOid({4, 1, 1, 4, 1, n, 35, 1}), "document" + j);
        integer(jmOid({4, 1, 1, 3, 1, n, 52, 1}), job.hold);
        integer(jmOid({4, 1, 1, 3, 1, n, 90, 1}), 2 + n);
        integer(jmOid({4, 1, 1, 3, 1, n, 151, 1}), 100 + n);
        integer(jmOid({4, 1, 1, 3, 1, n, 175, 1}), 300 + n);
        const auto privateInteger = [&](uint32_t type, uint32_t value) {
            integer(privateOid({1, 5, 7, 1, 1, 3, 1, n, type, 1}), value);
        };
        const auto privateText = [&](uint32_t type, const std::string& value) {
            text(privateOid({1, 5, 7, 1, 1, 4, 1, n, type, 1}), value);
        };
        privateInteger(2, 200 + n);
        privateInteger(203, job.hostJob);
        privateInteger(303, 4);
        privateInteger(312, 312000 + n);
        privateInteger(313, 313000 + n);
        privateInteger(402, 1);
        privateInteger(403, 1);
        privateText(3, "attr3job" + j);
        privateText(13, "os" + j);
        privateText(15, "userId" + j);
        privateText(16, "attr16job" + j);
        privateText(17, "title" + j);
        privateText(401, job.wideFlags ? std::string("\x80\x01", 2) : std::string("\x01\x01", 2));
    }
    return objects;
}

// A job of the older private job MIB: its rows in the job table (column 1
// holds the number, 10 the state, 16 the impressions, 28 the copies, 12 the
// control), the detail columns 1 to 22 as texts "c<column>j<number>", and
// its counters (kind, value) in the counter table.
inline std::vector<MibObject> mib1JobObjects(uint32_t number, uint32_t state = 3, uint32_t impressions = 0,
                                             const std::vector<std::pair<uint32_t, uint32_t>>& counters = {})
{
    const uint32_t n = number;
    std::vector<MibObject> objects = {
        {privateOid({1, 2, 2, 38, 2, 1, 1, 1, n}), false, n, {}},
        {privateOid({1, 2, 2, 38, 2, 1, 10, 1, n}), false, state, {}},
        {privateOid({1, 2, 2, 38, 2, 1, 12, 1, n}), false, 0, {}},
        {privateOid({1, 2, 2, 38, 2, 1, 16, 1, n}), false, impressions, {}},
        {privateOid({1, 2, 2, 38, 2, 1, 28, 1, n}), false, 1, {}},
    };
    for (uint32_t column = 1; column <= 22; ++column) {
        objects.push_back({privateOid({1, 2, 2, 38, 6, 1, column, 1, n}), true, 0,
                           "c" + std::to_string(column) + "j" + std::to_string(n)});
    }
    uint32_t k = 1;
    for (const auto& [kind, value] : counters) {
        objects.push_back({privateOid({1, 2, 2, 38, 4, 1, 4, 1, n, k}), false, kind, {}});
        objects.push_back({privateOid({1, 2, 2, 38, 4, 1, 5, 1, n, k}), false, value, {}});
        ++k;
    }
    return objects;
}

}  // namespace snmp_test
