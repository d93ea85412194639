// The readers of a command job's answer in the queue's state.

#include "command_job_readers.h"

#include "command_job_wait.h"
#include "reply_writers_text.h"

namespace cmdaccess::jobroad {
namespace {

using platform::printcore::QueueStatus;
namespace reply = cmdaccess::reply;

// Judges a queue's marker message for one status request. evaluateStatus gets the unescaped text
// from marker, tests it for an error reply, then for the requester's tag, and last for a status,
// stopping at the first test that settles the matter. No state is kept between calls.
constexpr int32_t kNotYours = -11;
constexpr int32_t kNoStatus = -12;

}  // namespace

std::optional<std::string> marker(const QueueStatus& state)
{
    if (!state.markerMessage) {
        return std::nullopt;
    }
    return reply::markerUnescape(*state.markerMessage);
}

std::optional<int32_t> errorReplyNumber(std::string_view text)
{
    if (!text.starts_with(reply::kErrorCodeText)) {
        return std::nullopt;
    }
    return errorNumber(text.substr(reply::kErrorCodeText.size()));
}

StatusPoll evaluateStatus(const QueueStatus& state, const char* tag, _ZRKStatus* status)
{
    StatusPoll poll;
    const std::optional<std::string> text = marker(state);
    if (!text || text->empty()) {
        poll.work = kNotYours;
        return poll;
    }
    // Comes before the tag test, so an error reply counts without any tag. "ERRORCODE=5" sets
    // error to 5; "ERRORCODE=0" sets work to -11 instead.
    if (const std::optional<int32_t> number = errorReplyNumber(*text)) {
        status->statusCode = static_cast<int16_t>(*number);
        if (*number != 0) {
            poll.error = *number;
        } else {
            poll.work = kNotYours;
        }
        return poll;
    }
    const size_t at = text->find('@');
    const std::string_view tagText = tag != nullptr ? tag : "";
    // For "ab12@ZRK_STATUS" and tag "ab12", at is 4 and the four characters before it are
    // compared. The size test keeps the subtraction from wrapping below zero.
    const bool mine = at != std::string::npos && !tagText.empty() && at >= tagText.size() &&
                      std::string_view(*text).substr(at - tagText.size(), tagText.size()) == tagText;
    if (!mine) {
        poll.work = kNotYours;
        return poll;
    }
    if (text->find("@ZRK_STATUS") == std::string::npos) {
        poll.work = kNoStatus;
        return poll;
    }
    poll.text.assign(std::string_view(*text).substr(at, reply::kMaxReplyText));
    poll.found = true;
    return poll;
}

}  // namespace cmdaccess::jobroad
