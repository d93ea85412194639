// Starting the launcher and the applications that take a launch record.

#include <cstring>

#include "common/launch_event.h"
#include "common/launch_params.h"
#include "platform/core/errors.h"
#include "platform/core/root.h"
#include "platform/events/launch.h"

namespace {

namespace events = platform::events;

constexpr const char* kLauncher = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Lanzer.app";

int32_t deliver(const char* applicationPath, const void* record, size_t size)
{
    const events::Event event = kernova::launch::launchEvent(record, size);
    return events::openApplication(applicationPath, &event);
}

}  // namespace

// Passes no event, so the launcher starts without a launch record.
extern "C" int32_t LaunchLanzer(void)
{
    return events::openApplication(platform::core::path(kLauncher), nullptr);
}

extern "C" int32_t launchAppls(const void* record, const char* applicationPath)
{
    if (record == nullptr || applicationPath == nullptr) {
        return platform::core::kParamErr;
    }
    // Callers hand either record shape; both hold the same first 784 bytes.
    _LaunchParam2 event{};
    // Nothing past the shared part is read from the caller; the rest of event stays zero, yet the
    // whole structure is delivered.
    std::memcpy(&event, record, offsetof(_LaunchParam2, dummy));
    // Swapping the local copy leaves the caller's record as it was.
    LaunchParam2Swap(&event);
    return deliver(applicationPath, &event, sizeof event);
}

// Here the record is copied whole, tail included, so the pointer must lead to a full
// _LaunchParam3; swap and delivery then follow as in launchAppls.
extern "C" int32_t launchApplsForParam3(const _LaunchParam3* record, const char* applicationPath)
{
    if (record == nullptr || applicationPath == nullptr) {
        return platform::core::kParamErr;
    }
    _LaunchParam3 event = *record;
    LaunchParam3Swap(&event);
    return deliver(applicationPath, &event, sizeof event);
}
