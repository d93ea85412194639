// Queue-name and device-URI splitting, the scheme table and the exported
// functions that only work on text.

#include "cupsora_text.h"

#include <array>
#include <cstring>
#include <tuple>
#include <utility>

#include "cupsora/cupsora.h"

namespace cupsora {

// Cuts queue names and device URIs into views of the caller's text and copies the wanted pieces
// into fixed-size buffers. The exported functions first turn a null pointer into an empty view,
// then split, then pick parts by interface type. The views own nothing, so the input must stay
// unchanged until the last copy is done.
void copyOut(char* out, size_t size, std::string_view text)
{
    if (out == nullptr || size == 0) {
        return;
    }
    // Leaves one byte for the terminator: with size 256, a text of 255 bytes fits whole and one of
    // 256 loses its last byte.
    const size_t length = text.size() < size ? text.size() : size - 1;
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (length > 0) {
        std::memcpy(out, text.data(), length);
    }
    out[length] = '\0';
}

QueueName splitQueueName(std::string_view name)
{
    const size_t at = name.find('@');
    if (at == std::string_view::npos) {
        return {name, {}};
    }
    // Later '@' signs stay in the server part: "Office@a@b" gives "Office" and "a@b".
    return {name.substr(0, at), name.substr(at + 1)};
}

namespace {

// Splits at the first occurrence of separator: the text before it and the
// text behind it (empty when there is none).
std::pair<std::string_view, std::string_view> cut(std::string_view text, char separator)
{
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) {
        return {text, {}};
    }
    return {text.substr(0, at), text.substr(at + 1)};
}

struct Scheme {
    std::string_view prefix;
    int16_t type;
};

// Tested in this order: the maker's schemes first, so that none of them is
// mistaken for a shorter prefix.
constexpr std::array<Scheme, 7> kSchemes{{
    {"tcpipvorna", kCupsoraTCPIP},
    {"papvorna", kCupsoraAppleTalk},
    {"usbvorna", kCupsoraUSB},
    {"firewirevorna", kCupsoraFireWire},
    {"ipp", kCupsoraIPP},
    {"lpd", kCupsoraLPD},
    {"mdns", kCupsoraMDNS},
}};

}  // namespace

UriParts splitUri(std::string_view uri)
{
    UriParts parts;
    const size_t colon = uri.find(':');
    if (colon == std::string_view::npos) {
        return parts;
    }
    // Behind the ':' come the two characters of "//".
    std::string_view body = uri.substr(colon + 1);
    // The size test is needed because substr(2) throws on a shorter text, as with "tcpipvorna:".
    body = body.size() >= 2 ? body.substr(2) : std::string_view();

    std::string_view afterFirst;
    std::tie(parts.first, afterFirst) = cut(body, '/');
    std::tie(parts.second, parts.rest) = cut(afterFirst, '/');

    // Cut from all the text behind the first part, not from second, so a path may hold slashes, as
    // in "C7900/extra".
    const auto [path, query] = cut(afterFirst, '?');
    parts.path = path;
    const size_t equals = query.find('=');
    if (equals != std::string_view::npos) {
        // Keeps further '=' signs: "serial=AB=12" gives "AB=12". A query without '=' leaves the
        // value empty.
        parts.query = query.substr(equals + 1);
    }
    return parts;
}

int16_t interfaceTypeOf(std::string_view uri)
{
    for (const Scheme& scheme : kSchemes) {
        if (uri.starts_with(scheme.prefix)) {
            return scheme.type;
        }
    }
    return 0;
}

}  // namespace cupsora

using cupsora::copyOut;
using cupsora::textOf;

extern "C" int32_t CupsoraGetInterfaceTypeFromUri(const char* deviceURI, int16_t* interfaceType)
{
    const int16_t type = cupsora::interfaceTypeOf(textOf(deviceURI));
    if (interfaceType != nullptr) {
        *interfaceType = type;
    }
    return type != 0 ? kCupsoraNoErr : kCupsoraNotFound;
}

extern "C" int32_t CupsoraGetModelNameFromUri(const char* deviceURI, char* modelName)
{
    const std::string_view uri = textOf(deviceURI);
    const cupsora::UriParts parts = cupsora::splitUri(uri);
    switch (cupsora::interfaceTypeOf(uri)) {
    case kCupsoraUSB:
        // The path is used because the second part would still carry the "?serial=..." text.
        copyOut(modelName, kCupsoraNameBytes, parts.path);
        return kCupsoraNoErr;
    case kCupsoraFireWire:
    case kCupsoraTCPIP:
        copyOut(modelName, kCupsoraNameBytes, parts.second);
        return kCupsoraNoErr;
    default:
        return kCupsoraNotFound;
    }
}

extern "C" int32_t CupsoraIsClient(const char* queue, char* server)
{
    const cupsora::QueueName name = cupsora::splitQueueName(textOf(queue));
    copyOut(server, kCupsoraNameBytes, name.server);
    // "Office@" has an empty server part and so counts as local.
    return name.server.empty() ? 0 : 1;
}

extern "C" void CupsoraSeparateServerAddress(const char* queue, char* queuePart, char* serverPart)
{
    const cupsora::QueueName name = cupsora::splitQueueName(textOf(queue));
    copyOut(queuePart, kCupsoraNameBytes, name.queue);
    copyOut(serverPart, kCupsoraNameBytes, name.server);
}

extern "C" void CupsoraSeparateAddress(const char* deviceURI, int16_t interfaceType, char* first, char* second,
                                       char* third)
{
    const cupsora::UriParts parts = cupsora::splitUri(textOf(deviceURI));
    // The views start empty, so an interface type not handled below blanks all three buffers.
    std::string_view out[3];
    switch (interfaceType) {
    case kCupsoraUSB:
        out[0] = parts.path;
        out[1] = parts.query;
        out[2] = parts.first;
        break;
    case kCupsoraFireWire:
        out[0] = parts.second;
        out[1] = parts.rest;
        out[2] = parts.first;
        break;
    case kCupsoraAppleTalk:
        out[0] = parts.first;
        out[1] = parts.second;
        // AppleTalk addresses without a third part get "*" as their type.
        out[2] = parts.rest.empty() ? std::string_view("*") : parts.rest;
        break;
    case kCupsoraTCPIP:
        out[0] = parts.first;
        out[1] = parts.second;
        out[2] = parts.rest;
        break;
    default:
        break;
    }
    copyOut(first, kCupsoraNameBytes, out[0]);
    copyOut(second, kCupsoraNameBytes, out[1]);
    copyOut(third, kCupsoraNameBytes, out[2]);
}

extern "C" char* CupsoraStrCopy(char* destination, const char* source)
{
    if (destination == nullptr || source == nullptr) {
        return nullptr;
    }
    const size_t length = std::strlen(source);
    // memmove allows the two texts to overlap; the length is taken beforehand because the move may
    // overwrite source.
    std::memmove(destination, source, length + 1);
    return destination + length;
}
