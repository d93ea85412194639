// Job operations of the function library over the job-monitoring MIB. Lists
// are chains of separately allocated records that the caller frees with
// the dispose functions.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "job_mib_ops.h"
#include "netquery_session.h"

using namespace snmp;
using namespace snmp::jobmib;
using netquery::SNMPPacket;
using platform::core::kParamErr;

namespace {

// Stored jobs are read for every handle of the process.
std::atomic<uint8_t> gEnableReserveJob{0};

constexpr int kCancel = 1;

// Detail requests place the job number as a 16-bit signed value; other job
// numbers are refused rather than sent in a malformed OID.
bool canAskInDetail(uint32_t job)
{
    // Zero is refused, and so is a negative int from the C interface: cast to unsigned, -1 becomes
    // 4294967295.
    return job >= 1 && job <= 32767;
}

// Gives the job MIB templates a callable that hides the session. It holds a reference, so the
// handle must outlive it.
struct RoundTrip {
    SNMPHandle& handle;
    int operator()(SNMPInputArray* request, SNMPPacket* reply, int16_t pdu) const
    {
        return netquery::roundTrip(handle, request, reply, pdu);
    }
};

DetailOptions detailOptions()
{
    // The flag is read once, when the options are built, so a later change counts only for calls
    // that build new options.
    return {.nameMode = false, .reserve = gEnableReserveJob.load() != 0, .userIdLast = false};
}

// Frees a chain of records.
template <class Record>
struct ChainDeleter {
    // The next pointer is read before the record is freed at the end of each pass. Walking in a
    // loop keeps the stack flat however long the chain is. Records must come from plain new, as in
    // Chain::append.
    void operator()(Record* record) const
    {
        while (record != nullptr) {
            std::unique_ptr<Record> freed(record);
            record = freed->Next;
        }
    }
};

// Owns the records of a list until they are handed to the caller.
template <class Record>
class Chain {
public:
    // A new zeroed record at the end; null when it cannot be allocated.
    Record* append()
    {
        std::unique_ptr<Record> record(new (std::nothrow) Record{});
        Record* const added = record.get();
        if (added == nullptr) {
            return nullptr;
        }
        // The first record becomes the owned head and later ones hang on the tail. Linking happens
        // at once, so a record whose row fails afterwards is still freed with the chain.
        if (tail_ == nullptr) {
            head_.reset(record.release());
        } else {
            tail_->Next = record.release();
        }
        tail_ = added;
        return added;
    }
    // Ownership passes to the caller, but tail_ keeps pointing at the last record, so nothing may
    // be appended after this.
    Record* release() { return head_.release(); }

private:
    std::unique_ptr<Record, ChainDeleter<Record>> head_;
    // Not owning; it lets append work without walking the chain.
    Record* tail_ = nullptr;
};

// Counts the rows of a walk: 0, or the failed round trip's result.
int countRows(SNMPHandle& handle, ColumnWalk walk, int& count)
{
    RoundTrip roundTrip{handle};
    SNMPPacket row;
    // The reply goes into the same packet that walk.next is given, which is how the walk sees the
    // row it has just fetched.
    const auto getNext = [&](SNMPInputArray* request) { return roundTrip(request, &row, kGetNextRequest); };
    for (;;) {
        switch (walk.next(getNext, row)) {
        case WalkStep::Row:
            ++count;
            break;
        case WalkStep::Failed:
            return walk.result();
        case WalkStep::ErrorStatus:
        case WalkStep::End:
            // An error status ends the walk like the last row does, because an SNMP agent may
            // answer a GetNext past its last object that way. The rows counted so far stand.
            return 0;
        }
    }
}

// One GetRequest: true when it came back without an error status.
bool get(SNMPHandle& handle, SNMPPacket& reply, const SNMPInputObject& object)
{
    Request request{object};
    return netquery::roundTrip(handle, request.get(), &reply, kGetRequest) == 0 && reply.ErrorStatus == kNoError;
}

}  // namespace

extern "C" {

// A failed round trip returns its own result, while a reply carrying an error status becomes
// kRequestFailed.
int VORNANetqueryGetZRKStatus(SNMPHandle* handle, char* text)
{
    if (handle == nullptr) {
        return kParamErr;
    }
    SNMPPacket reply;
    Request request{handle->oids.statusText()};
    if (const int result = netquery::roundTrip(*handle, request.get(), &reply, kGetRequest); result != 0) {
        return result;
    }
    if (reply.ErrorStatus != kNoError) {
        return kRequestFailed;
    }
    // Without a text buffer the call still tells whether the printer answers the status request.
    if (text == nullptr) {
        return 0;
    }
    // The text up to its first zero octet, cut to leave room for the
    // terminator in the caller's 512 bytes.
    const auto& value = reply.Object[0];
    // The reply's own length is a limit too: a value of 5 octets with a zero in third place gives
    // a length of 2, and one without any zero gives 5.
    const size_t length = ::strnlen(reinterpret_cast<const char*>(value.ValueString),
                                    std::min<size_t>(value.ValueLength, sizeof value.ValueString - 1));
    std::memcpy(text, value.ValueString, length);
    text[length] = 0;
    return 0;
}

int VORNANetqueryGetJobCount(SNMPHandle* handle, int* count)
{
    if (handle == nullptr || count == nullptr) {
        return kParamErr;
    }
    *count = 0;
    // When the walk fails, the caller gets the failure and also the rows counted up to it.
    return countRows(*handle, stateWalk(handle->oids), *count);
}

// What comes back is the number of rows; the content of the rows is not looked at.
int VORNANetqueryGetSubmissionID(SNMPHandle* handle, int* count)
{
    if (handle == nullptr || count == nullptr) {
        return kParamErr;
    }
    *count = 0;
    // The table's rows, asked for by their first 97 arcs.
    constexpr uint32_t kRequestArcs = 97;
    return countRows(*handle,
                     ColumnWalk(*handle->oids.jobNumberByName(""), kRequestArcs, kJobNumberTableArcs, kRequestArcs),
                     *count);
}

// The list is all or nothing. The caller's pointer is null from the start and receives the chain
// only when the whole walk succeeded; otherwise jobs frees what was collected.
int VORNANetqueryGetJobList(SNMPHandle* handle, SNMPJobRecord** list, NetqueryCallback callback)
{
    if (handle == nullptr || list == nullptr) {
        return kParamErr;
    }
    *list = nullptr;
    RoundTrip roundTrip{*handle};
    JobDetails<SNMPPacket, RoundTrip> details(roundTrip, handle->oids, detailOptions());
    Chain<SNMPJobRecord> jobs;
    // The callback is optional, so the null test sits here and the walk can call this without a
    // check.
    const auto beforeStep = [callback] {
        if (callback != nullptr) {
            callback();
        }
    };
    // Gives nullopt for a finished row and a result code for one that failed. The record joins the
    // chain before its details are asked for, so a failure leaves nothing behind.
    const auto onRow = [&](uint32_t jobNo, const SNMPPacket& row) -> std::optional<int> {
        SNMPJobRecord* const record = jobs.append();
        if (record == nullptr) {
            return kNoRecordMemory;
        }
        record->JobNo = jobNo;
        record->JobStatus = static_cast<int16_t>(row.Object[0].ValueLong);
        // A job number out of range and a failed detail request look the same to the caller: both
        // give kRequestFailed.
        if (!canAskInDetail(jobNo) || details.forList(jobNo, *record) != 0) {
            return kRequestFailed;
        }
        return std::nullopt;
    };
    const int result = walkJobStates<SNMPPacket>(roundTrip, handle->oids, beforeStep, onRow);
    if (result == 0) {
        *list = jobs.release();
    }
    return result;
}

// Frees the whole chain, and a null head is fine. The caller's variable is not changed, so it must
// not be used again afterwards.
int VORNANetqueryDisposeJobList(SNMPJobRecord** list)
{
    if (list != nullptr) {
        ChainDeleter<SNMPJobRecord>()(*list);
    }
    return 0;
}

// Works like the job list, but with default detail options, so the reserve flag is not consulted,
// and the callback is not called.
int VORNANetqueryGetStatusJobList(SNMPHandle* handle, SNMPStatusJobRecord** list, NetqueryCallback)
{
    if (handle == nullptr || list == nullptr) {
        return kParamErr;
    }
    *list = nullptr;
    RoundTrip roundTrip{*handle};
    JobDetails<SNMPPacket, RoundTrip> details(roundTrip, handle->oids, {});
    Chain<SNMPStatusJobRecord> jobs;
    const auto onRow = [&](uint32_t jobNo, const SNMPPacket& row) -> std::optional<int> {
        SNMPStatusJobRecord* const record = jobs.append();
        // Lack of memory is reported as kRequestFailed here, whereas the job list has
        // kNoRecordMemory for it.
        if (record == nullptr || !canAskInDetail(jobNo)) {
            return kRequestFailed;
        }
        record->JobNo = jobNo;
        record->JobStatus = static_cast<int16_t>(row.Object[0].ValueLong);
        // The detail request's own result is passed on unchanged, unlike in the job list.
        if (const int result = details.forStatus(jobNo, *record); result != 0) {
            return result;
        }
        return std::nullopt;
    };
    const int result = walkJobStates<SNMPPacket>(
        roundTrip, handle->oids, [] {}, onRow);
    if (result == 0) {
        *list = jobs.release();
    }
    return result;
}

int VORNANetqueryDisposeStatusJobList(SNMPStatusJobRecord** list)
{
    if (list != nullptr) {
        ChainDeleter<SNMPStatusJobRecord>()(*list);
    }
    return 0;
}

int VORNANetqueryGetJobInfo(SNMPHandle* handle, int job, SNMPJobRecord* info, NetqueryCallback)
{
    if (handle == nullptr || info == nullptr) {
        return kParamErr;
    }
    const auto number = static_cast<uint32_t>(job);
    // Checked before the record is touched, so a refused job number leaves the caller's data as it
    // was.
    if (!canAskInDetail(number)) {
        return kCannotAsk;
    }
    RoundTrip roundTrip{*handle};
    JobDetails<SNMPPacket, RoundTrip> details(roundTrip, handle->oids, detailOptions());
    // The record may be part of a caller's chain, so its link survives while the other fields are
    // cleared. A failure after this point leaves the record cleared or partly filled.
    SNMPJobRecord* const next = info->Next;
    *info = SNMPJobRecord{};
    info->Next = next;
    info->JobNo = number;
    return details.forInfo(number, *info);
}

// The job is written only on success; a failed lookup leaves the caller's value alone.
int VORNANetqueryGetJobNumber(SNMPHandle* handle, const char* name, int* job)
{
    if (handle == nullptr || job == nullptr) {
        return kParamErr;
    }
    RoundTrip roundTrip{*handle};
    uint32_t number = 0;
    const int result = jobNumberByName<SNMPPacket>(roundTrip, handle->oids, name, number);
    if (result == 0) {
        *job = static_cast<int>(number);
    }
    return result;
}

int VORNANetqueryJobCancel(SNMPHandle* handle, int job)
{
    // The null check on the handle is made by VORNANetqueryJobControl.
    return VORNANetqueryJobControl(handle, job, kCancel);
}

int VORNANetqueryJobControl(SNMPHandle* handle, int job, int operation)
{
    if (handle == nullptr) {
        return kParamErr;
    }
    RoundTrip roundTrip{*handle};
    // The command word comes from the settings read when the session was opened.
    return jobControl<SNMPPacket>(roundTrip, handle->oids, static_cast<uint32_t>(job), static_cast<uint32_t>(operation),
                                  handle->settings.commandWord);
}

int VORNANetqueryCollationRequest(SNMPHandle* handle, int job, int* copies, int set)
{
    if (handle == nullptr || copies == nullptr) {
        return kParamErr;
    }
    // Only reading is offered here.
    if (static_cast<int16_t>(set) != 0) {
        // Only the low 16 bits of set are tested, so 65536 counts as 0 and reads.
        return kCannotAsk;
    }
    *copies = 1;
    // From here on a failure leaves 1 in the caller's copies, not the earlier value.
    SNMPPacket reply;
    if (!get(*handle, reply, handle->oids.attributeInteger(static_cast<uint32_t>(job), kAttrCopiesRequested))) {
        return kRequestFailed;
    }
    *copies = static_cast<int>(reply.Object[0].ValueLong);
    return 0;
}

// Sets the number of copies: copies is input only and is not written back. The flags are read at
// index, while the Set goes to job.
int VORNANetqueryCollationRequest2(SNMPHandle* handle, int job, int* copies, int index)
{
    if (handle == nullptr || copies == nullptr) {
        return kParamErr;
    }
    SNMPPacket reply;
    if (!get(*handle, reply, handle->oids.privateOctets(static_cast<uint32_t>(index), kPrivateFlags))) {
        return kRequestFailed;
    }
    // The top bit of the first flag octet picks the column: 0x80 or 0xC1 selects
    // kPrivateCopiesWide, 0x7F selects kPrivateCopies. It must be read before the Set, which
    // reuses the reply packet.
    const uint32_t column = (reply.Object[0].ValueString[0] & 0x80) != 0 ? kPrivateCopiesWide : kPrivateCopies;
    const SNMPInputObject object =
        withInteger(handle->oids.privateInteger(static_cast<uint32_t>(job), column), static_cast<uint32_t>(*copies));
    Request request{object};
    return netquery::roundTrip(*handle, request.get(), &reply, kSetRequest) == 0 && reply.ErrorStatus == kNoError
               ? 0
               : kRequestFailed;
}

// Takes two requests: the job's flags decide which attribute holds the count, then that attribute
// is read. The total is written only when both succeed.
int VORNANetqueryGetTotalSheets(SNMPHandle* handle, int job, int* total)
{
    if (handle == nullptr || total == nullptr) {
        return kParamErr;
    }
    const auto number = static_cast<uint32_t>(job);
    SNMPPacket reply;
    if (!get(*handle, reply, handle->oids.privateOctets(number, kPrivateFlags))) {
        return kRequestFailed;
    }
    // Worked out before the second request, because the round trip clears the packet that holds
    // the flags.
    const uint32_t type = (reply.Object[0].ValueString[0] & 0x80) != 0 ? kAttrMediumSizeConsumed : kAttrSheetsCompleted;
    if (!get(*handle, reply, handle->oids.attributeInteger(number, type))) {
        return kRequestFailed;
    }
    *total = static_cast<int>(reply.Object[0].ValueLong);
    return 0;
}

int VORNANetqueryGetRelationJobNo(SNMPHandle* handle, int hostJob, int* job, NetqueryCallback)
{
    if (handle == nullptr || job == nullptr) {
        return kParamErr;
    }
    RoundTrip roundTrip{*handle};
    // The caller's value goes in as the starting value and the outcome is copied back whatever the
    // result, so job must be set before the call.
    auto found = static_cast<uint32_t>(*job);
    const int result =
        relationJobNo<SNMPPacket>(roundTrip, handle->oids, static_cast<uint32_t>(hostJob), found, canAskInDetail);
    *job = static_cast<int>(found);
    return result;
}

void VORNANetqueryEnableReserveJob(int on)
{
    // Only the low eight bits are kept, and any non-zero value of them turns the option on.
    gEnableReserveJob = static_cast<uint8_t>(on);
}

}  // extern "C"
