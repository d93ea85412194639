#pragma once
// What the panels' windows share in reading launch records: the text of a
// fixed field and the shape of a launch event.

#include <cstddef>
#include <cstring>
#include <string>

#include "common/launch_event.h"

namespace panel {

// A text field of a record, up to its first zero or its end.
template <size_t N, class Byte>
std::string fieldText(const Byte (&field)[N])
{
    const auto* chars = reinterpret_cast<const char*>(field);
    return {chars, strnlen(chars, N)};
}

// Whether the event is the launch event with a record of exactly this
// size; a record of another length has no defined contents.
inline bool isLaunchRecord(const platform::events::Event& event, size_t size)
{
    namespace launch = kernova::launch;
    return event.eventClass == launch::kEventClass && event.eventID == launch::kEventID &&
           event.keyword == launch::kRecordKeyword && event.type == launch::kRecordType && event.data.size() == size;
}

}  // namespace panel
