#pragma once
// Which host-based command sets put a 4-byte length before each record:
// the one rule that the record writers and the relay's record reader share.

#include <cstdint>

namespace ferlay {

// The host-based command sets, by their number.
enum class HostBaseSet : int32_t { S00 = 0, S01 = 1, S02 = 2, S03 = 3, S04 = 4 };

// The connection (device ID) on which set 02 frames its records.
inline constexpr int32_t kFramedDeviceID = 1;

// True when every record of the set is preceded by its total length (4
// bytes, least significant first): sets 00 and 01 always, set 02 on device
// ID kFramedDeviceID, sets 03 and 04 never.
constexpr bool hostBaseRecordsFramed(HostBaseSet set, int32_t deviceID)
{
    switch (set) {
    case HostBaseSet::S00:
    case HostBaseSet::S01:
        return true;
    case HostBaseSet::S02:
        return deviceID == kFramedDeviceID;
    default:
        return false;
    }
}

// The device ID of a capture file, the one device without a back channel.
inline constexpr int32_t kOneWayDeviceID = 1000;

// True when the set cannot reach the device: its framed records run the
// two-way protocol, which waits for replies a device without a back channel
// never gives. The unframed sets go one way, as the printer takes them.
constexpr bool hostBaseNeedsBackChannel(HostBaseSet set, int32_t deviceID)
{
    return deviceID == kOneWayDeviceID && hostBaseRecordsFramed(set, deviceID);
}

}  // namespace ferlay
