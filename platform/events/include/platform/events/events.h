#pragma once
// Application events between the system's programs: a running application
// is found by its four-character signature through a Unix-domain socket of
// its own in the user's runtime folder under the root, and receives events
// made of four codes (event class, event id, parameter keyword and type) and
// the parameter's bytes. Only processes of the same user talk to each other.

#include <cstdint>
#include <string>
#include <vector>

namespace platform::events {

using FourCharCode = uint32_t;

// 'abcd' as a number, first character in the high byte.
constexpr FourCharCode fourCharCode(const char (&text)[5])
{
    return static_cast<FourCharCode>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<FourCharCode>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<FourCharCode>(static_cast<uint8_t>(text[2])) << 8 |
           static_cast<FourCharCode>(static_cast<uint8_t>(text[3]));
}

// Result codes, numbered like the original platform's.
constexpr int32_t kProcNotFound = -600;           // no running application with the signature
constexpr int32_t kConnectionInvalid = -609;      // the application could not be reached
constexpr int32_t kLaunchFailed = -10810;         // the executable could not be started
constexpr int32_t kApplicationNotFound = -10814;  // no bundle or no signature at the path
constexpr int32_t kAlreadyRunning = -10818;       // another process holds the signature
constexpr int32_t kNoExecutable = -10827;         // the bundle's executable is missing

// Events that every receiver takes: the application was opened (launched or
// brought forward with no event of its own), and it should quit.
constexpr FourCharCode kCoreEventClass = fourCharCode("aevt");
constexpr FourCharCode kOpenApplication = fourCharCode("oapp");
constexpr FourCharCode kQuitApplication = fourCharCode("quit");

struct Event {
    FourCharCode eventClass = 0;
    FourCharCode eventID = 0;
    FourCharCode keyword = 0;  // of the one parameter; 0 without a parameter
    FourCharCode type = 0;
    std::vector<uint8_t> data;  // the parameter's bytes, as the receiver takes them

    friend bool operator==(const Event&, const Event&) = default;
};

// The event sent in place of a missing one when an application is opened.
Event openApplicationEvent();
Event quitApplicationEvent();

// A kind of event that a receiver accepts: the four codes and the length of
// the parameter, exact for records; texts take any length from length to
// maxLength.
struct EventKind {
    FourCharCode eventClass = 0;
    FourCharCode eventID = 0;
    FourCharCode keyword = 0;
    FourCharCode type = 0;
    uint32_t length = 0;
    uint32_t maxLength = 0;  // 0: exactly length
};

// The user's runtime folder holding the applications' sockets.
std::string runtimeFolder();

}  // namespace platform::events
