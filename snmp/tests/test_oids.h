#pragma once
// OIDs as the tests write them.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "snmp/snmp_settings.h"

namespace snmp_test {

using Oid = std::vector<uint32_t>;

// Under the private enterprise arcs of the default settings.
inline Oid privateOid(std::initializer_list<uint32_t> rest)
{
    const auto arcs = snmp::privateEnterpriseArc(snmp::Settings{});
    Oid oid(arcs.begin(), arcs.end());
    oid.insert(oid.end(), rest.begin(), rest.end());
    return oid;
}

// Under the job-monitoring MIB (1.3.6.1.4.1.2699.1.1.1).
inline Oid jmOid(std::initializer_list<uint32_t> rest)
{
    Oid oid = {1, 3, 6, 1, 4, 1, 2699, 1, 1, 1};
    oid.insert(oid.end(), rest.begin(), rest.end());
    return oid;
}

}  // namespace snmp_test
