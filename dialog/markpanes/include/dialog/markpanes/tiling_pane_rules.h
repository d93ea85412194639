#pragma once
// The second-generation (tiling) stamp-mark and trust-mark panes' rules that
// need no views: the mark menu, the decorations, the lines of a text mark
// and their combo-cell choices, resizing a placed mark, the saved geometry's
// key, and which controls are enabled.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx/geometry.h"

namespace dialog::markpanes {

// The tiling model's security type of a text mark; 4 to 6 are pictures.
inline constexpr int32_t kTilingTypeText = 7;
// Mark menu commands.
inline constexpr std::string_view kAddTextMark = "900";
inline constexpr std::string_view kAddPictureMark = "901";
inline constexpr std::string_view kRenameMark = "902";
inline constexpr std::string_view kDeleteMark = "903";
inline constexpr std::string_view kAddTrustMark = "905";
// The combo cell's item that opens the user-text sheet.
inline constexpr std::string_view kUserTextItem = "900";

// One entry of a mark menu: a separator, or a title with its value and
// whether it is enabled.
struct MarkMenuEntry {
    std::string title;
    std::string value;
    bool separator = false;
    bool enabled = true;
};
// The presets (value, display text), a separator and the user marks (number,
// name), a separator and the commands (value, title). Rename and delete, and
// every entry after them, are enabled only while the chosen mark is a user
// mark.
std::vector<MarkMenuEntry> tilingMarkMenu(const std::vector<std::pair<std::string, std::string>>& presets,
                                          const std::vector<std::pair<std::string, std::string>>& userMarks,
                                          const std::vector<std::pair<std::string, std::string>>& commands,
                                          int32_t chosenMark);
// The stamp pane's commands: add text, add picture (below 10.7), rename,
// delete; the trust pane's: add, rename, delete.
std::vector<std::string> stampMenuCommands(bool from107);
std::vector<std::string> trustMenuCommands();

// What choosing a decoration (0 plain, 4 underline, 128 square, 256
// circle) does to KlxpageStampTextStyle, which key takes which answer, the
// mark's flags, and whether the frame empties.
struct DecorationChange {
    std::string style;
    std::string keyword;
    std::string answer;
    // Flag setter names and values: {"underLine"|"square"|"circle", "0"|"1"}.
    std::vector<std::pair<std::string, std::string>> flags;
    bool emptiesFrame = false;
};
// None for a value that is no decoration.
std::optional<DecorationChange> decorationChange(int32_t oldStyle, int32_t chosen, bool positionOn);
// An item of the decoration pull-down: ticked, and enabled (frames only
// while the mark is placed, the position check box off).
struct DecorationItemState {
    bool ticked = false;
    bool enabled = true;
};
DecorationItemState decorationItemState(int32_t style, int32_t itemValue, bool positionOn);

// The lines a text mark holds: 3 from 10.7, 16 below; a trust mark 3 unless
// it covers the page (position 1) below 10.7.
int32_t stampLineLimit(bool from107);
int32_t trustLineLimit(int32_t position, bool from107);
// Rows of the stamp pane's line table.
int32_t stampStringRows(int32_t securityType, int32_t markNumber, bool positionOn, int32_t stringCount);
// Rows of the trust pane's line table: preset mark 2 has a second row when
// its second text is translated.
int32_t trustStringRows(int32_t markNumber, int32_t stringCount, int32_t limit, bool secondPresetLine);

// A row's combo-cell choices: parallel numbers and texts.
struct RowChoices {
    std::vector<std::string> numbers;
    std::vector<std::string> texts;
    bool selectable = false;
};
// A user text mark's line offers the preset strings, the mark's own number
// with the line's text, and (for a user text) the user-text item; any other
// row offers only the mark with its name and cannot be selected.
RowChoices rowChoices(const std::vector<std::pair<std::string, std::string>>& presetStrings, int32_t markNumber,
                      int32_t securityType, std::string_view markName, std::string_view lineText,
                      int32_t lineTextNumber, std::string_view userTextTitle);
// After a pick of `number`: the user-text item is offered for user texts
// (above 30) only.
void offerUserTextItem(RowChoices& choices, int32_t number, std::string_view userTextTitle);

// A placed mark (origin = offset of its centre from the paper's centre)
// resized to `width`, keeping its proportions in single precision; with no
// width to keep a ratio from, the height keeps its value.
platform::gfx::Rect resizedToWidth(const platform::gfx::Rect& paperCentreRect, double width);

// The key of a mark's saved geometry under a tiling type.
std::string savedGeometryKey(std::string_view markNumber, std::string_view tilingType);
// Whether saved geometry fits the paper: the same whole width and height.
bool samePaper(const platform::gfx::Rect& saved, const platform::gfx::Rect& current);

// Groups of a tiling pane's controls by their enabling.
struct TilingEnabling {
    bool common = false;  // the mark's controls but those below, and reset
    bool orderChange = false;
    bool colour = false;
    bool colourShown = false;
    bool modeSwitch = true;
    bool deleteButton = false;
    bool table = false;
    bool addLine = false;
    bool deleteLine = false;
    // The stamp pane's own groups.
    bool textControls = false;  // font and decorations with their labels
    bool origin = false;        // origin fields and steppers: a placed mark's
    bool lineSpacing = false;   // line-spacing controls: a text over the page
    // The trust pane's own.
    bool tileSize = false;
};
struct TilingMarkState {
    bool on = false;
    int32_t securityType = 0;
    int32_t markNumber = 0;
    int32_t stringCount = 0;
    bool positionOn = false;  // one mark over the whole page
    bool colorPrinter = false;
    bool monoDisablesMarks = false;  // the models' "stamp marks off in mono"
    bool colorMode = false;          // KlxpageColorMode is 1
    bool printerShared = false;
    bool from107 = true;
};
TilingEnabling tilingStampEnabling(const TilingMarkState& state);
// The trust pane's, by the choice of KlxpageTrustMarkPosition.
TilingEnabling tilingTrustEnabling(const TilingMarkState& state, int32_t position);

// Whether the order-change check box may be on, and is enabled: more than
// one line over the whole page.
bool orderChangeAllowed(int32_t stringCount, bool positionOn);

}  // namespace dialog::markpanes
