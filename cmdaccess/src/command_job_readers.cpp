// The readers of a command job's answer in the queue's state.

#include "command_job_readers.h"

#include <strings.h>

#include "command_job_wait.h"
#include "reply_writers_text.h"

namespace cmdaccess::jobroad {
namespace {

using platform::printcore::QueueStatus;
namespace reply = cmdaccess::reply;

// The writer's fixed "com.vorna.page.ErrorCode." before the error text.
constexpr size_t kErrorReasonPrefix = 25;
constexpr int32_t kNotYours = -11;
constexpr int32_t kNoStatus = -12;

bool containsNoCase(std::string_view text, std::string_view needle)
{
    if (needle.size() > text.size()) {
        return false;
    }
    for (size_t i = 0; i + needle.size() <= text.size(); ++i) {
        if (::strncasecmp(text.data() + i, needle.data(), needle.size()) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::string> marker(const QueueStatus& state)
{
    if (!state.markerMessage) {
        return std::nullopt;
    }
    return reply::markerUnescape(*state.markerMessage);
}

bool isErrorReason(std::string_view reason)
{
    return containsNoCase(reason, reply::kErrorReason);
}

int32_t errorReasonNumber(std::string_view reason)
{
    std::string_view rest = reason.size() > kErrorReasonPrefix ? reason.substr(kErrorReasonPrefix) : std::string_view{};
    if (rest.starts_with(reply::kErrorCodeText)) {
        rest.remove_prefix(reply::kErrorCodeText.size());
    }
    return errorNumber(rest);
}

StatusPoll evaluateStatus(const QueueStatus& state, const char* tag, _ZRKStatus* status)
{
    StatusPoll poll;
    if (!state.hasReasons) {
        poll.work = kNotYours;
        return poll;
    }
    const std::optional<std::string> carried = marker(state);
    for (const std::string& reason : state.reasons) {
        if (isErrorReason(reason)) {
            const int32_t number = errorReasonNumber(reason);
            status->statusCode = static_cast<int16_t>(number);
            if (number != 0) {
                poll.error = number;
                return poll;
            }
            continue;
        }
        if (reason.find("com.vorna.page.status") == std::string::npos) {
            continue;
        }
        const size_t at = reason.find('@');
        if (at == std::string::npos) {
            continue;
        }
        const std::string_view tagText = tag != nullptr ? tag : "";
        const bool mine = !tagText.empty() && at >= tagText.size() &&
                          std::string_view(reason).substr(at - tagText.size(), tagText.size()) == tagText;
        if (!mine) {
            poll.work = kNotYours;
            continue;
        }
        if (reason.find("@ZRK_STATUS") == std::string::npos) {
            poll.work = kNoStatus;
            continue;
        }
        // The scheduler cuts long reasons; the marker message carries the
        // same reply uncut.
        std::string_view replyText = std::string_view(reason).substr(at);
        const size_t body = reason.find(reply::kStatusReplyReason);
        if (carried && body != std::string::npos && at >= body + reply::kStatusReplyReason.size()) {
            const std::string_view cut = std::string_view(reason).substr(body + reply::kStatusReplyReason.size());
            if (carried->starts_with(cut) && carried->size() > cut.size()) {
                replyText = std::string_view(*carried).substr(at - body - reply::kStatusReplyReason.size());
            }
        }
        poll.text.assign(replyText.substr(0, reply::kMaxReplyText));
        poll.found = true;
    }
    return poll;
}

}  // namespace cmdaccess::jobroad
