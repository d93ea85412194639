// The objects of the job MIBs under the standard and the private enterprise arcs.

#include "job_mib.h"

#include <algorithm>
#include <cstring>

namespace snmp::jobmib {
namespace {

// 1.3.6.1.4.1.2699.1.1.1: the job-monitoring MIB's objects.
constexpr uint32_t kJobMonitoring[] = {1, 3, 6, 1, 4, 1, 2699, 1, 1, 1};

}  // namespace

// Joins a prefix (seven enterprise arcs or the ten of kJobMonitoring) and the given arcs into a
// read object. The sum must fit kMaxArcs, as nothing checks it here; the longest call below gives
// 7 + 10 = 17.
SNMPInputObject Oids::make(bool underEnterprise, std::initializer_list<uint32_t> arcs) const
{
    // Zeroing the whole object matters: jobNumberByName leaves its padding arcs as they are set
    // here.
    SNMPInputObject object{};
    uint32_t count = 0;
    const auto append = [&](uint32_t arc) { object.Object[count++] = arc; };
    if (underEnterprise) {
        std::for_each(enterprise_.begin(), enterprise_.end(), append);
    } else {
        std::for_each(std::begin(kJobMonitoring), std::end(kJobMonitoring), append);
    }
    std::for_each(arcs.begin(), arcs.end(), append);
    object.OIDLength = count;
    object.ValueType = kTypeNull;
    return object;
}

SNMPInputObject Oids::stateColumn() const
{
    // 10 + 5 arcs make the 15 of kStateColumnArcs, which stateWalk relies on.
    return make(false, {3, 1, 1, 2, 1});
}

SNMPInputObject Oids::jobState(uint32_t job) const
{
    // The job lands at index 15, kJobArc, where walkJobStates reads it back from a row.
    return make(false, {3, 1, 1, 2, 1, job});
}

SNMPInputObject Oids::stateReasons(uint32_t job) const
{
    return make(false, {3, 1, 1, 3, 1, job});
}

SNMPInputObject Oids::impressions(uint32_t job) const
{
    return make(false, {3, 1, 1, 8, 1, job});
}

SNMPInputObject Oids::owner(uint32_t job) const
{
    return make(false, {3, 1, 1, 9, 1, job});
}

SNMPInputObject Oids::attributeInteger(uint32_t job, uint32_t type) const
{
    return make(false, {4, 1, 1, 3, 1, job, type, 1});
}

SNMPInputObject Oids::attributeOctets(uint32_t job, uint32_t type) const
{
    return make(false, {4, 1, 1, 4, 1, job, type, 1});
}

SNMPInputObject Oids::privateInteger(uint32_t job, uint32_t type) const
{
    const SNMPInputObject object = make(true, {1, 5, 7, 1, 1, 3, 1, job, type, 1});
    return type == kPrivateValue2 ? withInteger(object, 0) : object;
}

SNMPInputObject Oids::privateOctets(uint32_t job, uint32_t type) const
{
    const SNMPInputObject object = make(true, {1, 5, 7, 1, 1, 4, 1, job, type, 1});
    return type == kPrivateFlags ? withInteger(object, 0) : object;
}

SNMPInputObject Oids::control(uint32_t column, uint32_t job) const
{
    return make(true, {1, 5, 5, 1, 1, column, 1, job});
}

SNMPInputObject Oids::statusText() const
{
    return make(true, {1, 2, 2, 1, 1, 1, 4, 1});
}

std::optional<SNMPInputObject> Oids::jobNumberByName(std::string_view name) const
{
    // Checked before any arc is written: 7 + 6 table arcs plus 101 characters fill the 114
    // exactly.
    if (name.size() > kMaxJobNameLength) {
        return std::nullopt;
    }
    SNMPInputObject object = make(true, {1, 5, 2, 1, 1, 3});
    uint32_t count = object.OIDLength;
    for (const char c : name) {
        // Without the cast, a signed char such as 0xE9 would widen to 0xFFFFFFE9, far above
        // kArcLimit.
        object.Object[count++] = static_cast<unsigned char>(c);
    }
    // The rest of the 114 arcs is zero already.
    object.OIDLength = kJobNumberRequestArcs;
    return object;
}

SNMPInputObject withInteger(SNMPInputObject object, uint32_t value)
{
    object.ValueType = kTypeInteger;
    object.ValueLength = 1;
    object.Value = value;
    return object;
}

SNMPInputObject withOctets(SNMPInputObject object, const uint8_t* octets, uint32_t count)
{
    // Longer input is cut without notice, so the copy below stays inside ValueString.
    count = std::min<uint32_t>(count, kInputStringSize);
    object.ValueType = kTypeOctetString;
    object.ValueLength = count;
    // Clears what an earlier, longer value may have left behind the new octets.
    std::memset(object.ValueString, 0, sizeof object.ValueString);
    std::memcpy(object.ValueString, octets, count);
    return object;
}

Request::Request(std::initializer_list<SNMPInputObject> objects)
{
    for (const SNMPInputObject& object : objects) {
        add(object);
    }
}

Request& Request::add(const SNMPInputObject& object)
{
    // A dropped object leaves no sign for the caller, so larger reads are split over several
    // requests.
    if (array_.ObjectCount < kMaxBindings) {
        // The order of adding fixes each binding's index, and JobDetails picks its reply values by
        // that position.
        array_.Object[array_.ObjectCount++] = object;
    }
    return *this;
}

}  // namespace snmp::jobmib
