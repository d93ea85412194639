#pragma once
// The objects of the job-monitoring MIB and of the maker's newer private job
// tables, as both SNMP libraries ask for them. A job's instance is one arc,
// the printer's job number.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "snmp/snmp_records.h"

namespace snmp::jobmib {

using EnterpriseArcs = std::array<uint32_t, 7>;

// The job number's arc in the job-monitoring MIB's job rows (jmJobState.1.n).
inline constexpr int kJobArc = 15;
// Arcs of the state column's request (jmJobState.1) and of a row.
inline constexpr uint32_t kStateColumnArcs = 15;
inline constexpr uint32_t kStateRowArcs = 16;
// The job-number table: its own arcs, and the whole request by name.
inline constexpr uint32_t kJobNumberTableArcs = 13;
inline constexpr uint32_t kJobNumberRequestArcs = 114;
inline constexpr size_t kMaxJobNameLength = kJobNumberRequestArcs - kJobNumberTableArcs;

// Job state of a held job.
inline constexpr uint32_t kStatePendingHeld = 4;

// Standard job attribute types.
inline constexpr uint32_t kAttrJobName = 23;
inline constexpr uint32_t kAttrOriginatingHost = 29;
inline constexpr uint32_t kAttrDocumentName = 35;
inline constexpr uint32_t kAttrJobHold = 52;
inline constexpr uint32_t kAttrCopiesRequested = 90;
inline constexpr uint32_t kAttrSheetsCompleted = 151;
inline constexpr uint32_t kAttrMediumSizeConsumed = 175;

// The maker's attribute types.
inline constexpr uint32_t kPrivateValue2 = 2;
inline constexpr uint32_t kPrivateText3 = 3;
inline constexpr uint32_t kPrivateOsName = 13;
inline constexpr uint32_t kPrivateUserId = 15;
inline constexpr uint32_t kPrivateText16 = 16;
inline constexpr uint32_t kPrivateTitle = 17;
inline constexpr uint32_t kPrivateHostJob = 203;
inline constexpr uint32_t kPrivateKind303 = 303;
inline constexpr uint32_t kPrivateValue312 = 312;
inline constexpr uint32_t kPrivateValue313 = 313;
inline constexpr uint32_t kPrivateFlags = 401;  // the top bit of its first octet is read
inline constexpr uint32_t kPrivateCopiesWide = 402;
inline constexpr uint32_t kPrivateCopies = 403;

// Columns of the job control table.
inline constexpr uint32_t kControlSupport = 2;
inline constexpr uint32_t kControlOperation = 3;
inline constexpr uint32_t kControlLock = 4;
inline constexpr uint32_t kControlKey = 5;
inline constexpr uint32_t kControlConfirm = 6;
inline constexpr uint32_t kControlCommand = 7;
inline constexpr uint32_t kControlCommandCopy = 8;
inline constexpr uint32_t kControlReady = 9;
inline constexpr uint32_t kControlKeyEcho = 10;

// Builds the request objects under the maker's private enterprise arcs.
class Oids {
public:
    explicit Oids(const EnterpriseArcs& enterprise) : enterprise_(enterprise) {}

    // jmJobState.1, the start of every job walk.
    SNMPInputObject stateColumn() const;
    // jmJobState, jmJobStateReasons1, jmJobImpressionsCompleted, jmJobOwner .1.job
    SNMPInputObject jobState(uint32_t job) const;
    SNMPInputObject stateReasons(uint32_t job) const;
    SNMPInputObject impressions(uint32_t job) const;
    SNMPInputObject owner(uint32_t job) const;
    // jmAttributeValueAsInteger / AsOctets .1.job.type.1
    SNMPInputObject attributeInteger(uint32_t job, uint32_t type) const;
    SNMPInputObject attributeOctets(uint32_t job, uint32_t type) const;
    // The maker's attribute type of a job as a number or as octets. Reads of
    // attributes 2 and 401 carry an INTEGER 0, as the printers expect.
    SNMPInputObject privateInteger(uint32_t job, uint32_t type) const;
    SNMPInputObject privateOctets(uint32_t job, uint32_t type) const;
    // Column of the job control table for a job.
    SNMPInputObject control(uint32_t column, uint32_t job) const;
    // The printer's status text.
    SNMPInputObject statusText() const;
    // The job-number table's arcs, one arc per character of the name, then
    // zero arcs up to 114; nothing for a name over 101 characters.
    std::optional<SNMPInputObject> jobNumberByName(std::string_view name) const;

private:
    SNMPInputObject make(bool underEnterprise, std::initializer_list<uint32_t> arcs) const;

    EnterpriseArcs enterprise_;
};

// The object with an INTEGER value to send.
SNMPInputObject withInteger(SNMPInputObject object, uint32_t value);
// The object with an OCTET STRING of count octets (at most 16) to send.
SNMPInputObject withOctets(SNMPInputObject object, const uint8_t* octets, uint32_t count);

// One request of up to ten objects; objects past the tenth are dropped.
class Request {
public:
    Request() = default;
    Request(std::initializer_list<SNMPInputObject> objects);
    Request& add(const SNMPInputObject& object);
    SNMPInputArray* get() { return &array_; }

private:
    SNMPInputArray array_{};
};

}  // namespace snmp::jobmib
