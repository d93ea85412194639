// The printer popup's titles and the launch event's label.

#include "panel/printer_titles.h"

#include <algorithm>

namespace panel {

namespace {

// Builds the texts under which printers are shown. Both list builders pass their titles through
// appendDistinct, which tells equal ones apart by queue name. Each result holds one title per
// entry in the same order, so positions match those of the entries.
constexpr uint32_t kOS105 = 0x100500;

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Only A to Z are folded; other bytes must match exactly. The size test comes first because
    // std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Adds the title; as it grows it is compared again, so a title made equal
// by its queue is told apart again.
void appendDistinct(std::vector<std::string>& titles, std::string title, const std::string& queue)
{
    for (const std::string& earlier : titles) {
        if (sameIgnoringCase(earlier, title)) {
            // With "Office" already held, "office" from queue q1 becomes "office (q1)".
            title += " (" + queue + ")";
        }
    }
    titles.push_back(std::move(title));
}

}  // namespace

std::vector<std::string> popupTitles(const std::vector<PrinterEntry>& entries, uint32_t osVersion,
                                     std::string_view usbPort)
{
    // Exactly 0x100500 isn't newer. There, type 2 and unlisted types start from an empty title but
    // still take their position.
    const bool newer = osVersion > kOS105;
    std::vector<std::string> titles;
    for (const PrinterEntry& entry : entries) {
        std::string title;
        switch (entry.ioType) {
        case 1:
            title = std::string(usbPort) + entry.displayName;
            break;
        case 2:
            title = newer ? "FireWire  " + entry.displayName : "";
            break;
        case 3:
            title = "AppleTalk  " + entry.displayName;
            break;
        case 4:
            title = "TCP/IP  " + entry.displayName;
            break;
        default:
            title = newer ? entry.displayName : "";
            break;
        }
        appendDistinct(titles, std::move(title), entry.queueName);
    }
    return titles;
}

std::vector<std::string> liteTitles(const std::vector<PrinterEntry>& entries)
{
    std::vector<std::string> titles;
    for (const PrinterEntry& entry : entries) {
        appendDistinct(titles, entry.displayName, entry.queueName);
    }
    return titles;
}

std::string launchLabel(int16_t ioType, std::string_view displayName, std::string_view usbPort)
{
    // Types other than 3 and 4 take usbPort as their prefix.
    const std::string_view prefix = ioType == 3 ? "AppleTalk  " : ioType == 4 ? "TCP/IP  " : usbPort;
    return std::string(prefix).append(displayName);
}

}  // namespace panel
