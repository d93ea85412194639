#pragma once
// The interfaces that the framework's plug-in instances hand out.

#include <string_view>

namespace platform::iolink {

// A new interface for a UUID text of xio.h (either case), holding one
// reference that its slot 1 gives back; NULL for any other UUID.
void* makeInterface(std::string_view uuid);

}  // namespace platform::iolink
