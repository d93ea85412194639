// The information interface (I/O type and device name, IPv4 address,
// network entity of an address) and the connection-check interface.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include "device_uri.h"
#include "interface_objects.h"

namespace platform::iolink {
namespace {

// Two table-driven objects answer questions about a device: one fills a caller's record from an
// address, the other judges a device URI. A query goes from the table's lambda to query(), which
// picks a helper by selector and casts the untyped record to the type that selector implies. Both
// helpers start with drivenDevice, so an address the framework does not drive fails before any
// result is written. The objects hold nothing but their table pointer, so one query leaves nothing
// behind for the next. The factories at the end pass ownership to the caller, who ends it through
// the table's release slot.
struct AddrInfoDeleter {
    void operator()(addrinfo* list) const noexcept { ::freeaddrinfo(list); }
};

// The size must be at least 1, because size - 1 would wrap at zero. Longer text is cut to leave
// room for the terminator: 36 characters for a 32-byte buffer keep the first 31.
void copyName(char* out, size_t size, std::string_view text)
{
    const size_t count = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
}

std::optional<DeviceUri> drivenDevice(const CIOAddress* address)
{
    std::optional<DeviceUri> device = deviceOfAddress(address);
    if (!device || device->kind == DeviceKind::Other) {
        return std::nullopt;
    }
    return device;
}

int32_t printerInfo(XIOPrinterInfoRecord& record)
{
    const std::optional<DeviceUri> device = drivenDevice(record.address);
    if (!device) {
        return kXIOErr;
    }
    // The type comes from ioTypeOf and the name from the device's kind, so the two can differ: a
    // socket URI with iotype=1 reports the USB type but still gives its host as the name.
    record.information = static_cast<uint64_t>(ioTypeOf(*device));
    switch (device->kind) {
    case DeviceKind::Socket:
        copyName(record.deviceName, sizeof record.deviceName, device->host);
        break;
    case DeviceKind::Usb:
        copyName(record.deviceName, sizeof record.deviceName, device->model);
        break;
    default:
        // For /var/spool/job.prn the last slash is at 10, so the name starts at 11: job.prn.
        // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
        copyName(record.deviceName, sizeof record.deviceName, device->path.substr(device->path.rfind('/') + 1));
        break;
    }
    return kXIONoErr;
}

int32_t ipAddress(XIOIPAddressRecord& record)
{
    const std::optional<DeviceUri> device = drivenDevice(record.address);
    if (!device || device->kind != DeviceKind::Socket) {
        return kXIOErr;
    }
    addrinfo hints{};
    // The record holds an IPv4 address only. This hint also guarantees that each result is a
    // sockaddr_in, which the copy below relies on.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(device->host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return kXIOErr;
    }
    // Takes over the whole result list, so every return from here on frees it; only its first
    // entry is used.
    const std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
    sockaddr_in address{};
    std::memcpy(&address, list->ai_addr, std::min<size_t>(sizeof address, list->ai_addrlen));
    record.ipv4 = ntohl(address.sin_addr.s_addr);
    return kXIONoErr;
}

class InformationInterface {
public:
    int32_t query(int32_t selector, void* record) const
    {
        if (record == nullptr) {
            return kXIOParamErr;
        }
        switch (selector) {
        case kXIOInfoPrinter:
            return printerInfo(*static_cast<XIOPrinterInfoRecord*>(record));
        case kXIOInfoIPAddress:
            return ipAddress(*static_cast<XIOIPAddressRecord*>(record));
        case kXIOInfoEntity:
            // No network of named entities is reachable here.
            return kXIOUnimpErr;
        default:
            return kXIOParamErr;
        }
    }

    static const XIOInformationTable kTable;

private:
    // Has to stay the first member, since callers find the table at the start of the object.
    const XIOInformationTable* table_ = &kTable;
};

static_assert(std::is_standard_layout_v<InformationInterface>);

const XIOInformationTable InformationInterface::kTable = {
    nullptr,
    [](void* self) { return releaseObject<InformationInterface>(self); },
    [](void* self, int32_t selector, void* record) {
        return static_cast<InformationInterface*>(self)->query(selector, record);
    },
};

// Checks a connection given as a device URI (the first text): 0 when the
// framework drives it, kXIOErr when it does not.
class ConnectionCheckInterface {
public:
    static const XIOConnectionCheckTable kTable;

private:
    const XIOConnectionCheckTable* table_ = &kTable;
};

static_assert(std::is_standard_layout_v<ConnectionCheckInterface>);

const XIOConnectionCheckTable ConnectionCheckInterface::kTable = {
    nullptr,
    [](void* self) { return releaseObject<ConnectionCheckInterface>(self); },
    [](void*, const char* uri, const char*, const char*, const char*) {
        const std::optional<DeviceUri> device = uri != nullptr ? parseDeviceUri(uri) : std::nullopt;
        return static_cast<int32_t>(device && device->kind != DeviceKind::Other ? kXIONoErr : kXIOErr);
    },
};

}  // namespace

void* makeInformationInterface()
{
    // The raw pointer carries the object's single reference; releaseObject, called from slot 1
    // with this same type, deletes it.
    return std::make_unique<InformationInterface>().release();
}

void* makeConnectionCheckInterface()
{
    return std::make_unique<ConnectionCheckInterface>().release();
}

}  // namespace platform::iolink
