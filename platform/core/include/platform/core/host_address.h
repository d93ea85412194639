#pragma once
// IPv4 addresses of host names and of this host.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::core {

using IPv4Address = std::array<uint8_t, 4>;  // in network order

// The first IPv4 address the system's name lookup gives for the host;
// nullopt when it gives none or takes longer than limitMillis on the
// platform clock (a lookup through multicast DNS may hang).
std::optional<IPv4Address> lookupIPv4(std::string_view host, uint64_t limitMillis);

// This host's own address: the first IPv4 address of an interface that is
// up and not a loopback; 127.0.0.1 when there is none.
IPv4Address hostIPv4();

}  // namespace platform::core
