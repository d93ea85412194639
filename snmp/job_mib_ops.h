#pragma once
// The job operations over the job-monitoring MIB that both SNMP libraries
// perform alike. They are templates over the library's packet (its value
// buffer differs) and its round trip: a callable
//     int roundTrip(SNMPInputArray* request, Packet* reply, int16_t pduType)
// returning 0 or the failure of the exchange, with a cleared reply on failure.

#include <cstdio>
#include <cstring>
#include <optional>

#include "job_mib.h"
#include "platform/core/clock.h"
#include "snmp/ber.h"
#include "snmp_walk.h"

namespace snmp::jobmib {

// The job-control exchange waits for the printer this long at most per
// waiting step, asking again after each pause.
inline constexpr uint32_t kControlLimitTicks = 300;
inline constexpr uint64_t kControlPauseMs = 100;
inline constexpr uint32_t kErrorBadValue = 3;

// The walk over jmJobState: its rows are jmJobState.1.n.
inline ColumnWalk stateWalk(const Oids& oids)
{
    return ColumnWalk(oids.stateColumn(), kStateColumnArcs, kStateColumnArcs, kStateRowArcs);
}

// Walks jmJobState row by row: beforeStep() runs before every step, and
// onRow(jobNumber, row) gives nullopt to go on or the result that ends the
// walk. The end of the column (or an error status) gives 0, a failed round
// trip its result.
template <class Packet, class RoundTrip, class BeforeStep, class OnRow>
int walkJobStates(RoundTrip& roundTrip, const Oids& oids, BeforeStep beforeStep, OnRow onRow)
{
    ColumnWalk walk = stateWalk(oids);
    Packet row;
    const auto getNext = [&](SNMPInputArray* request) { return roundTrip(request, &row, kGetNextRequest); };
    for (;;) {
        beforeStep();
        switch (walk.next(getNext, row)) {
        case WalkStep::Failed:
            return walk.result();
        case WalkStep::ErrorStatus:
        case WalkStep::End:
            return 0;
        case WalkStep::Row:
            break;
        }
        if (const std::optional<int> result = onRow(row.Object[0].Object[kJobArc], row); result) {
            return *result;
        }
    }
}

namespace detail {

inline void putBigEndian(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

template <class Packet, class RoundTrip>
bool exchange(RoundTrip& roundTrip, Packet& reply, int16_t pdu, const SNMPInputObject& object)
{
    Request request{object};
    return roundTrip(request.get(), &reply, pdu) == 0 && reply.ErrorStatus == kNoError;
}

}  // namespace detail

// The locked job-control exchange: takes the job's lock, reads its key,
// hands the command word and key over, waits until the printer is ready,
// sends the operation and releases the command. 0, or -1 at the first step
// that fails (a failed round trip included) or when the lock or the
// readiness does not come within the limit.
template <class Packet, class RoundTrip>
int jobControl(RoundTrip& roundTrip, const Oids& oids, uint32_t job, uint32_t operation, uint32_t commandWord)
{
    using platform::core::tickCount;
    Packet reply;
    const auto exchange = [&](int16_t pdu, const SNMPInputObject& object) {
        return detail::exchange(roundTrip, reply, pdu, object);
    };
    const auto pauseWithin = [](uint32_t start) {
        platform::core::delayMillis(kControlPauseMs);
        return tickCount() - start < kControlLimitTicks;
    };

    // The printer refuses the lock (badValue) or answers 1 while another
    // holder has it.
    const SNMPInputObject lock = withInteger(oids.control(kControlLock, job), 2);
    for (const uint32_t start = tickCount();;) {
        Request request{lock};
        if (roundTrip(request.get(), &reply, kSetRequest) != 0) {
            return kRequestFailed;
        }
        const bool held =
            reply.ErrorStatus == kErrorBadValue || (reply.ErrorStatus == kNoError && reply.Object[0].ValueLong == 1);
        if (!held) {
            break;
        }
        if (!pauseWithin(start)) {
            return kRequestFailed;
        }
    }
    if (reply.ErrorStatus != kNoError || !exchange(kGetRequest, oids.control(kControlKey, job))) {
        return kRequestFailed;
    }
    const uint32_t key = reply.Object[0].ValueLong;
    uint8_t command[8];
    detail::putBigEndian(command, commandWord);
    detail::putBigEndian(command + 4, key);
    if (!exchange(kSetRequest, withInteger(oids.control(kControlConfirm, job), 2)) ||
        !exchange(kSetRequest, withOctets(oids.control(kControlCommand, job), command, 8)) ||
        !exchange(kSetRequest, withOctets(oids.control(kControlCommandCopy, job), command, 8))) {
        return kRequestFailed;
    }
    for (const uint32_t start = tickCount();;) {
        if (!exchange(kGetRequest, oids.control(kControlReady, job))) {
            return kRequestFailed;
        }
        if (reply.Object[0].ValueLong == 0) {
            break;
        }
        if (!pauseWithin(start)) {
            return kRequestFailed;
        }
    }
    uint8_t release[8] = {};
    detail::putBigEndian(release + 4, key);
    return exchange(kSetRequest, withOctets(oids.control(kControlKeyEcho, job), release + 4, 4)) &&
                   exchange(kSetRequest, withInteger(oids.control(kControlOperation, job), operation)) &&
                   exchange(kSetRequest, withOctets(oids.control(kControlCommand, job), release, 8))
               ? 0
               : kRequestFailed;
}

// The printer job of a host job: the held job whose attribute 203 is the
// host's job number. Stores it in job and returns 0; returns 0 with job
// untouched when there is none, the failure of a round trip, or -1 for a
// walked job that canAsk(n) refuses to place in a request.
template <class Packet, class RoundTrip, class CanAsk>
int relationJobNo(RoundTrip& roundTrip, const Oids& oids, uint32_t hostJob, uint32_t& job, CanAsk canAsk)
{
    Packet detail;
    const auto onRow = [&](uint32_t n, const Packet& row) -> std::optional<int> {
        if (!canAsk(n)) {
            return kCannotAsk;
        }
        Request request{oids.privateInteger(n, kPrivateHostJob)};
        if (const int result = roundTrip(request.get(), &detail, kGetRequest); result != 0) {
            return result;
        }
        if (detail.ErrorStatus == kNoError && detail.Object[0].ValueLong == hostJob &&
            static_cast<uint16_t>(row.Object[0].ValueLong) == kStatePendingHeld) {
            job = n;
            return 0;
        }
        return std::nullopt;
    };
    return walkJobStates<Packet>(
        roundTrip, oids, [] {}, onRow);
}

// The job number of a job name, from the job-number table: 0 with job set,
// the failure of the round trip, or -1 (no name, a name too long for the
// request, an error status, or a reply that is not this name's row).
template <class Packet, class RoundTrip>
int jobNumberByName(RoundTrip& roundTrip, const Oids& oids, const char* name, uint32_t& job)
{
    if (name == nullptr) {
        return kCannotAsk;
    }
    const std::string_view text(name);
    const std::optional<SNMPInputObject> object = oids.jobNumberByName(text);
    if (!object) {
        return kCannotAsk;
    }
    Packet reply;
    Request request{*object};
    if (const int result = roundTrip(request.get(), &reply, kGetNextRequest); result != 0) {
        return result;
    }
    // The next row after name + zeros belongs to another name when this one
    // has none.
    const auto owned = static_cast<uint32_t>(kJobNumberTableArcs + text.size());
    const auto& row = reply.Object[0];
    if (reply.ErrorStatus != kNoError || reply.ObjectCount < 1 || row.OIDLength < owned ||
        !ber::checkOID(owned, row.Object, object->Object)) {
        return kNoSuchJob;
    }
    job = row.ValueLong;
    return 0;
}

// How a library reads a job's details.
struct DetailOptions {
    bool nameMode = false;    // names from jobName (23) and the maker's title (17)
    bool reserve = false;     // also the stored-job attributes
    bool userIdLast = false;  // the list's stored-job request reads the user ID last
};

// Reads the details of one job into a job record. The records of both
// libraries share their field names; the maker's attribute 2 is asked for
// only by the records that hold it.
template <class Packet, class RoundTrip>
class JobDetails {
public:
    JobDetails(RoundTrip& roundTrip, const Oids& oids, DetailOptions options)
        : roundTrip_(roundTrip), oids_(oids), options_(options)
    {}

    // The details of a walked job n for a job list: 0, or -1 when a round
    // trip fails (error statuses are not judged: absent attributes read empty).
    template <class Record>
    int forList(uint32_t n, Record& record)
    {
        if (first<Record>(n, false) != 0) {
            return kRequestFailed;
        }
        record.JobStatusReasons1 = value(0);
        record.JobSpare = 0;
        record.JobImpressions = value(1);
        text(record.JobAttr3Text, 2);
        text(record.JobHostName, 3);
        if constexpr (kHoldsAttr2<Record>) {
            record.JobAttr2Value = value(4);
        }
        record.JobOSName[0] = 0;
        if (get({oids_.owner(n), name(n), oids_.privateOctets(n, kPrivateText16),
                 oids_.privateOctets(n, kPrivateOsName)}) != 0) {
            return kRequestFailed;
        }
        text(record.JobUserName, 0);
        text(record.JobDocumentName, 1);
        text(record.JobAttr16Text, 2);
        text(record.JobOSName, 3);
        if (options_.reserve) {
            if (options_.userIdLast ? storedJobUserIdLast(n, record) != 0 : storedJob(n, record) != 0) {
                return kRequestFailed;
            }
            if (relation(n, record) != 0) {
                return kRequestFailed;
            }
        } else {
            clearStoredJob(record);
        }
        clearUnused(record);
        return 0;
    }

    // One job's details: 0; -1 when the names could not be read (failed
    // round trip or error status); else the first failed round trip.
    template <class Record>
    int forInfo(uint32_t job, Record& record)
    {
        int result = first<Record>(job, true);
        record.JobStatus = static_cast<int16_t>(value(0));
        record.JobStatusReasons1 = value(1);
        record.JobImpressions = value(2);
        record.JobID[0] = 0;
        text(record.JobAttr3Text, 3);
        if constexpr (kHoldsAttr2<Record>) {
            record.JobAttr2Value = value(4);
        }
        record.JobOSName[0] = 0;
        const int names = get({oids_.attributeOctets(job, kAttrOriginatingHost), oids_.owner(job), name(job),
                               oids_.privateOctets(job, kPrivateText16), oids_.privateOctets(job, kPrivateOsName)});
        const int namesResult = names != 0 || reply_.ErrorStatus != kNoError ? kRequestFailed : 0;
        result = result != 0 ? result : namesResult;
        text(record.JobHostName, 0);
        text(record.JobUserName, 1);
        text(record.JobDocumentName, 2);
        text(record.JobAttr16Text, 3);
        text(record.JobOSName, 4);
        if (options_.reserve) {
            const int stored = storedJob(job, record);
            result = result != 0 ? result : stored;
            const int related = relation(job, record);
            result = result != 0 ? result : related;
        } else {
            clearStoredJob(record);
        }
        clearUnused(record);
        return result;
    }

    // The state details of a walked job n for a status list: 0 or the
    // failed round trip's result.
    template <class Record>
    int forStatus(uint32_t n, Record& record)
    {
        Request request{oids_.stateReasons(n), oids_.impressions(n)};
        if constexpr (kHoldsAttr2<Record>) {
            request.add(oids_.privateInteger(n, kPrivateValue2));
        }
        const int result = send(request);
        if constexpr (kHoldsAttr2<Record>) {
            record.JobAttr2Value = value(2);
        }
        record.JobStatusReasons1 = value(0);
        record.JobImpressions = value(1);
        return result;
    }

private:
    template <class Record>
    static constexpr bool kHoldsAttr2 = requires(Record r)
    {
        r.JobAttr2Value;
    };

    int send(Request& request) { return roundTrip_(request.get(), &reply_, kGetRequest); }
    int get(std::initializer_list<SNMPInputObject> objects)
    {
        Request request(objects);
        return send(request);
    }
    uint32_t value(int index) const { return reply_.Object[index].ValueLong; }
    void text(uint8_t* field, int index) const { ber::charCopy(field, reply_.Object[index].ValueString); }
    void number(uint8_t* field, int index) const
    {
        std::snprintf(reinterpret_cast<char*>(field), 256, "%d", static_cast<int32_t>(value(index)));
    }

    SNMPInputObject name(uint32_t job) const
    {
        return oids_.attributeOctets(job, options_.nameMode ? kAttrJobName : kAttrDocumentName);
    }
    SNMPInputObject title(uint32_t job) const
    {
        return options_.nameMode ? oids_.privateOctets(job, kPrivateTitle) : oids_.attributeOctets(job, kAttrJobName);
    }

    // The first request of the list (state reasons, impressions, attribute
    // 3, host[, 2]) or of the information (state first, no host).
    template <class Record>
    int first(uint32_t job, bool withState)
    {
        Request request;
        if (withState) {
            request.add(oids_.jobState(job));
        }
        request.add(oids_.stateReasons(job)).add(oids_.impressions(job)).add(oids_.privateOctets(job, kPrivateText3));
        if (!withState) {
            request.add(oids_.attributeOctets(job, kAttrOriginatingHost));
        }
        if constexpr (kHoldsAttr2<Record>) {
            request.add(oids_.privateInteger(job, kPrivateValue2));
        }
        return send(request);
    }

    template <class Record>
    int storedJob(uint32_t job, Record& record)
    {
        const int result =
            get({title(job), oids_.attributeInteger(job, kAttrJobHold), oids_.privateInteger(job, kPrivateKind303),
                 oids_.privateOctets(job, kPrivateUserId), oids_.privateInteger(job, kPrivateValue312),
                 oids_.privateInteger(job, kPrivateValue313)});
        text(record.JobTitle, 0);
        number(record.JobHoldText, 1);
        number(record.JobAttr303Text, 2);
        text(record.JobUserID, 3);
        record.JobAttr312 = value(4);
        record.JobAttr313 = value(5);
        return result;
    }

    template <class Record>
    int storedJobUserIdLast(uint32_t job, Record& record)
    {
        const int result = get({title(job), oids_.attributeInteger(job, kAttrJobHold),
                                oids_.privateInteger(job, kPrivateKind303), oids_.privateInteger(job, kPrivateValue312),
                                oids_.privateInteger(job, kPrivateValue313), oids_.privateOctets(job, kPrivateUserId)});
        text(record.JobTitle, 0);
        number(record.JobHoldText, 1);
        number(record.JobAttr303Text, 2);
        record.JobAttr312 = value(3);
        record.JobAttr313 = value(4);
        text(record.JobUserID, 5);
        return result;
    }

    // The host's job number of a stored job; the job itself when the
    // printer has none.
    template <class Record>
    int relation(uint32_t job, Record& record)
    {
        const int result = get({oids_.privateInteger(job, kPrivateHostJob)});
        record.JobRelationNo = result == 0 && reply_.ErrorStatus == kNoError ? value(0) : job;
        return result;
    }

    template <class Record>
    static void clearStoredJob(Record& record)
    {
        for (uint8_t* field : {record.JobTitle, record.JobHoldText, record.JobAttr303Text, record.JobUserID}) {
            field[0] = 0;
        }
    }

    template <class Record>
    static void clearUnused(Record& record)
    {
        for (uint8_t* field : {record.JobText8, record.JobText15, record.JobText16, record.JobText17, record.JobText18,
                               record.JobText5, record.JobText6}) {
            field[0] = 0;
        }
    }

    RoundTrip& roundTrip_;
    const Oids& oids_;
    DetailOptions options_;
    Packet reply_;
};

}  // namespace snmp::jobmib
