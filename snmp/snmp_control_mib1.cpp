// Job operations over the older private job MIB. A job's row in every table
// is the two arcs 1.<job> after the column, so arc 15 holds the job number.

#include "snmp/snmp_control_mib1.h"

#include <cstring>
#include <initializer_list>

#include "mib1_oid_table.h"
#include "snmp_walk.h"

using namespace snmp;

namespace {

// Sum of sheets when the job has no counter of that kind.
constexpr uint32_t kNoSheetCount = 0xFFFFFFFF;
// Value in the kind column that marks a counter as one to add up; SNMPGetTotalSheets skips rows of
// other kinds.
constexpr uint32_t kSheetCounterKind = 8;

// Works on a copy, so the shared table entry stays as it is. Only the job arc changes: OIDLength
// is kept, and a caller that needs a longer OID sets it afterwards.
SNMPInputObject withJob(const SNMPInputObject& entry, uint32_t job)
{
    SNMPInputObject object = entry;
    object.Object[kJobArc] = job;
    return object;
}

}  // namespace

SNMPControlMib1::~SNMPControlMib1()
{
    // The polling thread calls this class's SNMPGetStatusJobList through the base class, so it
    // must be joined here, while the derived object is still whole.
    stopPolling();
}

// Called from the polling thread, hence SNMPDoObjectThread where the other operations use
// SNMPDoObject. The result is 0 even when the walk breaks off; the list then holds the rows read
// up to that point.
short SNMPControlMib1::SNMPGetStatusJobList(SNMPList* list, SNMPCallback)
{
    list->clear();
    // Rows of the status column: P.1.2.2.38.2.1.10.1.<job>
    ColumnWalk walk(oidEntry(kEntryJobStatus), 15, 15, 16);
    SNMPPacket reply;
    const auto getNext = [&](SNMPInputArray* request) {
        return SNMPDoObjectThread(request, &reply, kGetNextRequest, nullptr);
    };
    while (walk.next(getNext, reply) == WalkStep::Row) {
        SNMPStatusJobList record{};
        record.JobNo = reply.Object[0].Object[kJobArc];
        record.JobStatus = static_cast<int16_t>(reply.Object[0].ValueLong);
        // record is a local, so the list must have been created with the size of this record. It
        // then stores a copy; a list with element size 0 would keep a dangling pointer.
        list->append(&record);
    }
    return 0;
}

// Fills info with two Gets, and a third when ReserveJob is set. With stopOnFailure the first Get
// that fails ends the work, which suits a list of complete records; without it the remaining Gets
// are still tried.
short SNMPControlMib1::readJobDetails(uint32_t job, SNMPJobList& info, bool stopOnFailure)
{
    SNMPPacket reply;
    const auto get = [&](std::initializer_list<int> entries) -> short {
        SNMPInputArray request{};
        for (const int entry : entries) {
            // The count doubles as the next free index and is not checked against the size of the
            // request. The longest list passed below has five entries.
            request.Object[request.ObjectCount++] = withJob(oidEntry(entry), job);
        }
        const short result = SNMPDoObject(&request, &reply, kGetRequest, nullptr);
        // An exchange can fail in transport or be answered with an error status; both become
        // kRequestFailed.
        return result != 0 || reply.ErrorStatus != kNoError ? kRequestFailed : 0;
    };
    // The index is the entry's position in the preceding get call, so the two must be changed
    // together. All Gets share reply, so the texts have to be copied out before the next one.
    const auto text = [&](uint8_t* field, int index) { CharCopy(field, reply.Object[index].ValueString); };

    const short first = get({kEntryJobStatus, kEntryJobImpressions, kEntryDetail1, kEntryDetail1 + 1});
    if (stopOnFailure && first != 0) {
        return kRequestFailed;
    }
    info.JobNo = job;
    info.JobStatus = static_cast<int16_t>(reply.Object[0].ValueLong);
    info.JobImpressions = reply.Object[1].ValueLong;
    text(info.JobID, 2);
    text(info.JobAttr3Text, 3);

    // Detail columns 3, 4, 5, 8 and 19.
    info.JobOSName[0] = 0;
    const short second =
        get({kEntryDetail1 + 2, kEntryDetail1 + 3, kEntryDetail1 + 4, kEntryDetail1 + 7, kEntryDetail14 + 5});
    if (stopOnFailure && second != 0) {
        return kRequestFailed;
    }
    text(info.JobHostName, 0);
    text(info.JobUserName, 1);
    text(info.JobDocumentName, 2);
    text(info.JobAttr16Text, 3);
    text(info.JobOSName, 4);

    short third = 0;
    if (ReserveJob != 0) {
        // Detail columns 14, 12, 13 and 22.
        third = get({kEntryDetail14, kEntryDetail12, kEntryDetail13, kEntryDetail22});
        if (stopOnFailure && third != 0) {
            return kRequestFailed;
        }
        text(info.JobTitle, 0);
        text(info.JobHoldText, 1);
        text(info.JobAttr303Text, 2);
        text(info.JobUserID, 3);
    } else {
        // Without the third Get these texts are made empty, so that they read as valid strings.
        info.JobTitle[0] = 0;
        info.JobHoldText[0] = 0;
        info.JobAttr303Text[0] = 0;
        info.JobUserID[0] = 0;
    }
    for (uint8_t* unused : {info.JobText8, info.JobText15, info.JobText16, info.JobText17, info.JobText18,
                            info.JobText5, info.JobText6}) {
        unused[0] = 0;
    }
    // third is still 0 when ReserveJob is off, so a Get that was not sent cannot count as a
    // failure.
    return second != 0 || third != 0 ? kRequestFailed : 0;
}

short SNMPControlMib1::SNMPGetJobList(SNMPList* list, SNMPCallback callback)
{
    list->clear();
    // Rows of column 1: P.1.2.2.38.2.1.1.1.<job>
    ColumnWalk walk(oidEntry(kEntryJobColumn1), 14, 14, 16);
    SNMPPacket reply;
    const auto getNext = [&](SNMPInputArray* request) {
        return SNMPDoObject(request, &reply, kGetNextRequest, callback);
    };
    for (;;) {
        // The callback runs before each step of the walk and is also handed to the walk's
        // exchanges. The detail Gets go without it.
        if (callback != nullptr) {
            callback();
        }
        switch (walk.next(getNext, reply)) {
        // Unlike the status list, this walk reports how it ended: a failed exchange passes on the
        // walk's own result, an error status becomes kRequestFailed, and only End is success. Rows
        // already appended stay in the list.
        case WalkStep::Failed:
            return walk.result();
        case WalkStep::ErrorStatus:
            return kRequestFailed;
        case WalkStep::End:
            return 0;
        case WalkStep::Row:
            break;
        }
        SNMPJobList record{};
        if (readJobDetails(reply.Object[0].Object[kJobArc], record, true) != 0) {
            return kRequestFailed;
        }
        list->append(&record);
    }
}

short SNMPControlMib1::SNMPGetJobInfo(uint32_t job, SNMPJobList* info, SNMPCallback)
{
    // The clearing below would also wipe the link to the next record and cut the caller's chain,
    // so it is saved and put back.
    SNMPJobList* const next = info->Next;
    *info = SNMPJobList{};
    info->Next = next;
    return readJobDetails(job, *info, false);
}

// Walks the job's counter kinds and, for each row of the wanted kind, gets the value with the same
// last arc. Two matching counters of 12 and 5 give 17. A job with none gives kNoSheetCount, which
// keeps it apart from a counter that stands at 0.
short SNMPControlMib1::SNMPGetTotalSheets(uint32_t job, uint32_t* total, SNMPCallback callback)
{
    *total = 0;
    bool found = false;
    // Rows of the job's counter kinds: P.1.2.2.38.4.1.4.1.<job>.<k>
    ColumnWalk walk(withJob(oidEntry(kEntryCounterKind), job), 16, 16, 17);
    SNMPPacket reply;
    SNMPPacket counter;
    const auto getNext = [&](SNMPInputArray* request) {
        return SNMPDoObject(request, &reply, kGetNextRequest, callback);
    };
    while (walk.next(getNext, reply) == WalkStep::Row) {
        if (reply.Object[0].ValueLong != kSheetCounterKind) {
            continue;
        }
        SNMPInputArray request{};
        request.ObjectCount = 1;
        request.Object[0] = withJob(oidEntry(kEntryCounterValue), job);
        // The value's OID needs one arc more than the job arc. For job 7 and a kind row ending in
        // 1.7.3, arc 15 is 7 and arc 16 is 3, which makes 17 arcs.
        request.Object[0].OIDLength = 17;
        request.Object[0].Object[16] = reply.Object[0].Object[16];
        if (SNMPDoObject(&request, &counter, kGetRequest, callback) != 0 || counter.ErrorStatus != kNoError) {
            return 0;
        }
        *total += counter.Object[0].ValueLong;
        found = true;
    }
    if (!found) {
        *total = kNoSheetCount;
    }
    return 0;
}

// Shared by cancel and control, which differ only in the value written to the job's control row.
short SNMPControlMib1::setJobControl(uint32_t job, uint32_t value)
{
    SNMPInputArray request{};
    request.ObjectCount = 1;
    request.Object[0] = withJob(oidEntry(kEntryJobControl), job);
    request.Object[0].Value = value;
    SNMPPacket reply;
    const short result = SNMPDoObject(&request, &reply, kSetRequest, nullptr);
    return result != 0 || reply.ErrorStatus != kNoError ? kRequestFailed : 0;
}

short SNMPControlMib1::SNMPJobCancel(uint32_t job)
{
    // The value that cancels a job is kept in the table entry itself.
    return setJobControl(job, oidEntry(kEntryJobControl).Value);
}

short SNMPControlMib1::SNMPJobControl(uint32_t job, uint32_t operation)
{
    return setJobControl(job, operation);
}

// copies is the output when set is 0 and the input otherwise. A failed read leaves it at 1.
short SNMPControlMib1::SNMPJobCollationRequest(uint32_t job, uint32_t* copies, uint32_t set, uint32_t)
{
    SNMPInputArray request{};
    request.ObjectCount = 1;
    request.Object[0] = withJob(oidEntry(kEntryCopies), job);
    SNMPPacket reply;
    if (set == 0) {
        *copies = 1;
        if (SNMPDoObject(&request, &reply, kGetRequest, nullptr) != 0 || reply.ErrorStatus != kNoError) {
            return kRequestFailed;
        }
        *copies = reply.Object[0].ValueLong;
        return 0;
    }
    request.Object[0].Value = *copies;
    const short result = SNMPDoObject(&request, &reply, kSetRequest, nullptr);
    return result != 0 || reply.ErrorStatus != kNoError ? kRequestFailed : 0;
}
