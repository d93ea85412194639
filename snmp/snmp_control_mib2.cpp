// Job operations over the job-monitoring MIB. Every OID is built in code;
// the exchanges themselves are shared with the function library.

#include "snmp/snmp_control_mib2.h"

#include <optional>

#include "job_mib_ops.h"

using namespace snmp;
using namespace snmp::jobmib;

namespace {

// Stands for no count, so that a job with 0 sheets can be told from one whose count was not given.
constexpr uint32_t kNoSheetCount = 0xFFFFFFFF;
constexpr uint32_t kCancel = 1;

// Built anew in each operation, so a change of settings applies from the next call on.
Oids oidsOf(const Settings& settings)
{
    return Oids(privateEnterpriseArc(settings));
}

// A control object's round trip as the shared operations call it: over the
// caller's transport, or over the thread's for the status list.
struct RoundTrip {
    // A reference, so a RoundTrip must not outlive its control object; the operations below keep
    // it as a local.
    SNMPControl& control;
    // Must be true for work done on the polling thread, which has its own exchange function.
    bool onThread = false;

    int operator()(SNMPInputArray* request, SNMPPacket* reply, int16_t pdu) const
    {
        return onThread ? control.SNMPDoObjectThread(request, reply, pdu, nullptr)
                        : control.SNMPDoObject(request, reply, pdu, nullptr);
    }
};

// Any job number can be asked for: it is one arc, and the coder refuses
// what cannot be encoded.
bool anyJob(uint32_t)
{
    return true;
}

}  // namespace

SNMPControlMib2::~SNMPControlMib2()
{
    // The thread started by the base class calls this class's SNMPGetStatusJobList, so it has to
    // end before the derived part is destroyed.
    stopPolling();
}

// Walks the job states over the thread's transport and completes each record with forStatus. It
// returns 0 however the walk ends, so a short list is not reported as an error.
short SNMPControlMib2::SNMPGetStatusJobList(SNMPList* list, SNMPCallback)
{
    list->clear();
    const Oids oids = oidsOf(settings());
    RoundTrip roundTrip{*this, true};
    JobDetails<SNMPPacket, RoundTrip> details(roundTrip, oids, {});
    ColumnWalk walk = stateWalk(oids);
    SNMPPacket row;
    const auto getNext = [&](SNMPInputArray* request) { return roundTrip(request, &row, kGetNextRequest); };
    while (walk.next(getNext, row) == WalkStep::Row) {
        SNMPStatusJobList record{};
        record.JobNo = row.Object[0].Object[kJobArc];
        record.JobStatus = static_cast<int16_t>(row.Object[0].ValueLong);
        // Leaving before the append keeps the half-filled record out; the jobs already appended
        // remain.
        if (details.forStatus(record.JobNo, record) != 0) {
            break;
        }
        list->append(&record);
    }
    return 0;
}

// Hands the walk to walkJobStates with two hooks: beforeStep runs the caller's callback, and onRow
// reads one job's details and appends the record.
short SNMPControlMib2::SNMPGetJobList(SNMPList* list, SNMPCallback callback)
{
    list->clear();
    const Oids oids = oidsOf(settings());
    RoundTrip roundTrip{*this};
    JobDetails<SNMPPacket, RoundTrip> details(
        roundTrip, oids, {.nameMode = JobNameMode != 0, .reserve = ReserveJob != 0, .userIdLast = true});
    // The callback may be null, so it is wrapped in a function that can be called in either case.
    const auto beforeStep = [callback] {
        if (callback != nullptr) {
            callback();
        }
    };
    const auto onRow = [&](uint32_t jobNo, const SNMPPacket& row) -> std::optional<int> {
        SNMPJobList record{};
        record.JobNo = jobNo;
        record.JobStatus = static_cast<int16_t>(row.Object[0].ValueLong);
        // A job whose details cannot be read gives kRequestFailed and is not appended; nullopt is
        // returned only after a record has gone into the list.
        if (details.forList(jobNo, record) != 0) {
            return kRequestFailed;
        }
        list->append(&record);
        return std::nullopt;
    };
    return static_cast<short>(walkJobStates<SNMPPacket>(roundTrip, oids, beforeStep, onRow));
}

short SNMPControlMib2::SNMPGetJobInfo(uint32_t job, SNMPJobList* info, SNMPCallback)
{
    const Oids oids = oidsOf(settings());
    RoundTrip roundTrip{*this};
    JobDetails<SNMPPacket, RoundTrip> details(roundTrip, oids,
                                              {.nameMode = JobNameMode != 0, .reserve = ReserveJob != 0});
    // Saved across the clearing of the record, so that one record in a caller's chain can be
    // refreshed without losing those after it.
    SNMPJobList* const next = info->Next;
    *info = SNMPJobList{};
    info->Next = next;
    info->JobNo = job;
    return static_cast<short>(details.forInfo(job, *info));
}

// Reads the job's flags first, because they decide which attribute holds the count. A failed
// exchange returns kRequestFailed, while an error status in either reply returns 0 and leaves
// total at kNoSheetCount.
short SNMPControlMib2::SNMPGetTotalSheets(uint32_t job, uint32_t* total, SNMPCallback)
{
    const Oids oids = oidsOf(settings());
    SNMPPacket reply;
    const auto get = [&](const SNMPInputObject& object) {
        Request request{object};
        return SNMPDoObject(request.get(), &reply, kGetRequest, nullptr);
    };
    *total = kNoSheetCount;
    if (get(oids.privateOctets(job, kPrivateFlags)) != 0) {
        return kRequestFailed;
    }
    if (reply.ErrorStatus != kNoError) {
        return 0;
    }
    // Only the top bit of the first flag octet matters: 0x80 and 0xC1 select
    // kAttrMediumSizeConsumed, 0x7F selects kAttrSheetsCompleted.
    const uint32_t type = (reply.Object[0].ValueString[0] & 0x80) != 0 ? kAttrMediumSizeConsumed : kAttrSheetsCompleted;
    if (get(oids.attributeInteger(job, type)) != 0) {
        return kRequestFailed;
    }
    if (reply.ErrorStatus == kNoError) {
        *total = reply.Object[0].ValueLong;
    }
    return 0;
}

short SNMPControlMib2::SNMPJobCancel(uint32_t job)
{
    return SNMPJobControl(job, kCancel);
}

short SNMPControlMib2::SNMPJobControl(uint32_t job, uint32_t operation)
{
    RoundTrip roundTrip{*this};
    return static_cast<short>(
        jobControl<SNMPPacket>(roundTrip, oidsOf(settings()), job, operation, settings().commandWord));
}

// With set at 0 this reads the copies attribute of job into copies, and index is not used.
// Otherwise it reads the flags of index and then writes copies to job, so setting takes two
// exchanges.
short SNMPControlMib2::SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t index)
{
    const Oids oids = oidsOf(settings());
    SNMPPacket reply;
    // True only when the exchange worked and the reply has no error status. All calls share reply,
    // so what is needed from it must be taken before the next call.
    const auto exchange = [&](int16_t pdu, const SNMPInputObject& object) {
        Request request{object};
        return SNMPDoObject(request.get(), &reply, pdu, nullptr) == 0 && reply.ErrorStatus == kNoError;
    };
    if (set == 0) {
        *copies = 1;
        if (!exchange(kGetRequest, oids.attributeInteger(job, kAttrCopiesRequested))) {
            return kRequestFailed;
        }
        *copies = reply.Object[0].ValueLong;
        return 0;
    }
    // The flags of the job in index say which column takes the copies.
    if (!exchange(kGetRequest, oids.privateOctets(index, kPrivateFlags))) {
        return kRequestFailed;
    }
    // The column is settled here, before the Set below overwrites the flags in reply.
    const uint32_t column = (reply.Object[0].ValueString[0] & 0x80) != 0 ? kPrivateCopiesWide : kPrivateCopies;
    return exchange(kSetRequest, withInteger(oids.privateInteger(job, column), *copies)) ? 0 : kRequestFailed;
}

short SNMPControlMib2::SNMPGetJobNumber(uint8_t* name, uint32_t* job)
{
    RoundTrip roundTrip{*this};
    return static_cast<short>(
        jobNumberByName<SNMPPacket>(roundTrip, oidsOf(settings()), reinterpret_cast<const char*>(name), *job));
}

short SNMPControlMib2::SNMPGetRelationJobNo(uint32_t hostJob, uint32_t* job, SNMPCallback)
{
    RoundTrip roundTrip{*this};
    // anyJob accepts each number it is given, so this call turns no job away by its number.
    return static_cast<short>(relationJobNo<SNMPPacket>(roundTrip, oidsOf(settings()), hostJob, *job, anyJob));
}

void SNMPControlMib2::SetJobNameMibMode(uint8_t mode)
{
    // Stored as 0 or 1, so a mode of 5 becomes 1. SNMPGetJobList and SNMPGetJobInfo read it at the
    // start of a call, so a change affects the next one.
    JobNameMode = mode != 0 ? 1 : 0;
}

short SNMPControlMib2::SNMPGetControlSupport(uint32_t index, uint32_t* support)
{
    *support = 0;
    // support is already 0 at this point, so a failed request leaves it at 0 along with the error
    // result.
    SNMPPacket reply;
    Request request{oidsOf(settings()).control(kControlSupport, index)};
    if (SNMPDoObject(request.get(), &reply, kGetRequest, nullptr) != 0 || reply.ErrorStatus != kNoError) {
        return kRequestFailed;
    }
    *support = reply.Object[0].ValueLong;
    return 0;
}
