#pragma once
// Walking one table column with GetNextRequests. A walk ends when the reply
// leaves the column, when the agent does not move on (repeating an OID or
// going back), or after kWalkLimit rows, so that a faulty agent cannot keep
// it going; one that answers each request just in time is stopped by the
// walk's overall time limit on the platform clock.

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/core/clock.h"

#include "snmp/ber.h"
#include "snmp/snmp_records.h"

namespace snmp {

inline constexpr int kWalkLimit = 1024;
// The longest a whole walk may take, whatever each request takes.
inline constexpr uint64_t kWalkTimeLimitMillis = 60'000;
// The result of a walk stopped by that limit: a time-out, as a request's.
inline constexpr short kWalkTimedOut = EAGAIN;

enum class WalkStep {
    Row,          // the reply is the next row of the column
    End,          // the column ended (or the agent stopped moving on)
    ErrorStatus,  // the reply carried an error status
    Failed,       // the round trip failed; see result()
};

class ColumnWalk {
public:
    // The first request is entry's first firstLength arcs; a row must share
    // its first prefixLength arcs, and the next request is the row's first
    // nextLength arcs (prefixLength <= nextLength). Rows keep the arcs they
    // have; the reply packet was cleared, so arcs past them read 0.
    ColumnWalk(const SNMPInputObject& entry, uint32_t firstLength, uint32_t prefixLength, uint32_t nextLength)
        : request_(entry), prefixLength_(prefixLength), nextLength_(nextLength),
          deadline_(platform::core::clock().nowMillis() + kWalkTimeLimitMillis)
    {
        request_.OIDLength = std::min<uint32_t>(firstLength, kMaxArcs);
        request_.ValueType = kTypeNull;
        request_.ValueLength = 0;
        request_.Value = 0;
        lastLength_ = request_.OIDLength;
        std::copy_n(request_.Object, lastLength_, last_);
    }

    // Sends the next GetNextRequest through send(SNMPInputArray*), which
    // fills reply and returns the round trip's result.
    template <class Send, class Packet>
    WalkStep next(Send&& send, Packet& reply)
    {
        if (rows_ == kWalkLimit) {
            return WalkStep::End;
        }
        if (platform::core::clock().nowMillis() >= deadline_) {
            result_ = kWalkTimedOut;
            return WalkStep::Failed;
        }
        SNMPInputArray request{};
        request.ObjectCount = 1;
        request.Object[0] = request_;
        result_ = send(&request);
        if (result_ != 0) {
            return WalkStep::Failed;
        }
        if (reply.ErrorStatus != kNoError) {
            return WalkStep::ErrorStatus;
        }
        const auto& row = reply.Object[0];
        if (reply.ObjectCount < 1 || row.OIDLength < prefixLength_ || row.OIDLength > kMaxArcs ||
            !ber::checkOID(prefixLength_, row.Object, request_.Object) ||
            !ber::oidAfter(row.OIDLength, row.Object, lastLength_, last_)) {
            return WalkStep::End;
        }
        lastLength_ = row.OIDLength;
        std::copy_n(row.Object, lastLength_, last_);
        // A row shorter than the next request is followed by zero arcs,
        // which still sort after it.
        const uint32_t kept = std::min(row.OIDLength, nextLength_);
        request_.OIDLength = nextLength_;
        std::copy_n(row.Object, kept, request_.Object);
        std::fill(request_.Object + kept, request_.Object + nextLength_, 0u);
        ++rows_;
        return WalkStep::Row;
    }

    short result() const { return result_; }

private:
    SNMPInputObject request_;
    uint32_t prefixLength_;
    uint32_t nextLength_;
    uint64_t deadline_;
    uint32_t last_[kMaxArcs] = {};
    uint32_t lastLength_ = 0;
    int rows_ = 0;
    short result_ = 0;
};

}  // namespace snmp
