#pragma once
// The first-generation stamp pane's rules that need no views: picture
// types by extension, the text-style toggles, the stamp menu's entries,
// which stamp follows a deleted one, renaming, and which controls are
// enabled.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/preview/stamp_mark_info.h"

namespace dialog::markpanes {

using preview::kFirstUserStamp;
using preview::kStampUserJPEG;
using preview::kStampUserPDF;
using preview::kStampUserPNG;
using preview::kStampUserText;

// getStampMarkType: the lower-cased extension "pdf" 4, "png" 5, "jpg" 6,
// anything else 0.
int32_t getStampMarkType(std::string_view path);

// What choosing an item of the style menu does: the new
// KlxpageStampTextStyle, the dialog keyword and flag value to propose, the
// stamp's style flags to set, and whether the stamp's rectangles reset.
struct TextStyleChange {
    std::string style;
    std::string keyword;
    std::string value;
    // Flag name and value, e.g. {"boldFlag", "1"}; all five for plain.
    std::vector<std::pair<std::string, std::string>> flags;
    bool resetRects = false;
};
// Choosing item value v (0 plain, else one style bit) over the style old.
// None for a value that is no style bit.
std::optional<TextStyleChange> textStyleChange(int32_t oldStyle, int32_t chosen);
// Whether the style menu ticks the item of this value.
bool textStyleTicked(int32_t style, int32_t itemValue);

// One entry of the stamp menu: its title and stamp number, or a separator.
struct StampMenuEntry {
    std::string title;
    std::string number;
    bool separator = false;
};
// The preset choices with their display texts, then the user stamps with
// their names; a separator before the first entry numbered above 30.
std::vector<StampMenuEntry> stampMenuEntries(const std::vector<std::pair<std::string, std::string>>& presets,
                                             const std::vector<std::pair<std::string, std::string>>& userStamps);

// The user-list row shown after deleting the selected row of count rows:
// the next row, the one before for the last; none when the deleted stamp
// was the only one (the default stamp follows).
std::optional<int32_t> rowAfterDelete(int32_t selectedRow, int32_t count);

// A user stamp's new name: taken, refused as too long (more than 32
// bytes), used by another stamp or a preset (alert 7993), or empty
// (nothing to do).
enum class RenameResult { Taken, Empty, TooLong, InUse };
RenameResult checkStampName(std::string_view name, const std::vector<std::string>& otherNames,
                            const std::vector<std::string>& presetTitles);

// Which of the pane's controls are enabled (and whether the colour pair
// is shown).
struct StampPaneEnabling {
    bool angleAndDensity = false;
    bool textControls = false;  // font, style, text field and their labels
    bool colour = false;
    bool colourShown = false;
    bool listAndButtons = false;  // stamp menu, user list, radios, add
    bool pictureRadio = false;
    bool deleteButton = false;
    bool listRowSelected = false;
};
// From the switch, the current stamp's type and number, the printer and
// whether the system is 10.7 or later.
StampPaneEnabling stampPaneEnabling(bool on, int32_t stampType, int32_t stampNumber, bool colorPrinter, bool from107);

}  // namespace dialog::markpanes
