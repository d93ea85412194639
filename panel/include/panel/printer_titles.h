#pragma once
// What the remote panel's main window shows for a printer: the titles of
// the printer popup and the fixed label after a launch event.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace panel {

// One queue of the popup.
struct PrinterEntry {
    std::string displayName;  // PrinterNameIOType
    std::string queueName;    // QueueName
    int16_t ioType = 0;       // PIOXType
};

// The popup's titles in the entries' order: the I/O type's prefix and the
// display name; the title, as it grows, gets " (<queue>)" at each earlier
// title equal to it (ignoring ASCII case). usbPort is the localised "USBPort".
// Before OS 10.6 (osVersion up to 0x100500) only USB, AppleTalk and TCP/IP
// have a prefix and other types an empty title.
std::vector<std::string> popupTitles(const std::vector<PrinterEntry>& entries, uint32_t osVersion,
                                     std::string_view usbPort);

// The lite panel's titles: the display names alone, told apart the same way.
std::vector<std::string> liteTitles(const std::vector<PrinterEntry>& entries);

// The fixed label after a launch event: the prefix of AppleTalk or TCP/IP,
// else usbPort, then the display name.
std::string launchLabel(int16_t ioType, std::string_view displayName, std::string_view usbPort);

}  // namespace panel
