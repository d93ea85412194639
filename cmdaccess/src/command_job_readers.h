#pragma once
// The readers of a command job's answer in the queue's state: the state
// reasons and the marker message that the command filter's reply writers
// leave there.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/zrk_status.h"
#include "platform/printcore/scheduler.h"

namespace cmdaccess::jobroad {

// The marker message as the writer gave it (escapes undone); nullopt when
// the state has none. The text is the caller's copy.
std::optional<std::string> marker(const platform::printcore::QueueStatus& state);

// Whether the reason is an error reply (its keyword found in any case).
bool isErrorReason(std::string_view reason);

// The error number of an error reason: behind its 25-character prefix and
// the "ERRORCODE=" that the writer puts there, read as errorNumber reads it;
// 0 when the reason is no longer than the prefix or no number follows.
int32_t errorReasonNumber(std::string_view reason);

// What one look at the state found for a status request.
struct StatusPoll {
    // 0 while the reasons hold nothing against the answer; -11 when the
    // state has no reasons or a status reply belongs to another requester;
    // -12 when the requester's reply holds no status.
    int32_t work = 0;
    // A status reply of the requester was found; text then holds it from
    // its '@' on (at most reply::kMaxReplyText characters).
    bool found = false;
    std::string text;
    // The first error reply whose number is not 0; it ends the look.
    std::optional<int32_t> error;
};

// Reads the state for the status reply of the requester whose tag stands
// before the reply's '@' (nullptr or "" matches none). Every error reply
// puts its number into status->statusCode. A reply that the scheduler cut
// is taken whole from the marker message when that carries it.
StatusPoll evaluateStatus(const platform::printcore::QueueStatus& state, const char* tag, _ZRKStatus* status);

}  // namespace cmdaccess::jobroad
