#pragma once
// The readers of a command job's answer in the queue's state: the marker
// message that the command filter's reply writers leave there.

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

// The error number of an error reply ("ERRORCODE=" and the number, read as
// errorNumber reads it); nullopt for any other text.
std::optional<int32_t> errorReplyNumber(std::string_view text);

// What one look at the state found for a status request.
struct StatusPoll {
    // 0 while the state holds nothing against the answer; -11 when it holds
    // no reply or one for another requester; -12 when the requester's reply
    // holds no status.
    int32_t work = 0;
    // A status reply of the requester was found; text then holds it from
    // its '@' on (at most reply::kMaxReplyText characters).
    bool found = false;
    std::string text;
    // An error reply whose number is not 0.
    std::optional<int32_t> error;
};

// Reads the marker message for the status reply of the requester whose tag
// stands before the reply's '@' (nullptr or "" matches none). An error
// reply puts its number into status->statusCode.
StatusPoll evaluateStatus(const platform::printcore::QueueStatus& state, const char* tag, _ZRKStatus* status);

}  // namespace cmdaccess::jobroad
