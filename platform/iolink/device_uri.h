#pragma once
// Device URIs as the framework reads them, and the addresses that carry them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/iolink/xio.h"

namespace platform::iolink {

enum class DeviceKind { Socket, File, Usb, Other };

struct DeviceUri {
    DeviceKind kind = DeviceKind::Other;
    std::string host;   // socket: name or address, without IPv6 brackets
    uint16_t port = 0;  // socket
    std::string path;   // file: the absolute path
    std::string make;   // usb, percent escapes decoded
    std::string model;
    std::string serial;  // usb: the "serial" query value, may be empty
    std::string node;    // usb: a usblp node named by the URI itself ("usbvorna:/dev/usb/lpN")
    int32_t ioType = 0;  // socket: an I/O type chosen by "?iotype=N" (test builds); 0 for the kind's own
};

constexpr uint16_t kDefaultSocketPort = 9100;

// The URI's kind and parts. A URI of a driven scheme whose parts do not
// parse (a port that is no number, a relative capture path, a file on
// another host) counts as Other. nullopt when the text is no URI at all.
std::optional<DeviceUri> parseDeviceUri(std::string_view uri);

// The I/O type of a driven kind (kXIOTypeNotXIODevice for Other).
int32_t ioTypeOf(DeviceKind kind);
// The device's I/O type: the one its URI chose, else its kind's.
int32_t ioTypeOf(const DeviceUri& device);

// A new address carrying the URI; NULL when the text is no URI or too long.
CIOAddress* makeAddress(std::string_view uri);

// The device that an address names; nullopt for an address that is not one
// of ours.
std::optional<DeviceUri> deviceOfAddress(const CIOAddress* address);

}  // namespace platform::iolink
