// Host name lookups bounded in time, and this host's interface address.

#include "platform/core/host_address.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/core/bounded_run.h"

namespace platform::core {
namespace {

// Finds IPv4 addresses as four bytes in network order, for a named host or for this machine. A
// name lookup can block, so it goes through runBounded and leaves its result in shared storage.
// This machine's address comes from a scan of its interfaces. Both paths copy the bytes out
// through one helper, which does not check the address family, so its callers do that first.
IPv4Address bytesOf(const sockaddr* address)
{
    IPv4Address bytes{};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    std::memcpy(bytes.data(), &in->sin_addr.s_addr, bytes.size());
    return bytes;
}

std::optional<IPv4Address> systemLookup(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    std::optional<IPv4Address> first;
    for (const addrinfo* a = found; a != nullptr && !first; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr != nullptr) {
            first = bytesOf(a->ai_addr);
        }
    }
    ::freeaddrinfo(found);
    return first;
}

}  // namespace

std::optional<IPv4Address> lookupIPv4(std::string_view host, uint64_t limitMillis)
{
    // The lookup owns its copy of the answer: it may end after we stop
    // waiting.
    auto answer = std::make_shared<std::optional<IPv4Address>>();
    const bool ended = runBounded([answer, name = std::string(host)] { *answer = systemLookup(name); }, limitMillis);
    // After a timeout the thread may still be writing the answer, so it is read only once the run
    // has ended.
    return ended ? *answer : std::nullopt;
}

IPv4Address hostIPv4()
{
    ifaddrs* interfaces = nullptr;
    // Loopback is the answer when the listing fails or no other IPv4 interface is up.
    IPv4Address found{127, 0, 0, 1};
    if (::getifaddrs(&interfaces) != 0) {
        return found;
    }
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr != nullptr && i->ifa_addr->sa_family == AF_INET && (i->ifa_flags & IFF_UP) != 0 &&
            (i->ifa_flags & IFF_LOOPBACK) == 0) {
            found = bytesOf(i->ifa_addr);
            break;
        }
    }
    ::freeifaddrs(interfaces);
    return found;
}

}  // namespace platform::core
