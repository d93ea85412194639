#pragma once
// The recording receiver's line for an event, which the receiver writes and
// tests expect: "event <class> <id> <keyword> <type> <length> <hex bytes>",
// codes as eight upper-case hexadecimal digits.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/events/events.h"

namespace test_support {

inline std::string recordLine(const platform::events::Event& event)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string line = "event";
    for (const uint32_t code : {event.eventClass, event.eventID, event.keyword, event.type}) {
        char text[10];
        std::snprintf(text, sizeof text, " %08X", static_cast<unsigned>(code));
        line += text;
    }
    line += " " + std::to_string(event.data.size()) + " ";
    for (const uint8_t byte : event.data) {
        line.push_back(kDigits[byte >> 4]);
        line.push_back(kDigits[byte & 0x0F]);
    }
    return line;
}

}  // namespace test_support
