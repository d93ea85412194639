// The printer's settings objects.

#include "snmp/settings_objects.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace snmp {
namespace {

// The root of the standard Printer MIB. Private objects use the enterprise arcs in its place.
constexpr uint32_t kPrinterMib[] = {1, 3, 6, 1, 2, 1, 43};

int32_t asRead(int32_t v)
{
    return v;
}
// For objects where 3 means on: 3 gives 1, while 1, 2 and the rest give 0.
int32_t threeIsOn(int32_t v)
{
    return v == 3 ? 1 : 0;
}
int32_t oneIsOn(int32_t v)
{
    return v == 1 ? 1 : 0;
}
// The printer's 1 is the largest buffer, 2 the smallest.
int32_t bufferSize(int32_t v)
{
    // The scale is turned round so that a larger result means a larger buffer: 1 gives 3, 2 gives
    // 1, and other values give the middle size, 2.
    return v == 1 ? 3 : v == 2 ? 1 : 2;
}
int32_t speedMode(int32_t v)
{
    // Values other than 1, even 0, count as mode 2.
    return v == 1 ? 1 : 2;
}

// The number after the arcs must equal how many are listed, since fillSettingsRequest copies
// exactly that many. The last member turns the printer's value into the one reported.
const SettingsObject kObjects[] = {
    {"prtInputDefaultIndex", false, {5, 1, 1, 6, 1}, 5, asRead},
    {"prtConsoleLocalization", false, {5, 1, 1, 10, 1}, 5, asRead},
    {"vpPrtIfTimeout", true, {1, 2, 2, 3, 1, 1, 2, 1, 1}, 9, asRead},
    {"vpPrtTonerError", true, {1, 2, 2, 3, 1, 1, 4, 1, 1}, 9, threeIsOn},
    {"vpPrtStandbyTimeout", true, {1, 2, 2, 3, 1, 1, 9, 1, 1}, 9, asRead},
    {"vpPrtStandbyOnOff", true, {1, 2, 2, 3, 1, 1, 13, 1, 1}, 9, oneIsOn},
    {"vpPrtParallelIfBufferSize", true, {1, 2, 2, 4, 2, 1, 4, 1, 1}, 9, bufferSize},
    {"vpPrtAuxIfBufferSize", true, {1, 2, 2, 4, 4, 1, 2, 1, 1}, 9, bufferSize},
    {"vpPrtUsbIfBufferSize", true, {1, 2, 2, 4, 7, 1, 2, 1, 1}, 9, bufferSize},
    {"vpPrtUsbIfSpeedMode", true, {1, 2, 2, 4, 7, 1, 3, 1, 1}, 9, speedMode},
    {"vpPrtWideA4", true, {1, 2, 2, 5, 1, 1, 4, 1, 1}, 9, threeIsOn},
    {"vpPrtDensity", true, {1, 2, 2, 5, 1, 1, 10, 1, 1}, 9, asRead},
    {"vpPrtSizeIgnore", true, {1, 2, 2, 5, 1, 1, 17, 1, 1}, 9, threeIsOn},
    {"vpPrtAutoContinue", true, {1, 2, 2, 5, 1, 1, 18, 1, 1}, 9, threeIsOn},
    {"vpPrtPageProtect", true, {1, 2, 2, 5, 1, 1, 19, 1, 1}, 9, oneIsOn},
    {"vpPrtAutoEjectPage", true, {1, 2, 2, 5, 1, 1, 27, 1, 1}, 9, threeIsOn},
    {"vpPrtDotCorrection", true, {1, 2, 2, 5, 1, 1, 28, 1, 1}, 9, oneIsOn},
};

}  // namespace

// The name must match exactly, case included. The result points into the static table, so it stays
// valid and must not be freed; an unknown name gives null.
const SettingsObject* settingsObject(std::string_view name)
{
    const auto* found =
        std::find_if(std::begin(kObjects), std::end(kObjects), [&](const SettingsObject& o) { return o.name == name; });
    return found != std::end(kObjects) ? found : nullptr;
}

void fillSettingsRequest(SNMPInputObject& request, const SettingsObject& object,
                         const std::array<uint32_t, 7>& enterprise)
{
    // Clears what an earlier use of the request left, such as a value or surplus arcs.
    std::memset(&request, 0, sizeof request);
    const uint32_t* head = object.privateArc ? enterprise.data() : kPrinterMib;
    const size_t headCount = object.privateArc ? enterprise.size() : std::size(kPrinterMib);
    std::copy_n(head, headCount, request.Object);
    std::copy_n(object.arcs.begin(), object.arcCount, request.Object + headCount);
    // Both heads have seven arcs, so vpPrtDensity with nine of its own gets length 16 and
    // prtInputDefaultIndex with five gets 12.
    request.OIDLength = static_cast<uint32_t>(headCount + object.arcCount);
    request.ValueType = kTypeNull;
}

}  // namespace snmp
