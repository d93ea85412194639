#pragma once
// The fake agent serving a job-monitoring-MIB printer, and a readable form
// of the job-control requests it saw.

#include <cstdio>
#include <string>
#include <vector>

#include "fake_agent.h"
#include "job_mib_fixture.h"
#include "snmp/snmp_records.h"

namespace snmp_test {

// The key that the job control table hands out: octets 8A 0B 0C 0D.
inline constexpr uint32_t kControlKey = 0x8A0B0C0D;

inline void serve(FakeAgent& agent, const std::vector<MibObject>& objects)
{
    for (const MibObject& object : objects) {
        if (object.text) {
            agent.setText(object.oid, object.octets);
        } else {
            agent.setInteger(object.oid, object.number);
        }
    }
}

// The job control table of one job: ready, with the key and support 1.
inline void serveControlTable(FakeAgent& agent, uint32_t job)
{
    for (const uint32_t column : {3u, 4u, 6u, 9u}) {
        agent.setInteger(controlOid(column, job), 0);
    }
    agent.setInteger(controlOid(2, job), 1);
    agent.setInteger(controlOid(5, job), kControlKey);
    for (const uint32_t column : {7u, 8u, 10u}) {
        agent.setText(controlOid(column, job), "");
    }
}

inline std::string hex(const std::string& octets)
{
    std::string out;
    for (const char c : octets) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
        out += digits;
    }
    return out;
}

// "get <column>", "set <column> =<integer>" or "set <column> x<hex>" for a
// request to the job control table; "other" for any other.
inline std::string describeControl(const SeenRequest& request)
{
    const Oid& oid = request.oids.at(0);
    const Oid table = privateOid({1, 5, 5, 1, 1});
    if (oid.size() != table.size() + 3 || !std::equal(table.begin(), table.end(), oid.begin())) {
        return "other";
    }
    const std::string column = std::to_string(oid[table.size()]);
    if (request.pdu != snmp::kSetRequest) {
        return "get " + column;
    }
    return "set " + column + " " +
           (request.types[0] == snmp::kTypeOctetString ? "x" + hex(request.octets[0])
                                                       : "=" + std::to_string(request.integers[0]));
}

// The requests of one whole exchange with operation op and the default
// command word "JOBC" (4A 4F 42 43), after the Sets of the lock.
inline std::vector<std::string> exchangeAfterLock(uint32_t op)
{
    return {"get 5", "set 6 =2",         "set 7 x4a4f42438a0b0c0d",      "set 8 x4a4f42438a0b0c0d",
            "get 9", "set 10 x8a0b0c0d", "set 3 =" + std::to_string(op), "set 7 x000000008a0b0c0d"};
}

}  // namespace snmp_test
