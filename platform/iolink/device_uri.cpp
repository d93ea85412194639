// Device URIs: their kind and parts, and the addresses that carry them.

#include "device_uri.h"
#include "platform/base/hex_digit.h"

#include <charconv>

namespace platform::iolink {
namespace {

// Addresses begin with this mark so that foreign bytes are never taken
// for a device.
constexpr std::string_view kAddressMark = "VCIO";

// The first character must be a letter; digits, "+", "-" and "." count only after it. The tests
// are on ASCII ranges, so the locale has no influence.
bool isSchemeChar(char c, bool first)
{
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return letter || (!first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
}

// Percent escapes decoded; nullopt for a broken escape or an escaped NUL.
std::optional<std::string> decoded(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must exist: "%4" at the end of the text is refused, while "%41" passes and
        // yields 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = platform::base::hexDigitValue(text[i + 1]);
        const int low = platform::base::hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Splits "//host[:port]" and ignores whatever follows the first "/" or "?". The host is stored
// before the port is checked, so a false return can leave device partly filled; parseDeviceUri
// then leaves its kind as Other.
bool parseSocket(std::string_view rest, DeviceUri& device)
{
    if (!rest.starts_with("//")) {
        return false;
    }
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?"));
    std::string_view host;
    std::string_view port;
    // Brackets keep the colons of an IPv6 address apart from the port's: "[::1]:9101" gives host
    // "::1" and port "9101". Without them the first colon ends the host, so "::1" has an empty
    // host and is refused.
    if (authority.starts_with("[")) {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (!after.starts_with(":")) {
                return false;
            }
            port = after.substr(1);
        }
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
        }
    }
    if (host.empty()) {
        return false;
    }
    device.host = host;
    device.port = kDefaultSocketPort;
    // An empty port, as in "//host:", keeps the default just as a missing one does.
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // Checking end against the end of the text refuses trailing characters such as "9100x",
        // which from_chars alone would accept as 9100. The range check must come before the
        // narrowing to uint16_t, where 65537 would turn into 1.
        if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
            return false;
        }
        device.port = static_cast<uint16_t>(value);
    }
    return true;
}

// The test-only "iotype=N" of a socket URI's query (1 to 4).
bool parseIoType(std::string_view rest, DeviceUri& device)
{
    // parseSocket skips the query, so it is searched for again here. Without VORNA_TEST_HOOKS an
    // iotype item is ignored, even a malformed one, and ioType stays 0.
    const size_t question = rest.find('?');
    if (question == std::string_view::npos) {
        return true;
    }
    std::string_view query = rest.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        if (item.starts_with("iotype=")) {
#ifdef VORNA_TEST_HOOKS
            const std::string_view digits = item.substr(7);
            int value = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (error != std::errc() || end != digits.data() + digits.size() || value < kXIOTypeUSB ||
                value > kXIOTypeTCPIP) {
                return false;
            }
            device.ioType = value;
#else
            (void)device;
#endif
        }
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return true;
}

// "usbvorna:/dev/usb/lpN": the node itself, nothing else.
bool parseUsbNode(std::string_view rest, DeviceUri& device)
{
    constexpr std::string_view kPrefix = "/dev/usb/lp";
    // One to three digits may follow the prefix, so lp0 to lp999 pass. The digit check below keeps
    // out further path parts such as "/..".
    if (!rest.starts_with(kPrefix) || rest.size() == kPrefix.size() || rest.size() > kPrefix.size() + 3) {
        return false;
    }
    for (const char c : rest.substr(kPrefix.size())) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    device.node = rest;
    return true;
}

bool parseFile(std::string_view rest, DeviceUri& device)
{
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        if (rest.starts_with("localhost/")) {
            // Nine characters are removed, not ten, so the slash after "localhost" stays as the
            // start of the absolute path. "//localhost/tmp/a" and "///tmp/a" both give "/tmp/a";
            // another host name leaves no leading slash and is refused.
            rest.remove_prefix(9);
        }
    }
    if (!rest.starts_with("/")) {
        return false;
    }
    // The path is decoded whole: a "?" has no special meaning here and becomes part of the file
    // name.
    auto path = decoded(rest);
    if (!path) {
        return false;
    }
    device.path = std::move(*path);
    return true;
}

bool parseUsb(std::string_view rest, DeviceUri& device)
{
    if (!rest.starts_with("//")) {
        return false;
    }
    rest.remove_prefix(2);
    const size_t question = rest.find('?');
    const std::string_view location = rest.substr(0, question);
    const size_t slash = location.find('/');
    if (slash == std::string_view::npos) {
        return false;
    }
    // Splitting comes before decoding, so an escaped "%2F" in the make is not taken for the
    // separator. Only the first slash separates; later ones belong to the model.
    auto make = decoded(location.substr(0, slash));
    auto model = decoded(location.substr(slash + 1));
    if (!make || !model || make->empty() || model->empty()) {
        return false;
    }
    device.make = std::move(*make);
    device.model = std::move(*model);
    if (question == std::string_view::npos) {
        return true;
    }
    std::string_view query = rest.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        // Other query items are skipped, and a repeated serial keeps the last value. An empty one
        // is allowed and leaves the serial unset for matching.
        if (item.starts_with("serial=")) {
            auto serial = decoded(item.substr(7));
            if (!serial) {
                return false;
            }
            device.serial = std::move(*serial);
        }
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return true;
}

}  // namespace

// Checks and lower-cases the scheme, then hands the text after the colon to that scheme's parser.
// Only a missing or malformed scheme or a NUL byte gives nullopt; an unknown scheme or unparsable
// parts give a DeviceUri of kind Other. Callers must check kind before using the parts.
std::optional<DeviceUri> parseDeviceUri(std::string_view uri)
{
    const size_t colon = uri.find(':');
    // A raw NUL is refused because host and path later go to system calls as C strings, which
    // would end at it. decoded refuses the escaped form for the same reason.
    if (colon == 0 || colon == std::string_view::npos || uri.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(uri[i], i == 0)) {
            return std::nullopt;
        }
        scheme += static_cast<char>(uri[i] >= 'A' && uri[i] <= 'Z' ? uri[i] - 'A' + 'a' : uri[i]);
    }
    DeviceUri device;
    const std::string_view rest = uri.substr(colon + 1);
    if ((scheme == "socket" || scheme == "tcpipvorna") && parseSocket(rest, device) && parseIoType(rest, device)) {
        device.kind = DeviceKind::Socket;
    } else if (scheme == "file" && parseFile(rest, device)) {
        device.kind = DeviceKind::File;
    } else if (scheme == "usb" && parseUsb(rest, device)) {
        device.kind = DeviceKind::Usb;
    } else if (scheme == "usbvorna" && parseUsbNode(rest, device)) {
        device.kind = DeviceKind::Usb;
    }
    return device;
}

int32_t ioTypeOf(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Socket:
        return kXIOTypeTCPIP;
    case DeviceKind::File:
        return kXIOTypeFile;
    case DeviceKind::Usb:
        return kXIOTypeUSB;
    case DeviceKind::Other:
        break;
    }
    return kXIOTypeNotXIODevice;
}

int32_t ioTypeOf(const DeviceUri& device)
{
    // 0 can stand for "not chosen" because parseIoType accepts nothing below kXIOTypeUSB, which is
    // 1.
    return device.ioType != 0 ? device.ioType : ioTypeOf(device.kind);
}

CIOAddress* makeAddress(std::string_view uri)
{
    // The parse serves only as a check, so a URI of kind Other still gets an address. The mark
    // takes 4 of the 1024 bytes, which leaves 1020 for the URI; CIOAddressCreate returns NULL
    // beyond that. The caller owns the result.
    if (!parseDeviceUri(uri)) {
        return nullptr;
    }
    std::string bytes(kAddressMark);
    bytes += uri;
    return CIOAddressCreate(bytes.data(), bytes.size());
}

std::optional<DeviceUri> deviceOfAddress(const CIOAddress* address)
{
    // The length is a plain field that callers can fill in themselves, so it is checked against
    // the array size before a view is built on it.
    if (address == nullptr || address->length > XIO_ADDRESS_MAX_BYTES) {
        return std::nullopt;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(address->bytes), address->length);
    if (!bytes.starts_with(kAddressMark)) {
        return std::nullopt;
    }
    return parseDeviceUri(bytes.substr(kAddressMark.size()));
}

}  // namespace platform::iolink
