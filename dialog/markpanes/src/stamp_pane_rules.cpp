// The stamp pane's rules over plain values.

#include "dialog/markpanes/stamp_pane_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "dialog/model/pde_util.h"

namespace dialog::markpanes {
namespace {

// Answers a stamp pane's questions from plain values: which kind of picture a path names, what a
// style choice records, which menu entries and controls to offer, which row follows a deletion and
// whether a name can be used. Nothing here keeps state between calls or touches a control, so the
// caller has to store and show each result. The style functions share one table of bits, and the
// menu and the enabling rules split presets from user stamps at the same number, kFirstUserStamp.
constexpr int32_t kMaxNameBytes = 32;

struct StyleBit {
    int32_t bit;
    const char* keyword;
    const char* flag;
};
// Each entry must be a single, distinct bit, because textStyleChange adds and subtracts it. A new
// entry also joins the flags that the plain choice clears.
constexpr std::array<StyleBit, 5> kStyleBits{{
    {1, "_StampTextStyleBoldy", "boldFlag"},
    {2, "_StampTextStyleItaric", "italicFlag"},
    {4, "_StampTextStyleUnderliney", "underLineFlag"},
    {128, "_StampTextStyleRect", "squareFlag"},
    {256, "_StampTextStyleRRect", "circleFlag"},
}};

}  // namespace

int32_t getStampMarkType(std::string_view path)
{
    // The folder part goes first so that a dot in a folder name is not taken for an extension:
    // "/a.b/c" gives 0.
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return 0;
    }
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "pdf") {
        return kStampUserPDF;
    }
    if (extension == "png") {
        return kStampUserPNG;
    }
    // The spelling "jpeg" is not matched and gives 0 like other unknown extensions.
    return extension == "jpg" ? kStampUserJPEG : 0;
}

std::optional<TextStyleChange> textStyleChange(int32_t oldStyle, int32_t chosen)
{
    TextStyleChange change;
    if (chosen == 0) {
        change.style = "0";
        change.keyword = "_StampTextStylePlain";
        change.value = "1";
        for (const StyleBit& bit : kStyleBits) {
            change.flags.emplace_back(bit.flag, "0");
        }
        return change;
    }
    const auto* bit =
        std::find_if(kStyleBits.begin(), kStyleBits.end(), [&](const StyleBit& b) { return b.bit == chosen; });
    if (bit == kStyleBits.end()) {
        return std::nullopt;
    }
    // Adding or subtracting equals setting or clearing the bit because its state is tested first:
    // style 5 with 4 chosen becomes 1, and style 1 with 4 chosen becomes 5.
    const bool removed = (oldStyle & chosen) != 0;
    change.style = std::to_string(removed ? oldStyle - chosen : oldStyle + chosen);
    change.keyword = bit->keyword;
    change.value = removed ? "0" : "1";
    change.flags.emplace_back(bit->flag, change.value);
    // False only when the chosen bit was the whole style, so that removing it leaves 0.
    change.resetRects = oldStyle != chosen;
    return change;
}

bool textStyleTicked(int32_t style, int32_t itemValue)
{
    // The plain item needs its own test, as masking with 0 never gives a tick.
    return itemValue == 0 ? style == 0 : (style & itemValue) != 0;
}

std::vector<StampMenuEntry> stampMenuEntries(const std::vector<std::pair<std::string, std::string>>& presets,
                                             const std::vector<std::pair<std::string, std::string>>& userStamps)
{
    std::vector<StampMenuEntry> entries;
    bool separated = false;
    const auto add = [&](const std::pair<std::string, std::string>& numberAndTitle) {
        // The flag is shared by both passes below, so one separator at most appears, before the
        // first number from kFirstUserStamp up, whichever list holds it.
        if (!separated && model::choiceInteger(numberAndTitle.first) >= kFirstUserStamp) {
            entries.push_back({"separator", {}, true});
            separated = true;
        }
        entries.push_back({numberAndTitle.second, numberAndTitle.first, false});
    };
    std::for_each(presets.begin(), presets.end(), add);
    std::for_each(userStamps.begin(), userStamps.end(), add);
    return entries;
}

std::optional<int32_t> rowAfterDelete(int32_t selectedRow, int32_t count)
{
    if (count <= 1) {
        return std::nullopt;
    }
    // The next row is numbered with the deleted one still in the list: of 5 rows, 2 leads to 3,
    // and the last, 4, falls back to 3.
    return selectedRow >= count - 1 ? count - 2 : selectedRow + 1;
}

RenameResult checkStampName(std::string_view name, const std::vector<std::string>& otherNames,
                            const std::vector<std::string>& presetTitles)
{
    if (name.empty()) {
        return RenameResult::Empty;
    }
    if (model::PDEUtil::getStringLength(name) > kMaxNameBytes) {
        return RenameResult::TooLong;
    }
    const auto holds = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    // InUse reports a clash with an exact, case-sensitive match; Taken is the answer for an
    // acceptable name.
    return holds(otherNames) || holds(presetTitles) ? RenameResult::InUse : RenameResult::Taken;
}

StampPaneEnabling stampPaneEnabling(bool on, int32_t stampType, int32_t stampNumber, bool colorPrinter, bool from107)
{
    StampPaneEnabling e;
    e.colourShown = colorPrinter;
    if (!on) {
        return e;
    }
    e.angleAndDensity = stampType != 2;
    e.textControls = stampType == kStampUserText;
    e.colour =
        stampType != 2 && stampType != kStampUserPDF && stampType != kStampUserPNG && stampType != kStampUserJPEG;
    e.listAndButtons = true;
    e.pictureRadio = !from107;
    e.deleteButton = stampNumber >= kFirstUserStamp;
    e.listRowSelected = stampNumber >= kFirstUserStamp;
    return e;
}

}  // namespace dialog::markpanes
