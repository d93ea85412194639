// Network names of a printer from its address or queue, over either road.

#include "cmdaccess/printer_address.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "cmdaccess/io_handler.h"
#include "common/cio_queries.h"
#include "common/text_strings.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "results.h"

namespace {

using cmdaccess::kBadKind;
using cmdaccess::kNoNetworkName;
using cmdaccess::kNoQueueAddress;
using cmdaccess::kUnknownAddressType;
using cmdaccess::kUnusableArgument;
constexpr size_t kNameBytes = 256;

using Address = platform::iolink::OwnedAddress;

bool knownKind(int32_t kind)
{
    return kind == kPrinterIOPlugin || kind == kPrinterIOFramework;
}

// Bounded, terminated copy into a buffer of size bytes.
void copyText(char* out, size_t size, const char* text)
{
    // The size must be at least 1, as size - 1 would wrap at 0. With 256 bytes, up to 255
    // characters are copied.
    const size_t length = ::strnlen(text, size - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace

extern "C" int32_t printerGetIPAddress(const CIOAddress* address, uint32_t* ipv4, char* text, int32_t kind)
{
    if (ipv4 == nullptr || text == nullptr) {
        return kUnusableArgument;
    }
    *ipv4 = 0;
    text[0] = '\0';
    // Stays in place when the kind matches neither road, so an unknown kind fails with both
    // outputs already empty.
    int32_t result = kUnusableArgument;
    if (kind == kPrinterIOFramework) {
        result = GetIPAddressCIO(address, ipv4);
    } else if (kind == kPrinterIOPlugin) {
        result = GetIPAddress(address, ipv4);
    }
    if (result != 0) {
        return result;
    }
    // The highest byte comes first: 0xC0A80105 is written as 192.168.1.5. The caller's text buffer
    // must hold PRINTER_IP_TEXT_BYTES.
    std::snprintf(text, PRINTER_IP_TEXT_BYTES, "%d.%d.%d.%d", static_cast<int>(*ipv4 >> 24 & 0xFF),
                  static_cast<int>(*ipv4 >> 16 & 0xFF), static_cast<int>(*ipv4 >> 8 & 0xFF),
                  static_cast<int>(*ipv4 & 0xFF));
    return 0;
}

extern "C" int32_t printerGetIPAddressFromQueueName(const char* queue, uint32_t* ipv4, char* text, int32_t kind)
{
    if (ipv4 == nullptr || text == nullptr) {
        return kUnusableArgument;
    }
    *ipv4 = 0;
    text[0] = '\0';
    const Address address(IolinkCreateCIOAddressFromQName(queue));
    // An unknown kind gives the same result here as a queue without an address, while
    // printerGetIPAddress called directly answers kUnusableArgument.
    if (!address || !knownKind(kind)) {
        return kNoQueueAddress;
    }
    return printerGetIPAddress(address.get(), ipv4, text, kind);
}

extern "C" int32_t printerGetAppleTalkEntity(const CIOAddress* address, char* entity, char* name, int32_t kind)
{
    if (entity == nullptr || name == nullptr) {
        return kUnusableArgument;
    }
    // Both buffers are cleared over their full length, so each must have XIO_ENTITY_NAME_BYTES of
    // room, even for a short name.
    std::memset(entity, 0, XIO_ENTITY_NAME_BYTES);
    std::memset(name, 0, XIO_ENTITY_NAME_BYTES);
    int32_t result = kUnusableArgument;
    if (kind == kPrinterIOFramework) {
        result = GetAppleTalkEntityCIO(address, entity);
    } else if (kind == kPrinterIOPlugin) {
        result = GetAppleTalkEntity(address, entity);
    }
    if (result != 0) {
        return result;
    }
    cmdaccess::entityNamePart(entity, name);
    return 0;
}

extern "C" int32_t printerGetAppleTalkEntityFromQueueName(const char* queue, char* entity, char* name, int32_t kind)
{
    if (entity == nullptr || name == nullptr) {
        return kUnusableArgument;
    }
    // Emptied here for the return without an address; past that point printerGetAppleTalkEntity
    // clears both buffers completely.
    entity[0] = '\0';
    name[0] = '\0';
    const Address address(IolinkCreateCIOAddressFromQName(queue));
    if (!address) {
        return kNoQueueAddress;
    }
    return printerGetAppleTalkEntity(address.get(), entity, name, kind);
}

// The caller owns the returned address and must release it, as the functions above do through
// Address.
extern "C" CIOAddress* getIolinkCreateCIOAddressFromQName(const char* queue)
{
    return IolinkCreateCIOAddressFromQName(queue);
}

extern "C" CIOAddress* getIolinkCreateCIOAddressFromDeviceURI(const char* deviceURI)
{
    return IolinkCreateCIOAddressFromDeviceURI(deviceURI);
}

// Edits the name in place: "Office (2)" loses its bracket and, for an AppleTalk or TCP/IP address,
// becomes "Office #". The buffer needs room for the added character.
extern "C" void longPrinterNameConvert(int16_t addressType, char* name)
{
    if (name == nullptr) {
        return;
    }
    if (char* bracket = strRStr(name, "("); bracket != nullptr) {
        *bracket = '\0';
    }
    if (addressType == kPrinterAddressAppleTalk || addressType == kPrinterAddressTCPIP) {
        const size_t length = ::strnlen(name, kNameBytes - 1);
        // A name of 254 characters still gets its '#', with the terminator in the last of 256
        // bytes; one of 255 is left as it is.
        if (length + 1 < kNameBytes) {
            name[length] = '#';
            name[length + 1] = '\0';
        }
    }
}

extern "C" int32_t getLongPrinterNameFromPrinterAddress(const CIOAddress* address, int32_t kind, int16_t addressType,
                                                        char* name)
{
    if (address == nullptr || name == nullptr) {
        return kUnusableArgument;
    }
    // Stops zero and negative kinds only. A positive kind that neither road knows comes back as
    // kUnusableArgument from the query below.
    if (kind <= 0) {
        return kBadKind;
    }
    char text[kNameBytes] = {};
    int32_t result = 0;
    switch (addressType) {
    // These types are known but have no network name, so they get a different result from an
    // unknown type.
    case 1:
    case 2:
    case kXIOTypeFile:
        return kNoNetworkName;
    case kPrinterAddressAppleTalk: {
        char entity[kNameBytes] = {};
        // The part before the colon lands in text and is used; the full entity is dropped.
        result = printerGetAppleTalkEntity(address, entity, text, kind);
        break;
    }
    case kPrinterAddressTCPIP: {
        uint32_t ipv4 = 0;
        result = printerGetIPAddress(address, &ipv4, text, kind);
        break;
    }
    default:
        return kUnknownAddressType;
    }
    if (result != 0) {
        return result;
    }
    longPrinterNameConvert(addressType, text);
    copyText(name, kNameBytes, text);
    return 0;
}

CIOAddress* cmdaccess::addressFromRecord(const _ZRKStatus& status)
{
    // The size comes from the record, so it is checked against the field before that many bytes
    // are read from it.
    if (status.addressSize == 0 || status.addressSize > sizeof status.printerAddress) {
        return nullptr;
    }
    return CIOAddressCreate(status.printerAddress, status.addressSize);
}

CIOAddress* cmdaccess::cachedPrinterAddress(_ZRKStatus& status, const char* queue)
{
    // A size other than 0 settles it: the queue is not asked, even if the record's size is too
    // large and the result is null. To use another queue, the size must first be set back to 0.
    if (status.addressSize != 0) {
        return addressFromRecord(status);
    }
    CIOAddress* address = IolinkCreateCIOAddressFromQName(queue);
    // An address too long for the record is still returned, but the size stays 0 and the next call
    // creates it again.
    if (address != nullptr && address->length <= sizeof status.printerAddress) {
        status.addressSize = address->length;
        std::memcpy(status.printerAddress, address->bytes, address->length);
    }
    return address;
}

void cmdaccess::entityNamePart(const char* entity, char* name)
{
    char work[kNameBytes] = {};
    copyText(work, sizeof work, entity);
    // A ':' in the first place belongs to the name.
    if (work[0] != '\0') {
        // The search starts at the second character, which is why an empty text is kept out above.
        // "Front:LaserWriter@*" gives "Front", and ":a:b" gives ":a".
        if (char* colon = std::strchr(work + 1, ':'); colon != nullptr) {
            *colon = '\0';
        }
    }
    copyText(name, XIO_ENTITY_NAME_BYTES, work);
}
