#pragma once
// The launch event that starts the status monitors, the remote panel and the
// lite panel for one printer, and the event that opens the queue launcher:
// their codes, the modes and signatures the launch records carry, and the
// kinds of event each receiver accepts. Launchers and receivers take them
// from here and from nowhere else.
//
// The launch event is class 'appl', id 'IIDM', with the launch record as
// parameter 'fmsc' of type 'appa': a _LaunchParam2 (792 bytes) for the
// monitors and the lite panel, a _LaunchParam3 (1296 bytes) for the remote
// panel. Mode, ID, PIOXType and Signature travel big-endian; the texts as
// they are.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/launch_params.h"
#include "platform/events/events.h"

namespace kernova::launch {

using platform::events::Event;
using platform::events::EventKind;
using platform::events::fourCharCode;
using platform::events::FourCharCode;

inline constexpr FourCharCode kEventClass = fourCharCode("appl");
inline constexpr FourCharCode kEventID = fourCharCode("IIDM");
inline constexpr FourCharCode kRecordKeyword = fourCharCode("fmsc");
inline constexpr FourCharCode kRecordType = fourCharCode("appa");

// The queue launcher is opened with the queue's name as parameter 'prdt' of
// the open-application event, as UTF-8 text.
inline constexpr FourCharCode kQueueKeyword = fourCharCode("prdt");
inline constexpr FourCharCode kQueueType = fourCharCode("utf8");
// Longer names are taken and cut to the 255 bytes the launcher keeps.
inline constexpr uint32_t kQueueParameterLimit = 1024;

// Modes of a launch record.
inline constexpr int32_t kModePanel = 0;   // from a panel: a status sheet, or the monitor after a toner change
inline constexpr int32_t kModeJob = 1;     // on behalf of a print job (the relay's launch file)
inline constexpr int32_t kModeUser = 2;    // on the user's request (the queue launcher)
inline constexpr int32_t kModeStop = 128;  // ends the status-monitor launcher

// Signatures carried in launch records. 0 names no application: the record's
// receiver is found by its path.
inline constexpr uint32_t kStatusMonitorSignature = fourCharCode("Ezaw");  // Statora3
inline constexpr uint32_t kRemotePanelSignature = fourCharCode("VPrm");    // Panelix
inline constexpr uint32_t kStatusSheetSignature = fourCharCode("Esta");    // status-sheet applications

// The event sockets of the launchers and of the lite panel, which have no
// signature of their own in the records.
inline constexpr FourCharCode kLanzerSocketSignature = fourCharCode("Lnzr");
inline constexpr FourCharCode kLanzer2SocketSignature = fourCharCode("Lnz2");
inline constexpr FourCharCode kLitePanelSocketSignature = fourCharCode("PnxL");

// The kinds of launch event: the 792-byte record and the 1296-byte one; and
// the queue launcher's event with the queue's name.
inline constexpr EventKind kMonitorRecordKind{kEventClass, kEventID, kRecordKeyword, kRecordType,
                                              sizeof(_LaunchParam2)};
inline constexpr EventKind kPanelRecordKind{kEventClass, kEventID, kRecordKeyword, kRecordType, sizeof(_LaunchParam3)};
inline constexpr EventKind kQueueKind{platform::events::kCoreEventClass,
                                      platform::events::kOpenApplication,
                                      kQueueKeyword,
                                      kQueueType,
                                      1,
                                      kQueueParameterLimit};

// What the receivers accept: the status monitors and the lite panel the
// 792-byte record, the remote panel the 1296-byte one.
inline std::vector<EventKind> monitorKinds()
{
    return {kMonitorRecordKind};
}

inline std::vector<EventKind> remotePanelKinds()
{
    return {kPanelRecordKind};
}

// The launch event carrying a record already in event byte order.
inline Event launchEvent(const void* record, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(record);
    return {kEventClass, kEventID, kRecordKeyword, kRecordType, std::vector<uint8_t>(bytes, bytes + size)};
}

// The event that opens the queue launcher for a queue.
inline Event queueEvent(std::string_view queue)
{
    return {platform::events::kCoreEventClass, platform::events::kOpenApplication, kQueueKeyword, kQueueType,
            std::vector<uint8_t>(queue.begin(), queue.end())};
}

}  // namespace kernova::launch
