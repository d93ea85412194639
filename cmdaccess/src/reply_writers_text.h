#pragma once
// Texts shared by the reply writers and the senders that read the replies
// back from the queue's state.

#include <string>
#include <string_view>

namespace cmdaccess::reply {

inline constexpr std::string_view kErrorCodeText = "ERRORCODE=";
// The longest text a reply carries.
inline constexpr size_t kMaxReplyText = 1023;

// A status reply's text as one line: it ends at the first CR or LF (or
// after kMaxReplyText characters); blanks, commas and other control
// characters become '_'.
std::string keywordText(std::string_view text);

// The marker message's value as the scheduler keeps it: '%', quotes,
// backslash, comma and control characters become "%XX" (the scheduler
// strips quotes and backslashes and splits values at commas).
std::string markerEscape(std::string_view text);
// The reverse; malformed escapes stay as they stand.
std::string markerUnescape(std::string_view text);

}  // namespace cmdaccess::reply
