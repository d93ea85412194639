// The interfaces of the framework, made by their UUID texts.

#include "interfaces.h"

#include <algorithm>

#include "interface_objects.h"

namespace platform::iolink {
namespace {

// Makes a new interface object for a UUID text by trying the known texts in turn. Only ASCII
// letters are folded, whatever the locale, so aa40 equals AA40.
bool sameUUID(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
               return upper(x) == upper(y);
           });
}

}  // namespace

void* makeInterface(std::string_view uuid)
{
    if (sameUUID(uuid, XIO_IO_INTERFACE_UUID)) {
        return makeIOInterface();
    }
    if (sameUUID(uuid, XIO_INFORMATION_INTERFACE_UUID)) {
        return makeInformationInterface();
    }
    if (sameUUID(uuid, XIO_CONNECTION_CHECK_INTERFACE_UUID)) {
        return makeConnectionCheckInterface();
    }
    return nullptr;
}

}  // namespace platform::iolink
