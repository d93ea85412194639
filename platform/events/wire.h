#pragma once
// Inside the layer: where the sockets live, the message on the wire, and the
// checks that keep other users out.
//
// A message is five big-endian 32-bit values (event class, event id,
// keyword, type, parameter length) followed by the parameter's bytes; the
// sender then shuts its side, so a longer message shows as extra bytes.

#include <sys/types.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/unique_fd.h"
#include "platform/events/events.h"

namespace platform::events::detail {

constexpr size_t kHeaderSize = 20;
// Launch records are at most a few kilobytes; anything far larger is refused
// before it is read.
constexpr uint32_t kMaxParameterLength = 64 * 1024;

struct Header {
    FourCharCode eventClass = 0;
    FourCharCode eventID = 0;
    FourCharCode keyword = 0;
    FourCharCode type = 0;
    uint32_t length = 0;
};

std::string encodeMessage(const Event& event);
Header decodeHeader(const uint8_t (&bytes)[kHeaderSize]);

// The socket's path: the runtime folder and the signature as eight
// hexadecimal digits.
std::string socketPath(FourCharCode signature);

// Makes the runtime folder when missing (its parent shared and sticky, the
// user's own folder 0700). False when it cannot be made or is not ours.
bool ensureRuntimeFolder();
// The folder exists, is a real folder of this user and nobody else may write
// into it.
bool isOwnFolder(const std::string& folder);

// The peer of a connected Unix-domain socket runs as this process's user.
bool peerIsSameUser(int fd);

// Fills a socket address; false when the path does not fit.
bool socketAddress(const std::string& path, sockaddr_un& address);

// Whole reads and writes on a blocking socket; false on an error or an early
// end.
bool readExactly(int fd, void* buffer, size_t size);
bool writeAll(int fd, const std::string& bytes);

using Fd = core::UniqueFd;

}  // namespace platform::events::detail
