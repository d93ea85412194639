// The tiling mark panes' rules over plain values.

#include "dialog/markpanes/tiling_pane_rules.h"

#include <algorithm>
#include <cmath>

#include "dialog/security/security_info_data.h"

namespace dialog::markpanes {
namespace {

using security::kFirstUserMark;
constexpr int32_t kFirstEditableMark = 30;  // the table edits marks above 29
constexpr int32_t kUnderline = 4;
constexpr int32_t kSquare = 128;
constexpr int32_t kCircle = 256;
constexpr int32_t kPositionPage = 1;

// Tells the two frame styles from underline, which decorationItemState does not tie to the
// position setting.
bool isFrame(int32_t value)
{
    return value == kSquare || value == kCircle;
}

}  // namespace

std::vector<MarkMenuEntry> tilingMarkMenu(const std::vector<std::pair<std::string, std::string>>& presets,
                                          const std::vector<std::pair<std::string, std::string>>& userMarks,
                                          const std::vector<std::pair<std::string, std::string>>& commands,
                                          int32_t chosenMark)
{
    std::vector<MarkMenuEntry> entries;
    for (const auto& [value, title] : presets) {
        entries.push_back({title, value});
    }
    for (size_t i = 0; i < userMarks.size(); ++i) {
        // This separator appears only if there are user marks; the one before the commands is
        // added in either case.
        if (i == 0) {
            entries.push_back({"", "", true});
        }
        entries.push_back({userMarks[i].second, userMarks[i].first});
    }
    entries.push_back({"", "", true});
    bool enabled = true;
    for (const auto& [value, title] : commands) {
        // Once cleared, the flag stays cleared for the commands that follow. Commands that must
        // remain available for a preset therefore have to come before rename and delete, as they
        // do in stampMenuCommands and trustMenuCommands.
        if ((value == kRenameMark || value == kDeleteMark) && chosenMark < kFirstUserMark) {
            enabled = false;
        }
        entries.push_back({title, value, false, enabled});
    }
    return entries;
}

// The adding commands come first because tilingMarkMenu disables everything from the first refused
// command on. The picture command is left out when from107 is set.
std::vector<std::string> stampMenuCommands(bool from107)
{
    std::vector<std::string> commands{std::string(kAddTextMark)};
    if (!from107) {
        commands.emplace_back(kAddPictureMark);
    }
    commands.emplace_back(kRenameMark);
    commands.emplace_back(kDeleteMark);
    return commands;
}

std::vector<std::string> trustMenuCommands()
{
    return {std::string(kAddTrustMark), std::string(kRenameMark), std::string(kDeleteMark)};
}

std::optional<DecorationChange> decorationChange(int32_t oldStyle, int32_t chosen, bool positionOn)
{
    // Plain is not a bit and can't be toggled: it sets the style to 0 and clears all three flags,
    // whatever the old style was.
    if (chosen == 0) {
        return DecorationChange{
            "0", "_StampTextStylePlain", "1", {{"underLine", "0"}, {"square", "0"}, {"circle", "0"}}, false};
    }
    const char* keyword = nullptr;
    const char* flag = nullptr;
    switch (chosen) {
    case kUnderline:
        keyword = "_StampTextStyleUnderliney";
        flag = "underLine";
        break;
    case kSquare:
        keyword = "_StampTextStyleRect";
        flag = "square";
        break;
    case kCircle:
        keyword = "_StampTextStyleRRect";
        flag = "circle";
        break;
    default:
        return std::nullopt;
    }
    // The bit's state decides between adding and subtracting, which keeps the other bits intact:
    // style 132 with 4 chosen becomes 128, and style 128 with 4 chosen becomes 132. Only the
    // chosen decoration's flag is reported.
    const bool removed = (oldStyle & chosen) != 0;
    const std::string answer = removed ? "0" : "1";
    return DecorationChange{std::to_string(removed ? oldStyle - chosen : oldStyle + chosen),
                            keyword,
                            answer,
                            {{flag, answer}},
                            !positionOn};
}

DecorationItemState decorationItemState(int32_t style, int32_t itemValue, bool positionOn)
{
    DecorationItemState state;
    // Several items can be ticked at once: style 132 ticks both 4 and 128. The zero item is ticked
    // only for style 0.
    state.ticked = (style == 0 && itemValue == 0) || (style & itemValue) != 0;
    // Square and circle can't be chosen while the position is on; plain and underline can.
    state.enabled = !isFrame(itemValue) || !positionOn;
    return state;
}

int32_t stampLineLimit(bool from107)
{
    return from107 ? 3 : 16;
}

int32_t trustLineLimit(int32_t position, bool from107)
{
    // The longer limit needs both the page position and from107 off. Position 1 allows 16 lines,
    // or 3 with from107; other positions allow 3 either way.
    return position == kPositionPage && !from107 ? 16 : 3;
}

// Only text marks have rows. A preset, or a user mark with the position off, shows one row however
// many strings it holds. Otherwise there is a row for each string, with a negative count taken as
// 0.
int32_t stampStringRows(int32_t securityType, int32_t markNumber, bool positionOn, int32_t stringCount)
{
    if (securityType != kTilingTypeText) {
        return 0;
    }
    if (markNumber < kFirstUserMark || !positionOn) {
        return 1;
    }
    return std::max(stringCount, 0);
}

int32_t trustStringRows(int32_t markNumber, int32_t stringCount, int32_t limit, bool secondPresetLine)
{
    if (markNumber < kFirstUserMark) {
        // Among the presets only number 2 can have a second row, and only when the caller says
        // that its second line exists.
        return markNumber == 2 && secondPresetLine ? 2 : 1;
    }
    // The limit must not be negative, since std::clamp needs its lower bound to be no greater than
    // its upper one. With a limit of 3, a count of 5 gives 3 rows.
    return std::clamp(stringCount, 0, limit);
}

RowChoices rowChoices(const std::vector<std::pair<std::string, std::string>>& presetStrings, int32_t markNumber,
                      int32_t securityType, std::string_view markName, std::string_view lineText,
                      int32_t lineTextNumber, std::string_view userTextTitle)
{
    RowChoices choices;
    // A preset or a mark that is not text offers just its own number and name, and the function
    // returns before selectable is set.
    if (markNumber < kFirstUserMark || securityType != kTilingTypeText) {
        choices.numbers.push_back(std::to_string(markNumber));
        choices.texts.emplace_back(markName);
        return choices;
    }
    for (const auto& [number, text] : presetStrings) {
        choices.numbers.push_back(number);
        choices.texts.push_back(text);
    }
    // The line's current text follows the presets under the mark's own number. Numbers and texts
    // are matched by position, so each push to one list needs its partner in the other.
    choices.numbers.push_back(std::to_string(markNumber));
    choices.texts.emplace_back(lineText);
    offerUserTextItem(choices, lineTextNumber, userTextTitle);
    choices.selectable = true;
    return choices;
}

// Makes the user text item present for numbers from kFirstUserMark up and absent below. An item
// already in the right state is left alone, so repeated calls don't add it twice.
void offerUserTextItem(RowChoices& choices, int32_t number, std::string_view userTextTitle)
{
    const auto at = std::find(choices.numbers.begin(), choices.numbers.end(), kUserTextItem);
    const bool offered = at != choices.numbers.end();
    if (number >= kFirstUserMark && !offered) {
        choices.numbers.emplace_back(kUserTextItem);
        choices.texts.emplace_back(userTextTitle);
    } else if (number < kFirstUserMark && offered) {
        // The text goes first because its place is worked out from the iterator into numbers,
        // which the erase on the next line invalidates.
        choices.texts.erase(choices.texts.begin() + (at - choices.numbers.begin()));
        choices.numbers.erase(at);
    }
}

// Keeps the proportions and the origin: a 200 by 100 rectangle brought to width 50 becomes 25
// high, with its origin where it was.
platform::gfx::Rect resizedToWidth(const platform::gfx::Rect& paperCentreRect, double width)
{
    platform::gfx::Rect resized = paperCentreRect;
    resized.size.width = width;
    // A zero width has no ratio and would mean dividing by zero, so the height is then left as it
    // was.
    if (paperCentreRect.size.width != 0) {
        const float ratio =
            static_cast<float>(paperCentreRect.size.height) / static_cast<float>(paperCentreRect.size.width);
        resized.size.height = static_cast<double>(ratio) * width;
    }
    return resized;
}

std::string savedGeometryKey(std::string_view markNumber, std::string_view tilingType)
{
    // Mark "31" with type "2" gives "31-2". The dash keeps number and type apart, as "3" with "12"
    // would otherwise give the same key as "31" with "2".
    return std::string(markNumber) + "-" + std::string(tilingType);
}

bool samePaper(const platform::gfx::Rect& saved, const platform::gfx::Rect& current)
{
    // Compares whole units and ignores the origin: widths of 595.2 and 595.9 match, while 595.9
    // and 596.0 do not.
    return std::trunc(saved.size.width) == std::trunc(current.size.width) &&
           std::trunc(saved.size.height) == std::trunc(current.size.height);
}

bool orderChangeAllowed(int32_t stringCount, bool positionOn)
{
    return stringCount > 1 && positionOn;
}

TilingEnabling tilingStampEnabling(const TilingMarkState& s)
{
    TilingEnabling e;
    // Settled before the mark's on state is looked at, so the mode switch can be available while
    // the mark is off. With from107 it is available even on a shared printer.
    e.modeSwitch = s.from107 || !s.printerShared;
    e.colourShown = s.colorPrinter;
    const bool text = s.securityType == kTilingTypeText;
    if (s.on) {
        e.common = true;
        e.textControls = text;
        // Origin and line spacing exclude each other: the first needs the position off, the second
        // needs it on and a text mark.
        e.origin = !s.positionOn;
        e.lineSpacing = text && s.positionOn;
        e.orderChange = text && orderChangeAllowed(s.stringCount, s.positionOn);
        // A colour printer lets every mark's colour be chosen; where marks
        // are off in mono, only a text mark's and only in colour mode.
        e.colour = s.colorPrinter && (!s.monoDisablesMarks || (s.colorMode && text));
        e.deleteButton = s.markNumber >= kFirstUserMark;
        // Deleting starts at kFirstUserMark, but editing the table has its own lower bound and
        // also needs a text mark.
        e.table = s.markNumber >= kFirstEditableMark && text;
        if (s.markNumber >= kFirstUserMark && text && s.positionOn) {
            e.addLine = s.stringCount != stampLineLimit(s.from107);
            // The last remaining string can't be deleted, so an editable mark keeps at least one
            // line.
            e.deleteLine = s.stringCount != 1;
        }
    }
    return e;
}

TilingEnabling tilingTrustEnabling(const TilingMarkState& s, int32_t position)
{
    TilingEnabling e;
    e.modeSwitch = s.from107 || !s.printerShared;
    e.colourShown = s.colorPrinter;
    // Colour here depends on the mark being on and on colour mode, not on the kind of printer,
    // which only decides whether colour is shown.
    e.colour = s.on && s.colorMode;
    if (s.on) {
        e.common = true;
        // The tile size applies away from the page position, while changing the order needs the
        // page position and more than one string.
        e.tileSize = position != kPositionPage;
        e.orderChange = orderChangeAllowed(s.stringCount, position == kPositionPage);
        e.deleteButton = s.markNumber >= kFirstUserMark;
        e.table = s.markNumber >= kFirstUserMark && s.securityType == kTilingTypeText;
        // Lines can be added or deleted only where the table can be edited. At position 1 without
        // from107, 15 strings still allow one more and 16 do not; elsewhere adding stops at 3.
        if (e.table) {
            e.addLine = s.stringCount < trustLineLimit(position, s.from107);
            e.deleteLine = s.stringCount != 1;
        }
    }
    return e;
}

}  // namespace dialog::markpanes
